#pragma once

// Menu items need ids below 0x7FFF, and many of the IDE's command ids lie
// above (32971, 33000, 57616, 59393, ...). A menu item of such a command
// gets an id of its own, kept for the run; events of the item are turned
// back into the command's id before the command table sees them.

// The id to give a menu item of the command.
int MenuItemIdFor(int commandId);
// The command of a menu item's id; the id itself when it is a command id.
int CommandIdOfMenuItem(int itemId);
