#pragma once

// The backups' windows, as the backups feature asks for them: the prompts
// (message boxes, folder chooser, note dialog) and the backup manager,
// run modally. The program passes the wx implementation
// (projects/ui/WxBackupWindows.h); tests pass one that scripts the answers.

#include "projects/backup/BackupPrompts.h"

class BackupManager;

class IBackupWindows {
public:
    virtual ~IBackupWindows() = default;
    virtual IBackupPrompts& Prompts() = 0;
    // Runs the manager modally; returns when it closed (its Close called).
    virtual void ShowBackupManager(BackupManager& manager) = 0;
};
