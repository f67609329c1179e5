#pragma once

// The IDE's commands as rows: one row per command id (or per range of ids,
// such as the recent-file entries) with what it runs, when it is enabled or
// checked, its label, icon, key and tooltip, and for a drop-down button the
// menu it opens. The shell builds the ribbon, the accelerators, the
// tooltips and the update handlers from these rows; features add their
// rows when they are wired in. Used on the UI thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a drop-down menu.
struct CommandMenuEntry {
    int id;
    std::u16string label;
    bool enabled = true;
};

struct CommandRow {
    int id = 0;
    // The last id of a range; 0 for a single id.
    int lastId = 0;
    std::u16string label;
    // Shown as the tooltip; the label when empty.
    std::u16string tip;
    // The key that runs the command, as wx spells accelerators ("Ctrl+S",
    // "F5", "Shift+F5"); empty for none.
    std::u16string key;
    // A second key for the same command ("Ctrl+Insert" beside "Ctrl+C").
    std::u16string alternateKey;
    // False when the key belongs to whichever editor has the focus (cut,
    // copy, undo, ...): the frame shows it but does not take it.
    bool frameKey = true;
    // The icon: a freedesktop icon name the desktop theme provides
    // ("edit-copy"), or the name of one of the program's own icons
    // ("lumivaret-build"); empty gives a lettered tile.
    std::string icon;

    std::function<void(int id)> run;
    // Empty: always enabled.
    std::function<bool(int id)> enabled;
    // Empty: the command has no check mark.
    std::function<bool(int id)> checked;
    // The key runs the command even while the row is disabled (the
    // debug keys: the command tests its own state).
    bool keyIgnoresGuard = false;
    // A drop-down button's menu, made when the menu opens.
    std::function<std::vector<CommandMenuEntry>()> menu;
    // The item of a menu shows a radio mark rather than a check mark.
    bool radio = false;

    bool Covers(int commandId) const { return commandId == id || (lastId && commandId >= id && commandId <= lastId); }
};

struct CommandState {
    bool enabled = false;
    bool hasCheck = false;
    bool checked = false;
};

class CommandTable {
public:
    // Adds the row, or replaces the row with the same first id.
    void Add(CommandRow row);
    // Gives an existing row what it runs (a feature or the frame taking
    // over a command), keeping its label, key, icon and guard; an enabled
    // rule given here must hold besides the guard. False when no row
    // covers the id.
    bool Install(int id, std::function<void(int)> run, std::function<bool(int)> enabled = {});

    const CommandRow* Find(int id) const;
    // Runs the command when it has a row, something to run and is enabled;
    // false otherwise.
    bool Run(int id) const;
    // Runs the command for its key: as Run, but a row whose key ignores
    // its guard runs while disabled.
    bool RunFromKey(int id) const;
    // Nothing for an id without a row.
    std::optional<CommandState> StateOf(int id) const;
    // The rows in the order they were first added.
    const std::vector<CommandRow>& Rows() const { return m_rows; }

private:
    std::vector<CommandRow> m_rows;
};
