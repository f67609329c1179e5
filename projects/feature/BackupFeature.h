#pragma once

// The backups as a feature: "项目备份" (ID_KX_REAL_BAK) makes a manual backup
// of the open project after its note dialog, "备份管理" (ID_KX_BAKMANAGER)
// runs the backup manager, and the shell's automatic-backup thread polls
// PollAutoBackup once a second. While either backup copies, the projects
// feature refuses to switch projects. The clocks are handed in, so tests
// step time instead of waiting.

#include "shell/api/IShell.h"

#include "projects/backup/AutoBackupScheduler.h"
#include "projects/backup/AutoBackupSettings.h"
#include "projects/backup/BackupWindows.h"
#include "projects/backup/ProjectBackup.h"

#include <atomic>
#include <memory>

class ProjectsFeature;

struct BackupClocks {
    StampClock stamp;                    // local time, 14 digits
    AutoBackupScheduler::Clock steady;   // for the interval
    static BackupClocks System();
};

class BackupFeature final : public IFeature {
public:
    BackupFeature(ProjectsFeature& projects, std::unique_ptr<IBackupWindows> windows,
                  BackupClocks clocks = BackupClocks::System());

    void Register(IShell& shell) override;

    // ID_KX_REAL_BAK (UI thread); the result, or nullopt when no project
    // is open or the note dialog was cancelled.
    std::optional<ManualBackupResult> OnBackupProject();
    // ID_KX_BAKMANAGER (UI thread).
    void OnBackupManager();
    // One poll of the automatic-backup thread; the result when a backup
    // was due.
    std::optional<AutoBackupResult> PollAutoBackup();

    bool BackupRunning() const { return m_running.load() > 0; }
    // The shell stops its threads: a running automatic copy ends early.
    void Stopping() { m_stopping = true; }

private:
    BackupLocations Locations() const;
    // The commands' and the poll's work; the public ones run it and turn
    // what it throws into a marked row (or, in the manager, a message).
    std::optional<ManualBackupResult> BackupProjectNow();
    void RunBackupManager();
    std::optional<AutoBackupResult> PollAutoBackupNow();

    ProjectsFeature& m_projects;
    std::unique_ptr<IBackupWindows> m_windows;
    BackupClocks m_clocks;
    AutoBackupScheduler m_scheduler;
    // Why the automatic backup is off for this run, when a folder error
    // switched it off.
    AutoBackupStop m_autoStop;
    IShell* m_shell = nullptr;
    std::atomic<int> m_running{0};
    // Set when the shell stops its threads: a running copy ends.
    std::atomic<bool> m_stopping{false};
};
