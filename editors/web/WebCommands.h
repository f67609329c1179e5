#pragma once

// The web views in the shell's command table: the edit commands, comment
// and uncomment, fold all, the navigation steps and saving run on the
// active web view while one is active, and on whatever owned them before
// (the script view) otherwise. Undo, redo and the navigation steps are
// enabled by the active web view's state (its editor can undo or redo, the
// history has a step); the others while a web view is active. The
// history's steps, which nothing else runs yet, are enabled by the history
// alone without a web view, so that the script view can install them
// later (CommandTable::Install keeps this rule as a guard).

#include "shell/api/IShell.h"

class CWebView;

void InstallWebCommands(IShell& shell);

// The web view of the active tab; nullptr when the active tab is none.
CWebView* ActiveWebView();
