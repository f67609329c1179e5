#pragma once

// The windows that run an event loop of their own (modal dialogs, the
// desktop's file and folder choosers, menus), seen across the toolkit's
// and GTK's windows, and a way to end each as its own cancel would.

// Cancels every open modal window once: a menu as Esc does, a GTK dialog
// (a chooser) with its cancel answer, a dialog of the program as its title
// bar's close button does. A window cancelled before is left alone, so a
// dialog that refuses to close (it asks first) is not asked again. True
// while any modal window is still open, cancelled or not.
bool CancelModalWindows();

// True while an event loop runs inside another (a modal dialog's, a
// menu's, a chooser's, a wait for a web page), from wherever it is asked.
bool IsInNestedEventLoop();
