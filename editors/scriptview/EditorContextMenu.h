#pragma once

// The editors' context menu "T视图菜单", shared by the script view and the
// web views: the edit commands, comment and uncomment, whole-text
// formatting, go to definition and find all references. Every item is
// enabled and run through its row of the shell's command table, so the
// menu offers what the ribbon and the keys offer for the active view: in a
// web view the script-only items (formatting, go to definition, find
// references) are greyed, as nothing runs them there.

#include "shell/api/CommandTable.h"

#include <span>
#include <string>
#include <vector>

class IShell;
class wxWindow;
class wxPoint;

struct EditorMenuEntry {
    int commandId = 0; // 0: a separator
    std::u16string_view label;
};

// The menu's entries, top to bottom.
std::span<const EditorMenuEntry> EditorMenuEntries();

struct EditorMenuItem {
    int commandId = 0; // 0: a separator
    std::u16string label;
    bool enabled = false;
};

// The entries with the state their rows give them now.
std::vector<EditorMenuItem> EditorMenuItems(const CommandTable& commands);

// Shows the menu over `editor` at `screenPoint` (wxDefaultPosition: at the
// caret, as for the menu key) and runs the chosen command once the menu
// has closed. UI thread only.
void ShowEditorContextMenu(wxWindow& editor, const wxPoint& screenPoint, IShell& shell);
