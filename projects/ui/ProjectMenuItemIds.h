#pragma once

// The project windows' context-menu commands keep their numbers (32xxx for
// the project tree, 33031 and 33032 for the backup manager), but the
// toolkit refuses a menu item id above 0x7FFF. A menu item carries its
// command's number less this offset; a chosen item is turned back.

namespace projectmenus {

inline constexpr int kMenuIdOffset = 32000;

constexpr int MenuItemId(int commandId)
{
    return commandId - kMenuIdOffset;
}

constexpr int CommandOfMenuItem(int itemId)
{
    return itemId + kMenuIdOffset;
}

} // namespace projectmenus
