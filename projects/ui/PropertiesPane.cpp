#include "projects/ui/PropertiesPane.h"

#include "projects/ui/ProjectWxText.h"
#include "support/wx/FolderChooser.h"
#include "support/wx/VirtualChoice.h"

#include <wx/artprov.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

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
    // The list is filled as it drops down, in one go however many functions
    // the file has.
    m_combo = new VirtualChoice(this, kFunctionCombo);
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
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnFunctionSelected(event.GetInt()); });
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_grid->ExpandAll(); }, kExpandAll);
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (event.IsChecked())
            m_grid->SortChildren(m_grid->GetRoot(), wxPG_RECURSE);
        Rebuild();
    }, kAlphabetic);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_grid->SetFocus(); });
    // A file shown lists none of another file's functions.
    m_properties.SetFunctionListEmptier([this] { ShowFunctions({}, -1); });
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
    // Every label shown whole, whatever the rows were before.
    m_grid->SetSplitterLeft();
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
    ShowFunctions({{std::u16string(prototype), 0}}, 0);
}

void PropertiesPane::ClearFunctionPrototype()
{
    ShowFunctions({}, -1);
}

// The functions of the active editor's file, in the order of their texts;
// the function shown before (the one at the caret) stays chosen when it is
// listed, so the closed list keeps naming it.
void PropertiesPane::FillFunctionList()
{
    const int shown = m_combo->Choice();
    const std::u16string atCaret =
        shown >= 0 && static_cast<std::size_t>(shown) < m_functions.size() ? m_functions[static_cast<std::size_t>(shown)].text
                                                                          : std::u16string();
    std::vector<TreeSymbol> functions = m_links.activeScriptFunctions ? m_links.activeScriptFunctions()
                                                                      : std::vector<TreeSymbol>{};
    std::stable_sort(functions.begin(), functions.end(),
                     [](const TreeSymbol& a, const TreeSymbol& b) { return a.text < b.text; });
    int chosen = -1;
    if (!atCaret.empty()) {
        const auto found = std::find_if(functions.begin(), functions.end(),
                                        [&](const TreeSymbol& function) { return function.text == atCaret; });
        if (found != functions.end())
            chosen = static_cast<int>(found - functions.begin());
    }
    ShowFunctions(std::move(functions), chosen);
}

void PropertiesPane::ShowFunctions(std::vector<TreeSymbol> functions, int chosen)
{
    m_functions = std::move(functions);
    m_combo->SetRows(static_cast<unsigned>(m_functions.size()),
                     [this](unsigned index) { return VirtualChoice::Row{ToWx(m_functions[index].text), nullptr}; },
                     chosen);
}

void PropertiesPane::OnFunctionSelected(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_functions.size() || !m_links.goToLineInActive)
        return;
    const TreeSymbol symbol = m_functions[static_cast<std::size_t>(index)];
    m_links.goToLineInActive(symbol.line, std::u16string_view(symbol.text).substr(0, symbol.text.find(u'(')));
}
