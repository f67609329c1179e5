#pragma once

// The upload's three dialogs on wxWidgets, over the logic of
// services/upload: the account ("设置账号与密码"), the application list
// ("云应用项目列表", fetched on a thread while the dialog is up) and the
// confirmation ("确认对话框") with its progress bar, its 100 ms timer and
// the upload on the flow's thread. Cancel closes the confirmation at
// once; the upload stops through its cancel and is joined by the flow.

#include "services/upload/UploadDialogsLogic.h"
#include "services/upload/UploadFlow.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <future>
#include <memory>

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;
class CXProgressCtrl;

class CMySetNamePwdDlg : public wxDialog {
public:
    CMySetNamePwdDlg(wxWindow* parent, AccountForm& form);

    wxTextCtrl* NameEdit() const { return m_name; }
    // The edit that shows the password now (the masked one or the clear one).
    wxTextCtrl* PasswordEdit() const;
    wxCheckBox* ShowPasswordBox() const { return m_show; }
    void OnShowPassword();
    // OK: false when the form refused (the box was shown).
    bool OnOk();

private:
    AccountForm& m_form;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_masked = nullptr;
    wxTextCtrl* m_clear = nullptr;
    wxCheckBox* m_show = nullptr;
};

class CMyLmvAppListDlg : public wxDialog {
public:
    CMyLmvAppListDlg(wxWindow* parent, UploadFlow& flow);
    ~CMyLmvAppListDlg() override;

    wxListCtrl* List() const { return m_list; }
    wxCheckBox* DefaultBox() const { return m_default; }
    // Fills the list from the reply, or shows the message and ends with
    // Cancel.
    void FillAppList(const std::string& reply);
    bool OnOk();

private:
    void pollFetch();

    UploadFlow& m_flow;
    AppListChooser m_chooser;
    wxListCtrl* m_list = nullptr;
    wxCheckBox* m_default = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::future<std::string> m_fetch;
    wxTimer m_poll;
};

class CMyConfirmLmvNameDlg : public wxDialog {
public:
    CMyConfirmLmvNameDlg(wxWindow* parent, UploadFlow& flow);
    ~CMyConfirmLmvNameDlg() override;

    wxStaticText* TextControl() const { return m_text; }
    CXProgressCtrl* Progress() const { return m_progress; }
    wxButton* UploadButton() const { return m_upload; }
    const UploadConfirmation& Model() const { return m_model; }

    void OnUpload();
    void OnReselect();
    void OnCancel();

private:
    void onTimer();

    UploadFlow& m_flow;
    UploadConfirmation m_model;
    wxStaticText* m_text = nullptr;
    CXProgressCtrl* m_progress = nullptr;
    wxButton* m_upload = nullptr;
    wxButton* m_reselect = nullptr;
    wxTimer m_timer;
    // Cleared when the dialog goes, so a reply arriving late finds nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
