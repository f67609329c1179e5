/*
 * Fills the shell's command table with one row per command that the ribbon layout, the tab-row
 * buttons and the menus of ShellCommands offer. Each row carries its label, a tooltip built from
 * the label and keys, an icon and whether the frame owns the key. Rows come from rowFor, which
 * looks up keys and icon in kLooks by command id. Ribbon and tab-row buttons are added only when
 * the table lacks that id, while menu items are added without a check. addGuards runs last and
 * re-adds copies of chosen rows with predicates that read the shell's project state each time they
 * are asked.
 */
#include "shell/core/ShellCommandRows.h"

#include "shell/api/IShell.h"
#include "shell/core/ShellCommands.h"

using namespace CommandId;

namespace {

// Presentation of one command, matched to a row by id; an id missing from kLooks keeps
// CommandRow's own defaults for key, icon and frameKey.
struct RowLooks {
    int id;
    const char16_t* key;  // nullptr: none
    const char* icon;     // nullptr: a lettered tile
    // false: the key belongs to the focused editor (or to the keys the
    // application takes first); the row only shows it.
    bool frameKey = true;
    // Read only when key is set, because rowFor checks key first, so an alternate on a row without
    // a primary key would never appear.
    const char16_t* alternateKey = nullptr;
};

// Keys and icons of the commands. The frame's own keys are the
// accelerator table; the others are the script editor's keys and the
// debug keys, shown in the tooltips. Icons named "lumivaret-..." are the
// program's own; the others come from the desktop's icon theme.
constexpr RowLooks kLooks[] = {
    {ID_FILE_NEW, u"Ctrl+N", "document-new"},
    {ID_FILE_OPEN, u"Ctrl+O", "document-open"},
    {ID_FILE_SAVE, u"Ctrl+S", "document-save"},
    {ID_FILE_CLOSE, nullptr, "window-close"},
    {ID_APP_EXIT, nullptr, "application-exit"},
    {ID_APP_ABOUT, nullptr, "help-about"},
    {ID_FILE_RECENT_LIST, nullptr, "document-open-recent"},
    {ID_VIEW_LOOKS, nullptr, "lumivaret-looks"},
    {ID_VIEW_MORE, nullptr, "lumivaret-panes"},
    {ID_EDIT_CUT, u"Ctrl+X", "edit-cut", true, u"Shift+Delete"},
    {ID_EDIT_COPY, u"Ctrl+C", "edit-copy", true, u"Ctrl+Insert"},
    {ID_EDIT_PASTE, u"Ctrl+V", "edit-paste", true, u"Shift+Insert"},
    {ID_EDIT_DELETE, nullptr, "edit-delete"},
    {ID_EDIT_SELECT_ALL, u"Ctrl+A", "edit-select-all", false},
    {ID_EDIT_UNDO, u"Ctrl+Z", "edit-undo", true, u"Alt+Back"},
    {ID_EDIT_REDO, u"Ctrl+R", "edit-redo"},
    {ID_EDIT_FIND, u"Ctrl+F", "edit-find-replace"},
    {ID_EDIT_ADDCOMMENT, u"Ctrl+K", "lumivaret-comment", false},
    {ID_EDIT_REMOVECOMMENT, u"Ctrl+L", "lumivaret-uncomment", false},
    {ID_EDIT_TOGGLEFOLDALL, u"Ctrl+M", "lumivaret-fold", false},
    {ID_EDIT_GOBACK, u"Ctrl+Left", "go-previous", false},
    {ID_EDIT_GOFORWARD, u"Ctrl+Right", "go-next", false},
    {ID_KX_TYPESETTING, u"F2", "lumivaret-typesetting", false},
    {ID_FIND_ALL_REFERENCES, u"Ctrl+Y", "lumivaret-references"},
    {ID_KX_COMPILE, nullptr, "lumivaret-compile"},
    {ID_KX_BUILD, nullptr, "lumivaret-build"},
    {ID_KX_CLEAR, nullptr, "lumivaret-clean"},
    {ID_KX_OPENBUILD, nullptr, "folder-open"},
    {ID_BTN_UPLOADLMVPAKEAGE, nullptr, "lumivaret-upload"},
    {ID_DEBUG_START, u"F5", "lumivaret-debug-start", false},
    {ID_DEBUG_STOP, u"Shift+F5", "lumivaret-debug-stop", false},
    {ID_DEBUG_STEP_OVER, u"F7", "lumivaret-debug-step-over", false},
    {ID_DEBUG_STEP, u"F8", "lumivaret-debug-step", false},
    {ID_DEBUG_TOGGLE_BREAKPOINT, u"F9", "lumivaret-breakpoint", false},
    {ID_DEBUG_CLEAR_BREAKPOINTS, nullptr, "lumivaret-breakpoints-clear"},
    {ID_KX_OPENSTARTVIEW, nullptr, "lumivaret-examples"},
    {ID_KX_OPENVIPVIEW, nullptr, "user-desktop"},
    {ID_KX_REAL_BAK, nullptr, "lumivaret-backup"},
    {ID_KX_BAKMANAGER, nullptr, "lumivaret-backup-manager"},
    {ID_BTN_ENTOCH, nullptr, "lumivaret-en-to-zh"},
    {ID_BTN_CHTOEN, nullptr, "lumivaret-zh-to-en"},
    {ID_BUTTON_KXSETTING, nullptr, "lumivaret-options"},
    {ID_BTN_UPDATALIB, nullptr, "lumivaret-update-library"},
    {ID_BTN_COMTESTTOOLS, nullptr, "lumivaret-test-tool"},
    {ID_BTN_COMTOOLS, nullptr, "lumivaret-component-viewer"},
    {ID_BTN_PACKGEFILES, nullptr, "lumivaret-packager"},
    {ID_BTN_INSTALLLMV, nullptr, "lumivaret-upload-settings"},
    {ID_BTN_TLLINFO, nullptr, "lumivaret-module-description"},
    {ID_VIEW_PROJFILE, nullptr, "lumivaret-pane-project"},
    {ID_VIEW_CLASSVIEW, nullptr, "lumivaret-pane-library"},
    {ID_VIEW_OUTPUTWND, nullptr, "lumivaret-pane-output"},
    {ID_VIEW_PROPERTIESWND, nullptr, "lumivaret-pane-properties"},
    {ID_VIEW_DECFUNWNDS, nullptr, "lumivaret-pane-description"},
    {ID_VIEW_STATUS_BAR, nullptr, "lumivaret-status-bar"},
    {ID_NEXT_PANE, u"F6", nullptr},
    {ID_PREV_PANE, u"Shift+F6", nullptr},
};

// Linear search in which the first entry with the id wins; ids such as ID_WINDOW_MANAGER or the
// look ids have no entry and yield nullptr.
const RowLooks* looksOf(int id)
{
    for (const RowLooks& looks : kLooks) {
        if (looks.id == id)
            return &looks;
    }
    return nullptr;
}

// Builds the tooltip from the label plus the keys in parentheses. For example, ID_EDIT_CUT with
// "剪切" gives the tip "剪切 (Ctrl+X, Shift+Delete)", ID_FILE_CLOSE gives just "关闭", and an unknown id
// gets its label as its tip and nothing more.
CommandRow rowFor(int id, std::u16string_view label)
{
    CommandRow row;
    row.id = id;
    row.label.assign(label);
    row.tip.assign(label);
    if (const RowLooks* looks = looksOf(id)) {
        if (looks->key) {
            row.key = looks->key;
            // The parenthesis opened here is closed after the optional alternate key, so the tip
            // gets one pair of parentheses whether it lists one key or two.
            row.tip += u" (" + row.key;
            if (looks->alternateKey) {
                row.alternateKey = looks->alternateKey;
                row.tip += u", " + row.alternateKey;
            }
            row.tip += u")";
        }
        if (looks->icon)
            row.icon = looks->icon;
        // Copied even when the entry has no key, so a key-less entry still sets frameKey to its
        // default of true.
        row.frameKey = looks->frameKey;
    }
    return row;
}

// The guards that hold whoever installs the command's action.
void addGuards(IShell& shell, CommandTable& table)
{
    // The predicates capture the shell by pointer, so they are only meaningful while this shell
    // object lives.
    IShell* s = &shell;
    // Evaluated on every query rather than once, so a build becomes available as soon as a project
    // opens and goes grey while the shell reports Busy; the int argument is ignored.
    const auto projectIdle = [s](int) { return s->Project().IsProjectOpen() && !s->Busy(); };
    const auto projectOpen = [s](int) { return s->Project().IsProjectOpen(); };
    const auto never = [](int) { return false; };
    // Each row is taken by value so it can be changed and passed back to Add; rows without a guard
    // reach the default case and are not re-added.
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
            // Editing the module description needs both an open project and a module project.
            row.enabled = [s](int) { return s->Project().IsProjectOpen() && s->Project().IsModuleProject(); };
            break;
        case ID_DEBUG_START:
        case ID_DEBUG_STOP:
        case ID_DEBUG_STEP_OVER:
        case ID_DEBUG_STEP:
            // Greyed in the ribbon, reached through their keys.
            row.enabled = never;
            // Lets these four commands run from their keys although the row is always disabled.
            row.keyIgnoresGuard = true;
            break;
        case ID_DEBUG_TOGGLE_BREAKPOINT:
        case ID_DEBUG_CLEAR_BREAKPOINTS:
            // Always disabled. keyIgnoresGuard is not set in this case, so these rows keep
            // whatever value rowFor gave them.
            row.enabled = never;
            break;
        default:
            continue;
        }
        // Adds the copy that now carries its guard.
        table.Add(std::move(row));
    }
}

} // namespace

// The order is ribbon categories, then tab-row buttons, then menu lists, then guards.
// QuickAccessButtons is not walked, because its three ids already appear in the file category.
void AddShellCommandRows(IShell& shell)
{
    CommandTable& table = shell.Commands();
    for (const RibbonCategorySpec& category : RibbonLayout()) {
        for (const RibbonPanelSpec& panel : category.panels) {
            for (const RibbonButtonSpec& button : panel.buttons) {
                // ID_FILE_OPEN appears both in the file panel and in the view panel. This check
                // keeps the first row, with the label "打开...", and skips the second.
                if (!table.Find(button.id))
                    table.Add(rowFor(button.id, button.label));
            }
        }
    }
    for (const RibbonButtonSpec& button : TabRowButtons()) {
        if (!table.Find(button.id))
            table.Add(rowFor(button.id, button.label));
    }
    // The looks are one range, added by the frame.
    for (const auto menu : {ViewMoreMenu(), KeyOnlyCommands(), FrameOnlyCommands()}) {
        // Menu items are added with no Find check, unlike the buttons above.
        for (const MenuItemSpec& item : menu)
            table.Add(rowFor(item.id, item.label));
    }
    // Must come last: addGuards only walks rows already in the table.
    addGuards(shell, table);
}
