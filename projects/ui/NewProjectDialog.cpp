/*
 * Builds the create-project dialog and moves values between its controls and NewProjectWizard.
 * TransferDataToWindow loads the wizard's type, language, name, location and template list into
 * the controls, and TransferDataFromWindow writes the language, name, location and template index
 * back. Picking a type makes the wizard change type, and the templates are then refilled. Browse
 * and OK first push the controls into the wizard so it works on what is typed, then read back the
 * fields it may have changed. The dialog closes only when the wizard's OnOK succeeds.
 */
#include "projects/ui/NewProjectDialog.h"

#include "projects/ui/ProjectWxText.h"
#include "projects/wizard/NewProjectWizard.h"
#include "support/wx/ControlKeyGuards.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace newprojectids;

namespace {

const wxColour kDialogBackground(0xDD, 0xE7, 0xF5);

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

} // namespace

// The border can be resized, but buildControls pins the minimum size to the fitted layout, so the
// dialog can only grow.
NewProjectDialog::NewProjectDialog(wxWindow* parent, NewProjectWizard& wizard)
    : wxDialog(parent, wxID_ANY, utf8("创建项目"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_wizard(wizard)
{
    SetBackgroundColour(kDialogBackground);
    buildControls();
    // This must come after buildControls because it dereferences every control pointer.
    TransferDataToWindow();
    // The handlers are bound after the initial transfer, so the selection made there never reaches
    // onTypeSelected.
    Bind(wxEVT_LIST_ITEM_SELECTED, &NewProjectDialog::onTypeSelected, this, kTypeList);
    Bind(wxEVT_BUTTON, &NewProjectDialog::onBrowse, this, kBrowse);
    // onOK does not Skip, so wxDialog's default OK handling, which would close the dialog, never
    // runs.
    Bind(wxEVT_BUTTON, &NewProjectDialog::onOK, this, wxID_OK);
}

void NewProjectDialog::buildControls()
{
    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, utf8("项目类型"));
    m_typeList = new wxListCtrl(typeBox->GetStaticBox(), kTypeList, wxDefaultPosition, wxSize(420, 110),
                                wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE);
    IgnoreKeysWithoutVisibleRow(*m_typeList);
    // Image 0 serves the first type and image 1 the second; the item positions below are the
    // values of the wizard's projectType.
    auto* images = new wxImageList(48, 48, true, 2);
    images->Add(wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_OTHER, wxSize(48, 48)));
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(48, 48)));
    m_typeList->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    m_typeList->InsertItem(0, utf8("LMV云应用"), 0);
    m_typeList->InsertItem(1, utf8("TLL模块"), 1);
    typeBox->Add(m_typeList, 1, wxEXPAND | wxALL, 4);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(new wxStaticText(this, wxID_ANY, utf8("语言:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_chinese = new wxRadioButton(this, kChinese, utf8("中文"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_english = new wxRadioButton(this, kEnglish, utf8("English"));
    languageRow->Add(m_chinese, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    languageRow->Add(m_english, 0, wxALIGN_CENTER_VERTICAL);

    // Each row has three cells: label, field, and either the Browse button or an empty spacer that
    // keeps the grid aligned.
    auto* fields = new wxFlexGridSizer(3, 6, 6);
    fields->AddGrowableCol(1);
    m_name = new wxTextCtrl(this, kName);
    m_name->SetMaxLength(kProjectNameLimit);
    m_location = new wxTextCtrl(this, kLocation);
    m_template = new wxChoice(this, kTemplate);
    const auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, utf8(text)); };
    fields->Add(label("名称:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_name, 1, wxEXPAND);
    fields->AddSpacer(0);
    fields->Add(label("位置:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_location, 1, wxEXPAND);
    fields->Add(new wxButton(this, kBrowse, utf8("浏览")));
    fields->Add(label("模版:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_template, 1, wxEXPAND);
    fields->AddSpacer(0);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, utf8("确定"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, utf8("取消")));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(typeBox, 1, wxEXPAND | wxALL, 10);
    top->Add(languageRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    // Taken after SetSizerAndFit, so the fitted size becomes the floor.
    SetMinSize(GetSize());
}

void NewProjectDialog::fillTemplates()
{
    // Cleared first so the previous type's templates do not remain after a type change.
    m_template->Clear();
    for (const std::u16string& name : m_wizard.TemplateNames())
        m_template->Append(ToWx(name));
    m_template->SetSelection(m_wizard.templateIndex);
}

bool NewProjectDialog::TransferDataToWindow()
{
    m_typeList->SetItemState(m_wizard.projectType, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    (m_wizard.language == 1 ? m_english : m_chinese)->SetValue(true);
    // ChangeValue rather than SetValue, so loading the field raises no text-change event.
    m_name->ChangeValue(ToWx(m_wizard.name));
    m_location->ChangeValue(ToWx(m_wizard.location));
    fillTemplates();
    return true;
}

bool NewProjectDialog::TransferDataFromWindow()
{
    m_wizard.language = m_english->GetValue() ? 1 : 0;
    m_wizard.name = FromWx(m_name->GetValue());
    m_wizard.location = FromWx(m_location->GetValue());
    // When nothing is selected, for example when the template list is empty, index 0 is stored.
    m_wizard.templateIndex = m_template->GetSelection() == wxNOT_FOUND ? 0 : m_template->GetSelection();
    return true;
}

void NewProjectDialog::onTypeSelected(wxListEvent& event)
{
    // The list position is the project type; the templates are refilled because TemplateNames is
    // read again after the wizard has changed type.
    m_wizard.OnTypeChanged(static_cast<int>(event.GetIndex()));
    fillTemplates();
}

void NewProjectDialog::onBrowse(wxCommandEvent&)
{
    // The current field values go to the wizard first so its browse starts from them; afterwards
    // only the location is read back.
    TransferDataFromWindow();
    m_wizard.OnBrowse();
    m_location->ChangeValue(ToWx(m_wizard.location));
}

void NewProjectDialog::onOK(wxCommandEvent&)
{
    TransferDataFromWindow();
    if (m_wizard.OnOK())
        EndModal(wxID_OK);
    else
        m_name->ChangeValue(ToWx(m_wizard.name));
}
