#pragma once

// Paths in the program folder that the environment set-up fixes at start
// (the program folder itself is g_strAppDir, support/text/AppGlobals.h).
// Each stays empty until the set-up step that sets it has run.

#include <string>

extern std::u16string g_strSettingsFile;  // <program folder>/MainSettings.ini
extern std::u16string BackupBaseDir;      // <program folder>/bak
extern std::u16string ManualBackupRoot;   // <program folder>/bak/Lumivaret
extern std::u16string AutoBackupBaseDir;  // <program folder>/autobak
extern std::u16string AutoBackupRoot;     // <program folder>/autobak/Lumivaret

// Empties all of them (tests).
void ClearAppPaths();
