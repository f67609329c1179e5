/*
 * Holds two dialogs. TllFileDescDialog is a modal text box for the module description, read-only
 * on request. TllDescriptionDialog is a modeless editor over TllDescriptionEditor: LoadModule
 * fills the function tree from the editor, and ShowFields copies the editor's current fields into
 * the controls. TakeFields copies the typed text back before any switch or save. The editor keeps
 * all state; the controls only mirror its current function.
 */
#include "projects/ui/ModuleDescriptionDialogs.h"

#include "projects/ui/ProjectWxText.h"

#include "support/wx/ControlKeyGuards.h"
#include "support/wx/EditListCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

using namespace tllids;

TllFileDescDialog::TllFileDescDialog(wxWindow* parent, std::u16string_view description, bool readOnly)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("TLL文件说明"))
{
    // With readOnly the text is shown but cannot be changed; Description still returns it.
    m_text = new wxTextCtrl(this, kFileDescText, ToWx(description), wxDefaultPosition, wxSize(420, 220),
                            wxTE_MULTILINE | (readOnly ? wxTE_READONLY : 0));
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消")));
    buttons->Realize();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("TLL文件的相关描述")), 0, wxALL, 8);
    top->Add(m_text, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();
}

std::u16string TllFileDescDialog::Description() const
{
    return FromWx(m_text->GetValue());
}

TllDescriptionDialog::TllDescriptionDialog(wxWindow* parent, TllDescriptionEditor& editor)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("编写TLL导出接口描述工具"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_editor(editor)
{
    m_functions = new wxTreeCtrl(this, kFunctionTree, wxDefaultPosition, wxSize(220, 360),
                                 wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_SINGLE);
    // The root is hidden, and each exported function is one of its direct children, in the
    // editor's order.
    m_functions->AddRoot(wxString());
    IgnoreCollapseOfHiddenRoot(*m_functions);
    m_prototype = new wxTextCtrl(this, kPrototype, wxString(), wxDefaultPosition, wxSize(470, -1), wxTE_READONLY);
    m_description = new wxTextCtrl(this, kDescription, wxString());
    m_parameters = new CEditListCtrl(this, kParameters);
    m_parameters->SetMinSize(wxSize(470, 160));
    m_parameters->AppendColumn(wxString::FromUTF8("参数与返回值"), wxLIST_FORMAT_LEFT, 150);
    m_parameters->AppendColumn(wxString::FromUTF8("参数与返回值的详细描述"), wxLIST_FORMAT_LEFT, 320);
    m_parameters->CreateToolTip();
    m_example = new wxTextCtrl(this, kExample, wxString(), wxDefaultPosition, wxSize(470, 100), wxTE_MULTILINE | wxTE_RICH2);
    m_example->SetFont(wxFont(wxFontInfo(10).FaceName(wxString::FromUTF8("新宋体"))));

    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto label = [&](const char* text) { fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), 0, wxTOP, 6); };
    label("功能原型：");
    fields->Add(m_prototype, 0, wxEXPAND);
    label("功能说明：");
    fields->Add(m_description, 0, wxEXPAND);
    label("参数说明：");
    fields->Add(m_parameters, 1, wxEXPAND);
    label("功能举例：");
    fields->Add(m_example, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kModuleDescription, wxString::FromUTF8("TLL模块说明")), 0, wxRIGHT, 8);
    auto* save = new wxButton(this, kSave, wxString::FromUTF8("保存"));
    save->SetDefault();
    buttons->Add(save);
    fields->Add(buttons, 0, wxALIGN_RIGHT | wxTOP, 8);

    auto* list = new wxBoxSizer(wxVERTICAL);
    list->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("TLL导出接口列表：")));
    list->Add(m_functions, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(list, 0, wxEXPAND | wxALL, 8);
    top->Add(fields, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // OnTreeClick never calls Skip, so the tree's own click handling does not run; the highlight
    // moves only when ShowFields selects the editor's SelectedIndex.
    m_functions->Bind(wxEVT_LEFT_DOWN, &TllDescriptionDialog::OnTreeClick, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kSave);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditModuleDescription(); }, kModuleDescription);
    // Escape never closes the editor; the close box hides it unsaved.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& key) {
        if (key.GetKeyCode() != WXK_ESCAPE)
            key.Skip();
    });
    // Closing only hides the window; the dialog and its unsaved fields stay for the next show.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

void TllDescriptionDialog::LoadModule(std::u16string_view nameToSelect)
{
    // The editor loads first; the tree and the fields are then rebuilt from its state.
    m_editor.LoadModule(nameToSelect);
    m_functions->DeleteChildren(m_functions->GetRootItem());
    for (const auto& prototype : m_editor.Functions())
        m_functions->AppendItem(m_functions->GetRootItem(), ToWx(prototype));
    ShowFields();
}

void TllDescriptionDialog::ShowFields()
{
    const TllEditorFields& fields = m_editor.Fields();
    m_prototype->ChangeValue(ToWx(fields.prototype));
    m_description->ChangeValue(ToWx(fields.description));
    m_example->ChangeValue(ToWx(fields.example));
    m_parameters->SetRows(fields.rows);
    const int selected = m_editor.SelectedIndex();
    wxTreeItemIdValue cookie;
    int index = 0;
    // Walks the children by index and selects the one at SelectedIndex; an index out of range
    // selects nothing.
    for (wxTreeItemId item = m_functions->GetFirstChild(m_functions->GetRootItem(), cookie); item.IsOk();
         item = m_functions->GetNextChild(m_functions->GetRootItem(), cookie), ++index) {
        if (index == selected)
            m_functions->SelectItem(item);
    }
}

void TllDescriptionDialog::TakeFields()
{
    // An open in-place cell edit is ended first, so Rows() is read after it.
    m_parameters->EndEdit(true);
    TllEditorFields& fields = m_editor.Fields();
    fields.description = FromWx(m_description->GetValue());
    fields.example = FromWx(m_example->GetValue());
    fields.rows = m_parameters->Rows();
}

void TllDescriptionDialog::ClickFunction(std::size_t index)
{
    // The current function's typed text goes into the editor before OnFunctionClicked switches
    // functions; otherwise the edits would be lost.
    TakeFields();
    m_editor.OnFunctionClicked(index);
    ShowFields();
}

void TllDescriptionDialog::OnTreeClick(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = m_functions->HitTest(event.GetPosition(), flags);
    // A click on no item does nothing.
    if (!item.IsOk())
        return;
    wxTreeItemIdValue cookie;
    std::size_t index = 0;
    // The clicked item's index is its position among the root's children.
    for (wxTreeItemId at = m_functions->GetFirstChild(m_functions->GetRootItem(), cookie); at.IsOk();
         at = m_functions->GetNextChild(m_functions->GetRootItem(), cookie), ++index) {
        if (at == item) {
            ClickFunction(index);
            return;
        }
    }
}

void TllDescriptionDialog::Save()
{
    TakeFields();
    // The window stays open when SaveCurrentFunction fails.
    if (m_editor.SaveCurrentFunction())
        Hide();
}

void TllDescriptionDialog::OnEditModuleDescription()
{
    TllFileDescDialog dialog(this, m_editor.ModuleDescription(), false);
    // The text is written back only on OK; Cancel leaves the module description unchanged.
    if (dialog.ShowModal() == wxID_OK)
        m_editor.ModuleDescription() = dialog.Description();
}
