#pragma once

// Copies of the open project folder: the manual backup ("项目备份") and one
// run of the automatic backup.
//
// Both are built in a hidden staging folder beside the other backups and
// renamed to their backup name only when complete (see BackupFolders.h), so
// a kill at any point leaves the last complete backups as they were and no
// partial one listed; a failed copy removes its staging folder.
//
// Both refuse a project whose source, resource, build or staging folder is
// a link or lies outside it, with the marked row of ProjectFolderRefusal.
//
// Both make their root (and the base folder above it) again when it has
// gone while the program runs.
//
// Manual: "<project>_bak_<stamp>" in the manual root; its note is written
// in the staging folder and put beside it just before it is renamed in. A
// backup folder that cannot be made (a second backup in the same second, a
// root that cannot be made or written), and a note that cannot be written,
// fail with "备份失败！请检查目录%s" naming the folder that failed (the
// backup folder when one of its name is there, otherwise the folder it was
// to be made in) and the cause, as the build rows give it
// ("<path> (没有权限)"), and leave the first one's note and no staging
// folder. The steps report to IManualBackupReport (the output pane and the
// progress bar).
//
// Automatic: skipped when a project file of the folder is not XML. The new
// backup starts from the project's last one (the newest "<project>_autobak_"
// and 14 digits), its files shared rather than copied, and receives the
// project over it, so files deleted from the project stay; once it is whole
// it takes the fresh stamp's name and the project's older automatic backups
// are removed. A root that cannot be made or written switches the
// automatic backup off in memory for this run, and SwitchedOff tells which
// folder failed and why: "自动备份异常！请检查目录:%s" when the folder is
// missing, "自动备份异常！请检查目录%s" otherwise, each with the cause
// after it.
//
// Both sum what the copy will write before writing it (the manual one on
// the backup disk before it makes anything: its folder, the project's
// content and its note): a backup that would not fit on the disk, in bytes
// or in entries of its file table, writes nothing, leaves the last backups
// as they were, and says so in the marked row
// "备份失败！磁盘空间不足：需要 <n> MB，可用 <m> MB，本次备份已停止" (the
// automatic one "自动备份异常！…"). A sparse file's holes stay holes.
//
// Neither throws: whatever stops one on the way (memory short) removes its
// staging folder and ends it with Failed and the marked row
// "备份失败！<reason>，本次备份已停止" or "自动备份异常！<reason>，本次备份已停止".

#include "projects/backup/BackupFolders.h"
#include "projects/backup/BackupPrompts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class IManualBackupReport {
public:
    virtual ~IManualBackupReport() = default;
    virtual void AddRow(std::u16string_view text, bool mark) = 0;
    // The status bar's progress bar: shown at a position, or removed.
    virtual void ShowProgress(int32_t position) = 0;
    virtual void HideProgress() = 0;
};

class IAutoBackupReport {
public:
    virtual ~IAutoBackupReport() = default;
    // The automatic backup switched itself off for this run of the program;
    // cause says where and why ("自动备份异常！请检查目录…"). The user must
    // learn it (AutoBackupSwitchedOffMessage, in a box).
    virtual void SwitchedOff(std::u16string_view cause) = 0;
    virtual void AddRow(std::u16string_view text, bool mark) = 0;
};

struct BackupProject {
    std::u16string folder; // the project folder that is copied
    std::u16string name;
};

enum class ManualBackupResult { Done, FolderFailed, CopyFailed, Refused, Failed };

// The current local time as a 14-digit stamp (tests hand in their own).
using StampClock = std::function<std::u16string()>;

// "<project>_bak_<stamp>" in the root for the stamp of now.
std::u16string ManualBackupFolderName(const BackupProject& project, const StampClock& clock);

// Makes the manual backup named folderName (from ManualBackupFolderName)
// with its note (nullopt: no note file).
ManualBackupResult MakeManualBackup(const BackupProject& project, std::u16string_view manualRoot,
                                    std::u16string_view folderName, const std::optional<std::u16string>& note,
                                    IManualBackupReport& report);

enum class AutoBackupResult { Done, Skipped, FolderFailed, CopyFailed, Failed };

// One automatic backup of the project into autoRoot; on a folder error
// run is switched off. cancelled ends the copy early (shut-down).
AutoBackupResult RunAutoBackup(const BackupProject& project, std::u16string_view autoRoot, const StampClock& clock,
                               std::atomic<bool>& run, IAutoBackupReport& report,
                               const std::function<bool()>& cancelled = {});

// The marked rows of a backup that was stopped by what it threw.
std::u16string ManualBackupStoppedRow(std::u16string_view reason);
std::u16string AutoBackupStoppedRow(std::u16string_view reason);
