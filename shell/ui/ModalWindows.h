#pragma once

// The windows that run an event loop of their own (modal dialogs, the
// desktop's file, folder and colour choosers and message boxes, menus),
// seen across the toolkit's and GTK's windows, in the order they are
// nested, and a way to end the innermost as its own cancel would.

#include "shell/core/CloseRequest.h"

// Starts following the modal dialogs the program shows, the desktop's
// dialogs the toolkit shows for it included, in the order they open; called
// before any dialog is shown (a second call changes nothing).
void FollowModalDialogs();

// The innermost modal window: a menu, else a GTK dialog of the desktop's
// that no dialog of the program holds, else the dialog shown last. Waiting
// while a window cancelled before is still open (it is going, or it refused
// and stays for the user) and while the innermost cannot be cancelled yet.
CloseRequest::Innermost InnermostModalWindow();

// Cancels the innermost modal window once: a menu as Esc does, a GTK
// dialog (a chooser, a native message box) with its cancel answer, a dialog
// of the program as its title bar's close button does.
void CancelInnermostModalWindow();

// True while an event loop runs inside another (a modal dialog's, a
// menu's, a chooser's, a wait for a web page), from wherever it is asked.
bool IsInNestedEventLoop();
