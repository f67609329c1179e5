#pragma once

// "创建项目": the thin window over NewProjectWizard. It moves the controls
// into the presenter and back; every check and the creation are the
// presenter's. Control ids are the dialog's own, so tests drive it by id.

#include <wx/dialog.h>

class NewProjectWizard;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxTextCtrl;

namespace newprojectids {
inline constexpr int kTypeList = 1221;
inline constexpr int kChinese = 1002;
inline constexpr int kEnglish = 1003;
inline constexpr int kName = 1001;
inline constexpr int kLocation = 1000;
inline constexpr int kBrowse = 1111;
inline constexpr int kTemplate = 1124;
} // namespace newprojectids

class NewProjectDialog final : public wxDialog {
public:
    NewProjectDialog(wxWindow* parent, NewProjectWizard& wizard);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    void buildControls();
    void fillTemplates();
    void onTypeSelected(wxListEvent& event);
    void onBrowse(wxCommandEvent& event);
    void onOK(wxCommandEvent& event);

    NewProjectWizard& m_wizard;
    wxListCtrl* m_typeList = nullptr;
    wxRadioButton* m_chinese = nullptr;
    wxRadioButton* m_english = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxChoice* m_template = nullptr;
};
