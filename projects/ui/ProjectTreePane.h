#pragma once

// The project pane's window ("项目管理"): a CViewTree mirroring the
// ProjectTree model, handing clicks, double clicks, context menus, label
// edits and keys to the presenter and the menu commands to
// ProjectTreeCommands. The mirror is rebuilt whole after each change of
// the model, on the next idle turn, so no handler deletes the item it is
// running for.

#include "projects/tree/ProjectTreeCommands.h"
#include "projects/ui/ProjectMenuItemIds.h"

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <vector>

class CViewTree;

namespace treepaneids {
inline constexpr int kTree = 2;
}

class ProjectTreePane final : public wxPanel {
public:
    // busy tells whether a build or upload runs (the debug command's rule).
    ProjectTreePane(wxWindow* parent, ProjectTree& tree, ProjectTreeCommands& commands, std::function<bool()> busy);
    ~ProjectTreePane() override;

    CViewTree* Tree() const { return m_tree; }
    // The window's item of a model node (for tests driving the pane).
    wxTreeItemId ItemOf(TreeNodeId node) const;
    // Rebuilds the mirror now.
    void Mirror();
    // Runs a menu command as the context menu would.
    void RunCommand(int commandId);
    // The menu the pane shows for a node (its commands and their states).
    wxMenu* BuildMenu(int menuId) const;
    // The id of the command's menu item (see ProjectMenuItemIds.h).
    static int MenuItemId(int commandId) { return projectmenus::MenuItemId(commandId); }

private:
    TreeNodeId NodeOf(const wxTreeItemId& item) const;
    void ScheduleMirror();
    void AddItems(const wxTreeItemId& parent, TreeNodeId node);
    void OnLeftDown(wxMouseEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnExpansion(wxTreeEvent& event, bool expanded);
    void OnCharHook(wxKeyEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    ProjectTree& m_model;
    ProjectTreeCommands& m_commands;
    std::function<bool()> m_busy;
    CViewTree* m_tree = nullptr;
    bool m_mirrorPending = false;
    bool m_mirroring = false;
    // Files whose symbols the last mirror found no memory for.
    std::vector<TreeNodeId> m_outlinesNotShown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
