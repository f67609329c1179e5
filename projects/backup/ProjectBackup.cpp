#include "projects/backup/ProjectBackup.h"

#include "support/text/FolderTree.h"
#include "support/text/PathHelpers.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr std::u16string_view kManualBackupFailed = u"备份失败！请检查目录";
constexpr std::u16string_view kAutoBackupFolderMissing = u"自动备份异常！请检查目录:";
constexpr std::u16string_view kAutoBackupFolderFailed = u"自动备份异常！请检查目录";

std::u16string concat(std::u16string_view a, std::u16string_view b, std::u16string_view c = {})
{
    std::u16string text(a);
    text.append(b).append(c);
    return text;
}

// mkdir that fails on an existing entry; errno tells why.
bool createFolder(std::u16string_view path)
{
    return ::mkdir(ToFileSystemPath(path).c_str(), 0777) == 0;
}

bool renameNoReplace(std::u16string_view from, std::u16string_view to)
{
    return ::renameat2(AT_FDCWD, ToFileSystemPath(from).c_str(), AT_FDCWD, ToFileSystemPath(to).c_str(),
                       RENAME_NOREPLACE)
           == 0;
}

} // namespace

std::u16string ManualBackupFolderName(const BackupProject& project, const StampClock& clock)
{
    return BackupFolderName(BackupKind::Manual, project.name, clock());
}

ManualBackupResult MakeManualBackup(const BackupProject& project, std::u16string_view manualRoot,
                                    std::u16string_view folderName, const std::optional<std::u16string>& note,
                                    IManualBackupReport& report)
{
    const std::u16string path = JoinPath(manualRoot, folderName);
    report.ShowProgress(10);
    // Without a backup folder (its set-up failed) the name alone would be a
    // folder relative to wherever the program runs.
    if (manualRoot.empty() || !createFolder(path)) {
        report.AddRow(concat(kManualBackupFailed, path), true);
        report.HideProgress();
        return ManualBackupResult::FolderFailed;
    }
    if (note)
        WriteBackupNote(manualRoot, folderName, *note);
    report.ShowProgress(30);
    const bool copied = CopyFolder(project.folder, path);
    report.ShowProgress(90);
    if (!copied) {
        report.AddRow(concat(kManualBackupFailed, path), true);
        report.HideProgress();
        return ManualBackupResult::CopyFailed;
    }
    report.AddRow(concat(u"项目 ", project.name, u" 备份成功！"), false);
    report.HideProgress();
    return ManualBackupResult::Done;
}

AutoBackupResult RunAutoBackup(const BackupProject& project, std::u16string_view autoRoot, const StampClock& clock,
                               std::atomic<bool>& run, IAutoBackupReport& report,
                               const std::function<bool()>& cancelled)
{
    std::error_code error;
    if (project.name.empty() || autoRoot.empty() || !std::filesystem::is_directory(ToFileSystemPath(project.folder), error)
        || !CheckProjectFiles(project.folder))
        return AutoBackupResult::Skipped;
    const std::u16string newName = BackupFolderName(BackupKind::Automatic, project.name, clock());
    const std::u16string newPath = JoinPath(autoRoot, newName);
    if (const std::optional<std::u16string> existing = FindAutoBackupFolder(autoRoot, project.name)) {
        // Within the same second the folder keeps its name.
        if (*existing != newName && !renameNoReplace(JoinPath(autoRoot, *existing), newPath))
            return AutoBackupResult::Skipped;
    } else if (!createFolder(newPath)) {
        const int error = errno;
        // Not a folder (one would have been found): a file or a link that
        // must not be written through.
        if (error == EEXIST)
            return AutoBackupResult::Skipped;
        run = false;
        if (error == ENOENT)
            report.ShowMessage(concat(kAutoBackupFolderMissing, newPath));
        else
            report.AddRow(concat(kAutoBackupFolderFailed, newPath), true);
        return AutoBackupResult::FolderFailed;
    }
    return CopyFolder(project.folder, newPath, cancelled) ? AutoBackupResult::Done : AutoBackupResult::CopyFailed;
}
