#pragma once

// The shell the script views work with. Views are made by the document
// framework from their run-time class, so they find the shell here; the
// editors feature sets it when it registers.

#include "shell/api/IShell.h"

void SetScriptViewShell(IShell* shell);
// nullptr before the feature registered.
IShell* ScriptViewShell();
