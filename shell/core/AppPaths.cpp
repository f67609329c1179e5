/*
 * Defines the settings-file and backup path globals, each empty at start, and one routine that
 * empties all five.
 */
#include "shell/core/AppPaths.h"

std::u16string g_strSettingsFile;
std::u16string BackupBaseDir;
std::u16string ManualBackupRoot;
std::u16string AutoBackupBaseDir;
std::u16string AutoBackupRoot;

void ClearAppPaths()
{
    g_strSettingsFile.clear();
    BackupBaseDir.clear();
    ManualBackupRoot.clear();
    AutoBackupBaseDir.clear();
    AutoBackupRoot.clear();
}
