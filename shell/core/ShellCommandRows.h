#pragma once

// The rows of every command the ribbon, its menus and the keys offer, with
// their labels, keys, icons and the guards that hold whoever runs them
// (a build needs an open project and no build running). A row gets its
// action from the part of the IDE that owns the command (the frame, the
// application, a feature); until then the command is disabled.

class IShell;

void AddShellCommandRows(IShell& shell);
