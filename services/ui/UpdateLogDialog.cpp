/*
 * Shows the given log text in a read-only multi-line box that grows with the resizable dialog,
 * above a default OK button; wxDialog's own handling of wxID_OK ends the modal loop. The dialog is
 * centred on its parent.
 */
#include "services/ui/UpdateLogDialog.h"

#include "services/ui/ServiceWxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CUpdataCloudLibDlg::CUpdataCloudLibDlg(wxWindow* parent, std::u16string_view updateLog)
    : wxDialog(parent, 507, ServiceWx(u"Lumivaret库更新日志"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_log = new wxTextCtrl(this, 1216, ServiceWx(updateLog), wxDefaultPosition, wxSize(460, 300),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_log, 1, wxEXPAND | wxALL, 10);
    auto* ok = new wxButton(this, wxID_OK, ServiceWx(u"确定"));
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    ok->SetDefault();
    CentreOnParent();
}
