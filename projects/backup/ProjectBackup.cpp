#include "projects/backup/ProjectBackup.h"

#include "projects/core/ProjectFolderGuard.h"

#include "support/text/DiskSpace.h"
#include "support/text/FileErrorCause.h"
#include "support/text/FolderHandle.h"
#include "support/text/FolderTree.h"
#include "support/text/JobGuard.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr std::u16string_view kManualBackupFailed = u"备份失败！请检查目录";
constexpr std::u16string_view kAutoBackupFolderMissing = u"自动备份异常！请检查目录:";
constexpr std::u16string_view kAutoBackupFolderFailed = u"自动备份异常！请检查目录";
constexpr std::u16string_view kManualBackupStopped = u"备份失败！";
constexpr std::u16string_view kAutoBackupStopped = u"自动备份异常！";
constexpr std::u16string_view kBackupStoppedTail = u"，本次备份已停止";

std::u16string concat(std::u16string_view a, std::u16string_view b, std::u16string_view c = {})
{
    std::u16string text(a);
    text.append(b).append(c);
    return text;
}

// "<start><path> (<cause>)": a backup folder that could not be made or
// completed, with why, in the words of the build's rows.
std::u16string folderFailedText(std::u16string_view start, std::u16string_view path, int error)
{
    return concat(start, path, concat(u" (", support::FileErrorCause(error), u")"));
}

bool entryExists(std::u16string_view path)
{
    struct stat status {};
    return ::lstat(ToFileSystemPath(path).c_str(), &status) == 0;
}

bool renameNoReplace(std::u16string_view from, std::u16string_view to)
{
    return ::renameat2(AT_FDCWD, ToFileSystemPath(from).c_str(), AT_FDCWD, ToFileSystemPath(to).c_str(),
                       RENAME_NOREPLACE)
           == 0;
}

// Swaps two folders in one step: a reader sees the old or the new one.
bool exchange(std::u16string_view first, std::u16string_view second)
{
    return ::renameat2(AT_FDCWD, ToFileSystemPath(first).c_str(), AT_FDCWD, ToFileSystemPath(second).c_str(),
                       RENAME_EXCHANGE)
           == 0;
}

// The staging folder is built from the project's last automatic backup
// (files shared, not copied) with the project copied over it, so files
// deleted from the project since stay in the backup, as they always did.
// A copy that stops leaves in cause why, named in the folder it copied
// from; a copy cancelled (the program closing) leaves it empty.
bool fillAutoBackup(const BackupProject& project, std::u16string_view autoRoot,
                    const std::optional<std::u16string>& previous, std::u16string_view staging,
                    const std::function<bool()>& cancelled, std::u16string& cause)
{
    FolderCopyStop stop;
    if (previous && !CloneFolder(JoinPath(autoRoot, *previous), staging, cancelled, &stop)) {
        if (stop.error != ECANCELED)
            cause = CopyStopCause(JoinPath(autoRoot, *previous), stop);
        return false;
    }
    if (!CopyFolder(project.folder, staging, cancelled, &stop)) {
        if (stop.error != ECANCELED)
            cause = CopyStopCause(project.folder, stop);
        return false;
    }
    return true;
}

// The complete staging folder takes the new name; the project's older
// automatic backups go only afterwards.
bool putAutoBackupInPlace(const BackupProject& project, std::u16string_view autoRoot, std::u16string_view staging,
                          const std::u16string& newName)
{
    const std::u16string newPath = JoinPath(autoRoot, newName);
    struct stat existing {};
    const bool sameSecond = ::lstat(ToFileSystemPath(newPath).c_str(), &existing) == 0 && S_ISDIR(existing.st_mode);
    if (sameSecond) {
        // The backup of this same second is replaced in one step; the
        // staging name now holds the old one.
        if (!exchange(staging, newPath))
            return false;
        DeleteFolder(staging, autoRoot);
    } else if (!renameNoReplace(staging, newPath)) {
        return false; // a file or a link of that name is never replaced
    }
    for (const std::u16string& name : ListBackupFolders(BackupKind::Automatic, autoRoot)) {
        if (name != newName && ParseBackupFolderName(BackupKind::Automatic, name)->project == project.name)
            RetireBackupFolder(autoRoot, name);
    }
    return true;
}

} // namespace

std::u16string ManualBackupFolderName(const BackupProject& project, const StampClock& clock)
{
    return BackupFolderName(BackupKind::Manual, project.name, clock());
}

namespace {

// A staging folder that its backup did not put in place goes, also when
// the copy threw on the way.
class StagingCleanup {
public:
    explicit StagingCleanup(std::u16string_view root) : m_root(root) {}
    ~StagingCleanup()
    {
        if (m_path.empty())
            return;
        try {
            DeleteFolder(m_path, m_root);
        } catch (...) {
            // Left to RemoveLeftoverStagingFolders once this process ends.
        }
    }
    StagingCleanup(const StagingCleanup&) = delete;
    StagingCleanup& operator=(const StagingCleanup&) = delete;
    void Watch(const std::u16string& path) { m_path = path; }

private:
    std::u16string m_root;
    std::u16string m_path;
};

// True when the whole manual backup fits on the backup disk: its folder,
// the project's content and the note (its ANSI form takes at most two
// bytes a unit); false with shortage filled when it does not. True when
// that cannot be told (a folder that cannot be opened or listed): the
// steps after meet it and say why.
bool manualBackupFits(const BackupProject& project, std::u16string_view manualRoot,
                      const std::optional<std::u16string>& note, support::SpaceShortage& shortage)
{
    const support::FolderHandle root = support::FolderHandle::OpenFollowing(ToFileSystemPath(manualRoot));
    const support::FolderHandle source = support::FolderHandle::OpenFollowing(ToFileSystemPath(project.folder));
    struct stat folder {};
    if (!root.Valid() || !source.Valid() || ::fstat(source.Descriptor(), &folder) != 0)
        return true;
    support::CopyNeeds needs(root);
    needs.AddEntry(folder);
    if (!needs.AddBelow(source))
        return true;
    if (note)
        needs.AddFile(note->size() * 2);
    return needs.Fits(shortage);
}

ManualBackupResult makeManualBackup(const BackupProject& project, std::u16string_view manualRoot,
                                    std::u16string_view folderName, const std::optional<std::u16string>& note,
                                    IManualBackupReport& report)
{
    const std::u16string path = JoinPath(manualRoot, folderName);
    report.ShowProgress(10);
    // The row names the folder that failed: the backup folder when it is
    // there already, otherwise the folder it was to be made in.
    const auto fail = [&](ManualBackupResult result, std::u16string_view folder, int error) {
        report.AddRow(folderFailedText(kManualBackupFailed, folder, error), true);
        report.HideProgress();
        return result;
    };
    // Without a backup folder (its set-up failed) the name alone would be a
    // folder relative to wherever the program runs.
    if (manualRoot.empty())
        return fail(ManualBackupResult::FolderFailed, path, ENOENT);
    // A linked folder of the project would put what lies outside it into
    // the backup, and back into the project at a restore.
    if (const std::u16string refusal = ProjectFolderRefusal(ProjectFoldersOf(project.folder, project.name));
        !refusal.empty()) {
        report.AddRow(refusal, true);
        report.HideProgress();
        return ManualBackupResult::Refused;
    }
    // The backup folders removed while the program runs are made again.
    if (std::u16string failed; const int error = EnsureBackupRoot(manualRoot, failed))
        return fail(ManualBackupResult::FolderFailed, failed, error);
    RemoveLeftoverStagingFolders(manualRoot);
    // A second backup within the same second never takes the first one's
    // name, nor its note.
    if (entryExists(path))
        return fail(ManualBackupResult::FolderFailed, path, EEXIST);
    // Nothing is made of a backup that would not fit, its note included.
    if (support::SpaceShortage shortage; !manualBackupFits(project, manualRoot, note, shortage)) {
        report.AddRow(ManualBackupStoppedRow(support::SpaceShortageText(shortage)), true);
        report.HideProgress();
        return ManualBackupResult::CopyFailed;
    }
    const std::u16string staging = MakeStagingFolder(manualRoot, folderName);
    if (staging.empty())
        return fail(ManualBackupResult::FolderFailed, manualRoot, errno);
    StagingCleanup cleanup(manualRoot);
    cleanup.Watch(staging);
    report.ShowProgress(30);
    FolderCopyStop stop;
    const bool copied = CopyFolder(project.folder, staging, {}, &stop);
    report.ShowProgress(90);
    // The backup folder was never made: the row names the file the copy
    // stopped at and why (or the room it would have needed), and the
    // staging folder goes.
    if (!copied) {
        report.AddRow(ManualBackupStoppedRow(CopyStopCause(project.folder, stop)), true);
        report.HideProgress();
        return ManualBackupResult::CopyFailed;
    }
    // The note is in place before the backup is: a backup is never listed
    // without the note it was made with.
    if (note && !PlaceBackupNote(staging, manualRoot, folderName, *note))
        return fail(ManualBackupResult::CopyFailed, manualRoot, errno);
    if (!renameNoReplace(staging, path)) {
        const int error = errno;
        return fail(ManualBackupResult::FolderFailed, error == EEXIST ? std::u16string_view(path) : manualRoot, error);
    }
    cleanup.Watch({});
    report.AddRow(concat(u"项目 ", project.name, u" 备份成功！"), false);
    report.HideProgress();
    return ManualBackupResult::Done;
}

AutoBackupResult runAutoBackup(const BackupProject& project, std::u16string_view autoRoot, const StampClock& clock,
                               std::atomic<bool>& run, IAutoBackupReport& report,
                               const std::function<bool()>& cancelled)
{
    std::error_code error;
    if (project.name.empty() || autoRoot.empty() || !std::filesystem::is_directory(ToFileSystemPath(project.folder), error)
        || !CheckProjectFiles(project.folder))
        return AutoBackupResult::Skipped;
    if (const std::u16string refusal = ProjectFolderRefusal(ProjectFoldersOf(project.folder, project.name));
        !refusal.empty()) {
        report.AddRow(refusal, true);
        return AutoBackupResult::Skipped;
    }
    const std::u16string newName = BackupFolderName(BackupKind::Automatic, project.name, clock());
    // A folder that cannot be made switches the backup off for the rest of
    // this run, and the user learns which folder failed and why: the root
    // or the folder it was to be made in (the backup folders removed while
    // the program runs are made again).
    const auto switchOff = [&](std::u16string_view folder, int reason) {
        run = false;
        report.SwitchedOff(folderFailedText(reason == ENOENT ? kAutoBackupFolderMissing : kAutoBackupFolderFailed,
                                            folder, reason));
        return AutoBackupResult::FolderFailed;
    };
    if (std::u16string failed; const int error = EnsureBackupRoot(autoRoot, failed))
        return switchOff(failed, error);
    RemoveLeftoverStagingFolders(autoRoot);
    const std::u16string staging = MakeStagingFolder(autoRoot, newName);
    if (staging.empty())
        return switchOff(autoRoot, errno);
    StagingCleanup cleanup(autoRoot);
    cleanup.Watch(staging);
    const std::optional<std::u16string> previous = FindAutoBackupFolder(autoRoot, project.name);
    std::u16string cause;
    if (!fillAutoBackup(project, autoRoot, previous, staging, cancelled, cause)) {
        // The last backup stays as it was; the staging folder goes. Every
        // failure is said, each time: only the program closing is not one.
        if (!cause.empty())
            report.AddRow(AutoBackupStoppedRow(cause), true);
        return AutoBackupResult::CopyFailed;
    }
    if (!putAutoBackupInPlace(project, autoRoot, staging, newName)) {
        // A file or a link of the new name, say: the staging folder goes.
        const int reason = errno;
        report.AddRow(AutoBackupStoppedRow(CopyStopCause(JoinPath(autoRoot, newName), FolderCopyStop{{}, reason, {}})),
                      true);
        return AutoBackupResult::Skipped;
    }
    cleanup.Watch({});
    return AutoBackupResult::Done;
}

} // namespace

ManualBackupResult MakeManualBackup(const BackupProject& project, std::u16string_view manualRoot,
                                    std::u16string_view folderName, const std::optional<std::u16string>& note,
                                    IManualBackupReport& report)
{
    ManualBackupResult result = ManualBackupResult::Failed;
    support::RunCatching([&] { result = makeManualBackup(project, manualRoot, folderName, note, report); },
                         [&report](std::u16string_view reason) {
                             report.AddRow(ManualBackupStoppedRow(reason), true);
                             report.HideProgress();
                         });
    return result;
}

AutoBackupResult RunAutoBackup(const BackupProject& project, std::u16string_view autoRoot, const StampClock& clock,
                               std::atomic<bool>& run, IAutoBackupReport& report,
                               const std::function<bool()>& cancelled)
{
    AutoBackupResult result = AutoBackupResult::Failed;
    support::RunCatching([&] { result = runAutoBackup(project, autoRoot, clock, run, report, cancelled); },
                         [&report](std::u16string_view reason) {
                             report.AddRow(AutoBackupStoppedRow(reason), true);
                         });
    return result;
}

std::u16string AutoBackupStoppedRow(std::u16string_view reason)
{
    return concat(kAutoBackupStopped, reason, kBackupStoppedTail);
}

std::u16string ManualBackupStoppedRow(std::u16string_view reason)
{
    return concat(kManualBackupStopped, reason, kBackupStoppedTail);
}
