#pragma once

// The properties pane's window ("属性"): the function combo of the active
// script editor, a small toolbar (expand all, alphabetic order) and a
// wxPropertyGrid drawn from ProjectProperties::Groups(). Edits go back to
// the presenter; the grid is rebuilt whole afterwards, on the next idle
// turn, never while the grid is still handling the edit.

#include "projects/properties/ProjectProperties.h"
#include "projects/tree/ProjectSymbols.h"

#include <wx/panel.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class VirtualChoice;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxToolBar;

namespace propertyids {
inline constexpr int kFunctionCombo = 1;
inline constexpr int kGrid = 2;
inline constexpr int kExpandAll = 32925;
inline constexpr int kAlphabetic = 32926;
inline constexpr int kToolThree = 32927;
inline constexpr int kToolFour = 32928;
} // namespace propertyids

class PropertiesPane final : public wxPanel {
public:
    PropertiesPane(wxWindow* parent, ProjectProperties& properties, EditorLinks links);
    ~PropertiesPane() override;

    // Redraws the grid from the presenter (after a Show call).
    void Rebuild();
    // The prototype of the function the caret is in (texts with "(" only).
    void ShowFunctionPrototype(std::u16string_view prototype);
    // Empties the function list (no editor is open).
    void ClearFunctionPrototype();
    wxPropertyGrid* Grid() const { return m_grid; }
    VirtualChoice* FunctionCombo() const { return m_combo; }
    // An edit as the grid reports it (for tests driving the pane).
    void ApplyEdit(std::u16string_view label, std::u16string_view newValue);

private:
    void OnChanged(wxPropertyGridEvent& event);
    void FillFunctionList();
    void ShowFunctions(std::vector<TreeSymbol> functions, int chosen);
    void OnFunctionSelected(int index);

    ProjectProperties& m_properties;
    EditorLinks m_links;
    VirtualChoice* m_combo = nullptr;
    std::vector<TreeSymbol> m_functions; // what the function list shows
    wxToolBar* m_toolbar = nullptr;
    wxPropertyGrid* m_grid = nullptr;
    std::map<std::u16string, std::u16string> m_shownValues;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
