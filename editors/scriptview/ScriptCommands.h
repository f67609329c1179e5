#pragma once

// The script editor's commands in the shell's command table: the editing
// commands, comment and uncomment, fold all and the breakpoint markers run
// on the active script view and are enabled while there is one (undo and
// redo while the editor can); saving the active script document when no
// other owner saves; and the caret-position pane's go-to-line dialog,
// enabled while a script view is open.

#include "shell/api/IShell.h"

class CLumivaretView;

void InstallScriptCommands(IShell& shell);

// The script view of the active tab; nullptr when the active tab is none.
CLumivaretView* ActiveScriptView();
// The first open script view; nullptr when none is open.
CLumivaretView* FirstScriptView();
// Opens the go-to-line dialog modally on the active script view.
void RunGoToLineDialog(IShell& shell);
