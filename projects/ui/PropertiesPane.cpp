#include "projects/ui/PropertiesPane.h"

#include "projects/ui/ProjectWxText.h"
#include "support/wx/FolderChooser.h"

#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

using namespace propertyids;

namespace {

// "生成目录": its text cannot be typed (a typed folder that does not exist
// would be stored and fail the next build); its button runs the folder
// chooser through the presenter, which stores the folder and has the grid
// rebuilt once the chooser has closed.
class BuildFolderProperty final : public wxDirProperty {
public:
    BuildFolderProperty(const wxString& label, const wxString& name, const wxString& value, ProjectProperties& properties)
        : wxDirProperty(label, name, value), m_properties(properties)
    {
        ChangeFlag(wxPG_PROP_NOEDITOR, true);
    }

protected:
    bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override
    {
        m_properties.BrowseBuildFolder([&]() -> std::optional<std::u16string> {
            const std::optional<wxString> chosen =
                ChooseFolder(grid ? grid->GetPanel() : nullptr, GetAttribute(wxPG_DIALOG_TITLE).GetString(),
                             value.GetString());
            if (!chosen)
                return std::nullopt;
            return FromWx(*chosen);
        });
        return false; // the presenter holds the new folder; the grid follows it
    }

private:
    ProjectProperties& m_properties;
};

} // namespace

PropertiesPane::PropertiesPane(wxWindow* parent, ProjectProperties& properties, EditorLinks links)
    : wxPanel(parent, wxID_ANY), m_properties(properties), m_links(std::move(links))
{
    m_combo = new wxComboBox(this, kFunctionCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_READONLY | wxCB_SORT);
#ifdef __WXGTK__
    // The list is filled as it drops down: GTK would grey the arrow of the
    // empty list, and the list could never be opened to fill it.
    gtk_combo_box_set_button_sensitivity(GTK_COMBO_BOX(m_combo->GetHandle()), GTK_SENSITIVITY_ON);
#endif
    m_toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const wxSize icon(16, 16);
    m_toolbar->AddTool(kExpandAll, wxString(), wxArtProvider::GetBitmap(wxART_PLUS, wxART_TOOLBAR, icon));
    m_toolbar->AddCheckTool(kAlphabetic, wxString(), wxArtProvider::GetBitmap(wxART_LIST_VIEW, wxART_TOOLBAR, icon));
    m_toolbar->AddTool(kToolThree, wxString(), wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR, icon));
    m_toolbar->AddTool(kToolFour, wxString(), wxArtProvider::GetBitmap(wxART_HELP_SETTINGS, wxART_TOOLBAR, icon));
    m_toolbar->Realize();
    m_grid = new wxPropertyGrid(this, kGrid, wxDefaultPosition, wxDefaultSize, wxPG_DEFAULT_STYLE | wxPG_BOLD_MODIFIED);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_combo, 0, wxEXPAND);
    sizer->Add(m_toolbar, 0, wxEXPAND);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);

    m_grid->Bind(wxEVT_PG_CHANGED, &PropertiesPane::OnChanged, this);
    m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { FillFunctionList(); });
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFunctionSelected(); });
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_grid->ExpandAll(); }, kExpandAll);
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (event.IsChecked())
            m_grid->SortChildren(m_grid->GetRoot(), wxPG_RECURSE);
        Rebuild();
    }, kAlphabetic);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_grid->SetFocus(); });
    // A file shown lists none of another file's functions.
    m_properties.SetFunctionListEmptier([this] { m_combo->Clear(); });
    // The presenter rebuilds its content on every edit; the grid follows on
    // the next idle turn, never inside the grid's own handler.
    std::weak_ptr<bool> alive = m_alive;
    m_properties.SetChangedHandler([this, alive] {
        CallAfter([this, alive] {
            if (!alive.expired() && *alive.lock())
                Rebuild();
        });
    });
    Rebuild();
}

PropertiesPane::~PropertiesPane()
{
    *m_alive = false;
    m_properties.SetChangedHandler({});
    m_properties.SetFunctionListEmptier({});
}

void PropertiesPane::Rebuild()
{
    m_grid->Clear();
    m_shownValues.clear();
    const bool alphabetic = m_toolbar->GetToolState(kAlphabetic);
    for (const GridGroup& group : m_properties.Groups()) {
        if (!alphabetic)
            m_grid->Append(new wxPropertyCategory(ToWx(group.label), ToWx(group.label)));
        for (const GridProperty& row : group.properties) {
            const wxString name = ToWx(group.label + u"/" + row.label);
            wxPGProperty* property = row.browseButton
                                         ? static_cast<wxPGProperty*>(new BuildFolderProperty(ToWx(row.label), name, ToWx(row.value), m_properties))
                                         : new wxStringProperty(ToWx(row.label), name, ToWx(row.value));
            m_grid->Append(property);
            if (row.browseButton)
                property->SetAttribute(wxPG_DIALOG_TITLE, wxString::FromUTF8("请选择生成文件保存目录："));
            property->SetHelpString(ToWx(row.description));
            if (!row.editable && !row.browseButton)
                m_grid->SetPropertyReadOnly(property, true);
            if (!row.enabled)
                m_grid->EnableProperty(property, false);
            m_shownValues[row.label] = row.value;
        }
    }
    if (alphabetic)
        m_grid->Sort();
    m_grid->Refresh();
}

void PropertiesPane::OnChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    if (!property)
        return;
    ApplyEdit(FromWx(property->GetLabel()), FromWx(property->GetValueAsString()));
}

void PropertiesPane::ApplyEdit(std::u16string_view label, std::u16string_view newValue)
{
    const std::u16string key(label);
    const std::u16string oldValue = m_shownValues.count(key) ? m_shownValues[key] : std::u16string();
    m_properties.OnPropertyChanged(label, oldValue, newValue);
}

void PropertiesPane::ShowFunctionPrototype(std::u16string_view prototype)
{
    if (prototype.find(u'(') == std::u16string_view::npos)
        return;
    m_combo->Clear();
    m_combo->Append(ToWx(prototype));
    m_combo->SetSelection(0);
}

void PropertiesPane::ClearFunctionPrototype()
{
    m_combo->Clear();
}

void PropertiesPane::FillFunctionList()
{
    m_combo->Clear();
    if (!m_links.activeScriptFunctions)
        return;
    for (const TreeSymbol& symbol : m_links.activeScriptFunctions()) {
        m_combo->Append(ToWx(symbol.text), reinterpret_cast<void*>(static_cast<intptr_t>(symbol.line)));
    }
}

void PropertiesPane::OnFunctionSelected()
{
    const int selection = m_combo->GetSelection();
    if (selection == wxNOT_FOUND || !m_links.goToLineInActive)
        return;
    const auto line = static_cast<int>(reinterpret_cast<intptr_t>(m_combo->GetClientData(selection)));
    const std::u16string text = FromWx(m_combo->GetString(selection));
    m_links.goToLineInActive(line, std::u16string_view(text).substr(0, text.find(u'(')));
}
