#pragma once

// The "Lumivaret库" pane's content: the search box (1) with its button "查找"
// (3) above the catalogue tree (2). Selecting a function or a default
// interface shows its description; a double click on a default interface
// inserts it; Enter or the button steps through the matches of the search
// text. The tree and the search walk are LibraryTree's; this is the window.

#include "editors/library/LibraryTree.h"

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <vector>

class ApiCatalog;
class wxButton;
class wxTextCtrl;

inline constexpr int kLibrarySearchBoxId = 1;
inline constexpr int kLibraryTreeId = 2;
inline constexpr int kLibrarySearchButtonId = 3;

class CClassView : public wxPanel {
public:
    struct Actions {
        // Shows the five texts in the description pane (and brings it forward).
        std::function<void(const FunctionDescriptionTexts&)> showDescription;
        // Hands a default interface's name to the entry file.
        std::function<void(std::u16string_view name)> insertInterface;
    };

    CClassView(wxWindow* parent, const ApiCatalog& catalog, Actions actions);

    void ClearTree();
    void FillTree();
    void OnSearch();

    wxTreeCtrl* Tree() const { return m_tree; }
    wxTextCtrl* SearchBox() const { return m_searchBox; }
    const LibraryTree& Model() const { return m_model; }
    // The tree item of a node.
    wxTreeItemId ItemOf(std::size_t node) const { return m_items.at(node); }
    // The node of a tree item; kNoParent for none.
    std::size_t NodeOf(const wxTreeItemId& item) const;

private:
    void AdjustLayout();
    void OnSelectionChanged(const wxTreeItemId& item);
    void OnDoubleClick(const wxTreeItemId& item);
    void OnSearchTextChanged();
    void OnTreeContextMenu(wxTreeEvent& event);
    void showNode(std::size_t node);

    const ApiCatalog& m_catalog;
    Actions m_actions;
    LibraryTree m_model;
    std::vector<wxTreeItemId> m_items;
    wxTextCtrl* m_searchBox = nullptr;
    wxButton* m_searchButton = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    // Set while the tree is emptied or filled: the selection events the
    // control sends meanwhile are no user's.
    bool m_rebuilding = false;
};
