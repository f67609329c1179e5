#pragma once

// The one instance of the IDE's process-wide state (shell/api/AppGlobals.h)
// and the rules that fill it: the program folder from the running
// executable, the reading rules of the stored editor font, and the resets
// tests use.

#include "shell/api/AppGlobals.h"

#include <string_view>

extern AppGlobals g_App;

// Sets g_App.strAppDir to the folder of /proc/self/exe. False (and the
// value left as it was) when the link cannot be read.
bool InitAppDirFromExecutable();

// Points the program folder elsewhere (tests, tools); a trailing separator
// is dropped so that the value has the same form as the one read at start.
void SetAppDir(std::u16string_view folder);

// Reading rules for the stored [Editor] settings. An empty stored value
// keeps the current setting.
// FontFace: a non-empty value replaces the face.
void ApplyStoredEditorFontFace(std::u16string_view stored);
// FontSize: the value's leading integer (blanks, an optional sign, digits)
// replaces the size, clamped to 32 bits; a value that reads as 0, a negative
// number or no number at all keeps the current size.
void ApplyStoredEditorFontSize(std::u16string_view stored);
// FontBold: on for "1", off for any other non-empty value.
void ApplyStoredEditorFontBold(std::u16string_view stored);

// Puts the three font settings back to their defaults.
void ResetEditorFontSettings();

// Empties the settings file and backup paths (tests).
void ClearAppPaths();
