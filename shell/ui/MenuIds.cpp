/*
 * Maps command ids to menu item ids and back. Ids from 0 to kLargestItemId are used as they are;
 * larger or negative ids each get a fresh control id once, and that id is kept in two maps for the
 * rest of the run.
 */
#include "shell/ui/MenuIds.h"

#include <wx/window.h>

#include <map>

namespace {

constexpr int kLargestItemId = 0x7FFE;

std::map<int, int>& itemsOfCommands()
{
    static std::map<int, int> items;
    return items;
}

std::map<int, int>& commandsOfItems()
{
    static std::map<int, int> commands;
    return commands;
}

} // namespace

int MenuItemIdFor(int commandId)
{
    if (commandId >= 0 && commandId <= kLargestItemId)
        return commandId;
    auto& items = itemsOfCommands();
    if (const auto found = items.find(commandId); found != items.end())
        return found->second;
    // Because of the cache above, a command keeps the same item id in every later menu.
    const int itemId = wxWindow::NewControlId();
    items[commandId] = itemId;
    commandsOfItems()[itemId] = commandId;
    return itemId;
}

int CommandIdOfMenuItem(int itemId)
{
    const auto& commands = commandsOfItems();
    const auto found = commands.find(itemId);
    return found == commands.end() ? itemId : found->second;
}
