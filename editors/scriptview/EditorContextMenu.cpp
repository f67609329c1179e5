/*
 * Builds and shows the editors' context menu. EditorMenuItems pairs each fixed entry with its
 * command's state from the shell's command table. ShowEditorContextMenu turns those items into a
 * wxMenu whose ids are derived from the items' places, waits for the user's choice and runs that
 * command through the table once the menu has closed.
 */
#include "editors/scriptview/EditorContextMenu.h"

#include "shell/api/CommandIds.h"
#include "shell/api/IShell.h"
#include "support/text/Utf8Codec.h"

#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/window.h>

using namespace CommandId;

namespace {

// The menu's order from top to bottom; a commandId of 0 marks a separator.
constexpr EditorMenuEntry kEntries[] = {
    {ID_EDIT_UNDO, u"撤销"},
    {ID_EDIT_REDO, u"重做"},
    {0, {}},
    {ID_EDIT_CUT, u"剪切"},
    {ID_EDIT_COPY, u"复制"},
    {ID_EDIT_PASTE, u"粘贴"},
    {ID_EDIT_DELETE, u"删除"},
    {ID_EDIT_SELECT_ALL, u"全选"},
    {0, {}},
    {ID_EDIT_ADDCOMMENT, u"注释"},
    {ID_EDIT_REMOVECOMMENT, u"取消注释"},
    {0, {}},
    {ID_KX_TYPESETTING, u"全文排版"},
    {ID_GOTO_DEFINITION, u"转定义(&F3)"},
    {ID_FIND_ALL_REFERENCES, u"查找所有引用(&F4)"},
};

// Menu items take ids below 0x7FFF and most of these commands lie above:
// an item's id is its entry's place in the menu, counted from here.
constexpr int kFirstItemId = 1;

} // namespace

std::span<const EditorMenuEntry> EditorMenuEntries()
{
    return kEntries;
}

std::vector<EditorMenuItem> EditorMenuItems(const CommandTable& commands)
{
    std::vector<EditorMenuItem> items;
    for (const EditorMenuEntry& entry : kEntries) {
        EditorMenuItem item{entry.commandId, std::u16string(entry.label), false};
        if (entry.commandId != 0) {
            const std::optional<CommandState> state = commands.StateOf(entry.commandId);
            // A command with no row in the table is shown disabled, and separators stay disabled.
            item.enabled = state && state->enabled;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void ShowEditorContextMenu(wxWindow& editor, const wxPoint& screenPoint, IShell& shell)
{
    const std::vector<EditorMenuItem> items = EditorMenuItems(shell.Commands());
    wxMenu menu;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const EditorMenuItem& item = items[i];
        if (item.commandId == 0) {
            menu.AppendSeparator();
            continue;
        }
        // Separators take places too, so ID_EDIT_CUT, the entry at index 3, gets item id 4.
        const int itemId = kFirstItemId + static_cast<int>(i);
        menu.Append(itemId, wxString::FromUTF8(support::ToUtf8(item.label)))->Enable(item.enabled);
    }
    wxPoint at = wxDefaultPosition;
    // A given screen point is turned into the editor's client coordinates. Without one, a styled
    // text control shows the menu at its caret, and any other window passes wxDefaultPosition on.
    if (screenPoint != wxDefaultPosition) {
        at = editor.ScreenToClient(screenPoint);
    } else if (auto* text = dynamic_cast<wxStyledTextCtrl*>(&editor)) {
        at = text->PointFromPosition(text->GetCurrentPos());
    }
    const int chosen = editor.GetPopupMenuSelectionFromUser(menu, at);
    const int index = chosen - kFirstItemId;
    // wxID_NONE comes back when the menu is dismissed; the range check rejects any id that is not
    // one of these items.
    if (chosen == wxID_NONE || index < 0 || index >= static_cast<int>(items.size()))
        return;
    // The row decides again: the state may have changed while the menu was open.
    shell.Commands().Run(items[static_cast<std::size_t>(index)].commandId);
}
