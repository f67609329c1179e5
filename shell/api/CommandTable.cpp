/*
 * Keeps the command rows in a vector that is searched linearly in insertion order. Add places or
 * replaces a row by its first id. Install gives a run function, and an optional extra enabled
 * rule, to whichever row covers an id. Run, RunFromKey and StateOf all resolve an id through Find,
 * so a range row answers for every id inside it.
 */
#include "shell/api/CommandTable.h"

void CommandTable::Add(CommandRow row)
{
    // Matches on the first id alone, not on Covers. A new row whose first id falls inside an
    // earlier range row is therefore appended, and Find never reaches it for that id because the
    // range row comes first.
    for (CommandRow& existing : m_rows) {
        if (existing.id == row.id) {
            existing = std::move(row);
            return;
        }
    }
    m_rows.push_back(std::move(row));
}

bool CommandTable::Install(int id, std::function<void(int)> run, std::function<bool(int)> enabled)
{
    for (CommandRow& row : m_rows) {
        if (row.Covers(id)) {
            row.run = std::move(run);
            // The row's guard stays; the owner's own rule comes on top.
            if (enabled && row.enabled) {
                row.enabled = [guard = std::move(row.enabled), rule = std::move(enabled)](int commandId) {
                    return guard(commandId) && rule(commandId);
                };
            } else if (enabled) {
                row.enabled = std::move(enabled);
            }
            return true;
        }
    }
    return false;
}

const CommandRow* CommandTable::Find(int id) const
{
    for (const CommandRow& row : m_rows) {
        if (row.Covers(id))
            return &row;
    }
    return nullptr;
}

bool CommandTable::Run(int id) const
{
    const CommandRow* row = Find(id);
    if (!row || !row->run)
        return false;
    if (row->enabled && !row->enabled(id))
        return false;
    row->run(id);
    return true;
}

bool CommandTable::RunFromKey(int id) const
{
    const CommandRow* row = Find(id);
    if (!row || !row->run)
        return false;
    if (!row->keyIgnoresGuard)
        return Run(id);
    row->run(id);
    return true;
}

std::optional<CommandState> CommandTable::StateOf(int id) const
{
    const CommandRow* row = Find(id);
    if (!row)
        return std::nullopt;
    CommandState state;
    // A row with nothing to run stays disabled: its feature is not wired in.
    state.enabled = (row->run || row->menu) && (!row->enabled || row->enabled(id));
    if (row->checked) {
        state.hasCheck = true;
        state.checked = row->checked(id);
    }
    return state;
}
