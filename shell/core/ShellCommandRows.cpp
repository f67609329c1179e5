#include "shell/core/ShellCommandRows.h"

#include "shell/api/IShell.h"
#include "shell/core/ShellCommands.h"

using namespace CommandId;

namespace {

struct RowLooks {
    int id;
    const char16_t* key;  // nullptr: none
    const char* icon;     // nullptr: a plain tile
    bool frameKey = true; // false: the focused editor handles the key itself
};

// Keys and icons of the commands; every other command gets a plain tile.
// The editing keys belong to whichever editor has the focus.
constexpr RowLooks kLooks[] = {
    {ID_FILE_NEW, u"Ctrl+N", "wxART_NEW"},
    {ID_FILE_OPEN, u"Ctrl+O", "wxART_FILE_OPEN"},
    {ID_FILE_SAVE, u"Ctrl+S", "wxART_FILE_SAVE"},
    {ID_FILE_CLOSE, u"Ctrl+F4", "wxART_CLOSE"},
    {ID_APP_EXIT, u"Ctrl+Q", "wxART_QUIT"},
    {ID_APP_ABOUT, u"F1", "wxART_HELP"},
    {ID_FILE_RECENT_LIST, nullptr, "wxART_FILE_OPEN"},
    {ID_EDIT_CUT, u"Ctrl+X", "wxART_CUT", false},
    {ID_EDIT_COPY, u"Ctrl+C", "wxART_COPY", false},
    {ID_EDIT_PASTE, u"Ctrl+V", "wxART_PASTE", false},
    {ID_EDIT_DELETE, u"Delete", "wxART_DELETE", false},
    {ID_EDIT_SELECT_ALL, u"Ctrl+A", nullptr, false},
    {ID_EDIT_UNDO, u"Ctrl+Z", "wxART_UNDO", false},
    {ID_EDIT_REDO, u"Ctrl+R", "wxART_REDO", false},
    {ID_EDIT_FIND, u"Ctrl+F", "wxART_FIND_AND_REPLACE"},
    {ID_EDIT_ADDCOMMENT, u"Ctrl+K", nullptr, false},
    {ID_EDIT_REMOVECOMMENT, u"Ctrl+L", nullptr, false},
    {ID_EDIT_TOGGLEFOLDALL, u"Ctrl+M", nullptr, false},
    {ID_EDIT_GOBACK, u"Ctrl+Left", "wxART_GO_BACK", false},
    {ID_EDIT_GOFORWARD, u"Ctrl+Right", "wxART_GO_FORWARD", false},
    {ID_KX_TYPESETTING, u"F2", nullptr},
    {ID_FIND_ALL_REFERENCES, u"Ctrl+Y", nullptr},
    {ID_KX_COMPILE, u"Ctrl+F7", nullptr},
    {ID_KX_BUILD, u"Ctrl+B", nullptr},
    {ID_KX_OPENBUILD, nullptr, "wxART_FOLDER_OPEN"},
    {ID_DEBUG_START, u"F5", nullptr},
    {ID_DEBUG_STOP, u"Shift+F5", nullptr},
    {ID_DEBUG_STEP_OVER, u"F7", nullptr},
    {ID_DEBUG_STEP, u"F8", nullptr},
    {ID_DEBUG_TOGGLE_BREAKPOINT, u"F9", nullptr},
    {ID_KX_OPENSTARTVIEW, nullptr, "wxART_GO_HOME"},
    {ID_KX_BAKMANAGER, nullptr, "wxART_HARDDISK"},
};

const RowLooks* looksOf(int id)
{
    for (const RowLooks& looks : kLooks) {
        if (looks.id == id)
            return &looks;
    }
    return nullptr;
}

CommandRow rowFor(int id, std::u16string_view label)
{
    CommandRow row;
    row.id = id;
    row.label.assign(label);
    row.tip.assign(label);
    if (const RowLooks* looks = looksOf(id)) {
        if (looks->key) {
            row.key = looks->key;
            row.tip += u" (" + row.key + u")";
        }
        if (looks->icon)
            row.icon = looks->icon;
        row.frameKey = looks->frameKey;
    }
    return row;
}

// The guards that hold whoever installs the command's action.
void addGuards(IShell& shell, CommandTable& table)
{
    IShell* s = &shell;
    const auto projectIdle = [s](int) { return s->Project().IsProjectOpen() && !s->Busy(); };
    const auto projectOpen = [s](int) { return s->Project().IsProjectOpen(); };
    const auto never = [](int) { return false; };
    for (CommandRow row : table.Rows()) {
        switch (row.id) {
        case ID_KX_COMPILE:
        case ID_KX_BUILD:
        case ID_KX_CLEAR:
            row.enabled = projectIdle;
            break;
        case ID_KX_OPENBUILD:
        case ID_KX_REAL_BAK:
            row.enabled = projectOpen;
            break;
        case ID_BTN_TLLINFO:
            row.enabled = [s](int) { return s->Project().IsProjectOpen() && s->Project().IsModuleProject(); };
            break;
        case ID_DEBUG_START:
        case ID_DEBUG_STOP:
        case ID_DEBUG_STEP_OVER:
        case ID_DEBUG_STEP:
        case ID_DEBUG_TOGGLE_BREAKPOINT:
        case ID_DEBUG_CLEAR_BREAKPOINTS:
            row.enabled = never;
            break;
        default:
            continue;
        }
        table.Add(std::move(row));
    }
}

} // namespace

void AddShellCommandRows(IShell& shell)
{
    CommandTable& table = shell.Commands();
    for (const RibbonCategorySpec& category : RibbonLayout()) {
        for (const RibbonPanelSpec& panel : category.panels) {
            for (const RibbonButtonSpec& button : panel.buttons) {
                if (!table.Find(button.id))
                    table.Add(rowFor(button.id, button.label));
            }
        }
    }
    // The looks are one range, added by the frame.
    for (const auto menu : {ViewMoreMenu(), KeyOnlyCommands()}) {
        for (const MenuItemSpec& item : menu)
            table.Add(rowFor(item.id, item.label));
    }
    addGuards(shell, table);
}
