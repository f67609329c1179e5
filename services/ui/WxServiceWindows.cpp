/*
 * Implements the service windows on wxWidgets. Each dialog is built on the stack under whatever
 * window the parent finder returns at that moment and is run modally. An alert is allocated on the
 * heap, shown without blocking, and deletes itself when it closes.
 */
#include "services/ui/WxServiceWindows.h"

#include "services/ui/DesktopAlertWindow.h"
#include "services/ui/ServiceWxText.h"
#include "services/ui/UpdateLogDialog.h"
#include "services/ui/UploadDialogs.h"
#include "support/wx/MessageBox.h"

#include <wx/msgdlg.h>

WxServiceWindows::WxServiceWindows(ParentFinder parent, std::function<std::u16string()> updateLog)
    : m_parent(std::move(parent)), m_updateLog(std::move(updateLog))
{
}

void WxServiceWindows::RunAccountDialog(AccountForm& form)
{
    CMySetNamePwdDlg dialog(m_parent(), form);
    dialog.ShowModal();
}

bool WxServiceWindows::RunAppListDialog(UploadFlow& flow)
{
    CMyLmvAppListDlg dialog(m_parent(), flow);
    return dialog.ShowModal() == wxID_OK;
}

bool WxServiceWindows::RunConfirmDialog(UploadFlow& flow)
{
    CMyConfirmLmvNameDlg dialog(m_parent(), flow);
    return dialog.ShowModal() == wxID_OK;
}

void WxServiceWindows::ShowMessage(std::u16string_view text, std::u16string_view caption)
{
    ShowMessageBox(ServiceWx(text), ServiceWx(caption), wxOK, m_parent());
}

void WxServiceWindows::ShowAlert(const DesktopAlertRecord& record)
{
    // The update log text is fetched when the alert's link is clicked, not when the alert is made,
    // and the dialog's parent is looked up at that moment too.
    auto* alert = new CKXDesktopAlertWnd(m_parent(), record, [this] {
        CUpdataCloudLibDlg dialog(m_parent(), m_updateLog ? m_updateLog() : std::u16string());
        dialog.ShowModal();
    });
    alert->Show();
}
