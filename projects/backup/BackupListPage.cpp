#include "projects/backup/BackupListPage.h"

#include "projects/backup/RestoreRecords.h"
#include "projects/core/ProjectLayout.h"

#include "support/text/AsciiCase.h"
#include "support/text/DiskSpace.h"
#include "support/text/FileErrorCause.h"
#include "support/text/FolderTree.h"
#include "support/text/JobGuard.h"
#include "support/text/PathHelpers.h"
#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <exception>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kOverwriteQuestion = u"存在同名工程 %s ,是否覆盖？";
constexpr std::u16string_view kRestoreDone = u"还原项目 %s 成功！";
constexpr std::u16string_view kRestoreFailed = u"还原项目 %s 失败！";
constexpr std::u16string_view kRestoreGone = u"还原项目 %s 失败，%s 的备份已不存在！";
constexpr std::u16string_view kRestoreLink = u"还原项目 %s 失败，备份文件夹是链接，不能还原:%s";
constexpr std::u16string_view kRestoreNoProjectFile = u"还原项目 %s 失败，备份中没有项目文件:%s";
constexpr std::u16string_view kRestoreNoSourceFolder = u"还原项目 %s 失败，备份中没有源文件夹:%s";
constexpr std::u16string_view kRestoreCheckFolder = u"请检查目录%s (%s)";
constexpr std::u16string_view kRestoreBusy = u"另一个还原正在写入同一项目";
constexpr std::u16string_view kLeftoverNotRemoved = u"\n上次中断的还原留下的文件夹未能全部删除:%s";
constexpr std::u16string_view kDeleteQuestion = u"确定要删除备份项目 %s 吗！";
constexpr std::u16string_view kDeleteDone = u"删除备份项目 %s 成功！";
constexpr std::u16string_view kDeleteFailed = u"删除备份项目 %s 失败！";
constexpr std::u16string_view kDeleteRefused = u"删除备份项目 %s 失败，路径非法:%s！";

// The pattern with each "%s" replaced by the next argument.
std::u16string format(std::u16string_view pattern, std::initializer_list<std::u16string_view> arguments)
{
    std::u16string text;
    auto argument = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && argument != arguments.end()) {
            text.append(*argument++);
            ++i;
        } else {
            text.push_back(pattern[i]);
        }
    }
    return text;
}

// Negative, zero or positive as a sorts before, with or after b, ASCII
// letter case ignored.
int compareNoCase(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = support::foldAscii(a[i]);
        const char16_t y = support::foldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool canonical(const fs::path& path, fs::path& result)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    result = resolved;
    std::free(resolved);
    return true;
}

// child strictly inside parent, whole components compared.
bool strictlyInside(const fs::path& child, const fs::path& parent)
{
    auto childPart = child.begin();
    for (const fs::path& parentPart : parent) {
        if (parentPart.empty())
            continue;
        if (childPart == child.end() || *childPart != parentPart)
            return false;
        ++childPart;
    }
    return childPart != child.end() && !childPart->empty();
}

bool isRealFolder(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}


// The entry name of folder is a symbolic link.
bool isLinkAt(const support::FolderHandle& folder, const std::string& name)
{
    struct stat status {};
    return folder.Valid() && ::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

// A fresh name that nothing in folder holds yet, for a folder put aside.
std::string freshNameAt(const support::FolderHandle& folder, const std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = support::TemporaryNameOf(name);
        struct stat status {};
        if (::fstatat(folder.Descriptor(), candidate.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return candidate;
    }
    return {};
}

// The staging folder a restore of project builds in the chosen folder:
// ".<project>.restore." and six letters or digits (MakeTemporaryChild).
constexpr std::string_view kRestoreStagingTail = ".restore";

// The cause of a restore that failed at a folder, in the words of the
// backups' rows: "请检查目录<path> (<cause>)".
std::u16string folderCause(std::u16string_view path, std::u16string_view cause)
{
    return format(kRestoreCheckFolder, {path, cause});
}

std::u16string folderCause(std::u16string_view path, int error)
{
    return folderCause(path, support::FileErrorCause(error));
}

// What a backup of the project lacks to be restored: its project file
// "<project>.lmvproj" (a regular file) or its source folder "<project>" (a
// real folder); empty when it holds both.
std::u16string MissingProjectPart(const support::FolderHandle& backup, const std::u16string& project)
{
    const std::u16string projectFile = project + std::u16string(projectlayout::kProjectFileExtension);
    struct stat status {};
    if (::fstatat(backup.Descriptor(), ToFileSystemPath(projectFile).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return projectFile;
    if (::fstatat(backup.Descriptor(), ToFileSystemPath(project).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode))
        return project;
    return {};
}

} // namespace

std::u16string NoteDialogTitle(std::u16string_view projectName)
{
    return format(u"设置备份项目 %s 备注", {projectName});
}

std::u16string BackupRow::Cell(int column) const
{
    switch (column) {
    case 0: {
        const std::string digits = std::to_string(number);
        return std::u16string(digits.begin(), digits.end());
    }
    case 1: return project;
    case 2: return time;
    case 3: return platform;
    case 4: return note;
    default: return {};
    }
}

BackupListPage::BackupListPage(BackupKind kind, BackupLocations locations, IBackupPrompts& prompts,
                               std::function<std::u16string()> openProjectName,
                               std::function<std::u16string()> restoreStartFolder)
    : m_kind(kind), m_locations(std::move(locations)), m_prompts(prompts), m_openProjectName(std::move(openProjectName)),
      m_restoreStartFolder(std::move(restoreStartFolder))
{
}

std::vector<std::u16string> BackupListPage::ColumnTitles() const
{
    std::vector<std::u16string> titles{u"序号", u"项目名称", u"备份时间", u"平台类型"};
    if (m_kind == BackupKind::Manual)
        titles.emplace_back(u"备注");
    return titles;
}

int BackupListPage::ColumnWidth(int column) const
{
    if (column == 0)
        return 50;
    return m_kind == BackupKind::Manual ? 120 : 150;
}

std::u16string BackupListPage::Root() const
{
    return m_kind == BackupKind::Manual ? m_locations.manualRoot : m_locations.autoRoot;
}

std::u16string BackupListPage::Base() const
{
    return m_kind == BackupKind::Manual ? m_locations.manualBase : m_locations.autoBase;
}

BackupSortState& BackupListPage::SortState(BackupKind kind)
{
    static BackupSortState manual;
    static BackupSortState automatic;
    return kind == BackupKind::Manual ? manual : automatic;
}

void BackupListPage::Refresh()
{
    m_rows.clear();
    m_selected.reset();
    const std::u16string root = Root();
    // What a deletion or a backup stopped by a kill left under a staging
    // name is never listed; it goes now.
    RemoveLeftoverStagingFolders(root);
    for (const std::u16string& folder : ListBackupFolders(m_kind, root)) {
        const std::optional<BackupName> name = ParseBackupFolderName(m_kind, folder);
        BackupRow row;
        row.number = static_cast<int32_t>(m_rows.size()) + 1;
        row.project = name->project;
        row.time = FormatBackupTime(name->stamp);
        row.platform = kBackupPlatform;
        if (m_kind == BackupKind::Manual) {
            row.note = ReadBackupNote(root, folder);
            // Rows were kept as "*"-separated fields: a note shows up to
            // its first "*".
            row.note.resize(std::min(row.note.size(), row.note.find(u'*')));
        }
        m_rows.push_back(std::move(row));
    }
}

void BackupListPage::Select(std::optional<std::size_t> row)
{
    m_selected.reset();
    if (row && *row < m_rows.size())
        m_selected = m_rows[*row];
}

std::optional<std::u16string> BackupListPage::SelectedFolder() const
{
    if (!m_selected || m_selected->platform != kBackupPlatform)
        return std::nullopt;
    std::u16string folder = BackupFolderName(m_kind, m_selected->project, StampOfBackupTime(m_selected->time));
    if (!ParseBackupFolderName(m_kind, folder))
        return std::nullopt;
    return folder;
}

bool BackupListPage::OnRestore()
{
    bool refreshed = false;
    support::RunCatching([&] { refreshed = Restore(); }, [this](std::u16string_view reason) { ReportFailure(kRestoreFailed, reason); });
    return refreshed;
}

bool BackupListPage::Restore()
{
    if (!m_selected)
        return false;
    if (ReportedGone())
        return true;
    const std::u16string start = m_restoreStartFolder ? m_restoreStartFolder() : std::u16string();
    const std::optional<std::u16string> target = m_prompts.ChooseFolder(kRestoreFolderTitle, start);
    return RestoreInto(target.value_or(std::u16string()));
}

bool BackupListPage::RestoreTo(std::u16string_view target)
{
    bool refreshed = false;
    support::RunCatching([&] { refreshed = RestoreInto(target); },
                         [this](std::u16string_view reason) { ReportFailure(kRestoreFailed, reason); });
    return refreshed;
}

bool BackupListPage::RestoreInto(std::u16string_view target)
{
    const std::optional<std::u16string> folder = SelectedFolder();
    if (target.empty() || !folder)
        return false;
    // The backup may have gone while the chooser was open, or during the
    // copy (the next automatic backup replaces the project's last one).
    if (ReportedGone())
        return true;
    const std::u16string project = m_selected->project;
    std::u16string existing;
    if (FindSubFolder(project, target, existing) && !m_prompts.AskOkCancel(format(kOverwriteQuestion, {project})))
        return false;
    std::u16string found;
    bool restored = false;
    // What the restore has to say besides its outcome (leftovers of killed
    // restores that could not be removed).
    std::u16string note;
    if (FindSubFolder(*folder, Root(), found)) {
        // The backup folder is opened once, never through a link: what is
        // copied is what the backup root holds under that name.
        const support::FolderHandle root = support::FolderHandle::OpenFollowing(ToFileSystemPath(Root()));
        const std::string name = ToFileSystemPath(found).string();
        const support::FolderHandle backup = root.OpenChild(name);
        const int openError = errno;
        if (!backup.Valid() && isLinkAt(root, name)) {
            m_prompts.ShowMessage(format(kRestoreLink, {project, JoinPath(Root(), found)}));
            return false;
        }
        // A backup without its project file or its source folder (one a
        // deletion stopped halfway) would restore as a project that does
        // not open.
        if (const std::u16string missing = MissingProjectPart(backup, project); backup.Valid() && !missing.empty()) {
            m_prompts.ShowMessage(
                format(missing == project ? kRestoreNoSourceFolder : kRestoreNoProjectFile,
                       {project, JoinPath(JoinPath(Root(), found), missing)}));
            return false;
        }
        std::u16string cause;
        if (backup.Valid())
            restored = CopyIntoPlace(backup, JoinPath(Root(), found), std::u16string(target), project, cause, note);
        else if (!ReportedGone())
            cause = folderCause(JoinPath(Root(), found), openError);
        else
            return true;
        if (!restored && !cause.empty()) {
            m_prompts.ShowMessage(format(kRestoreFailed, {project}) + cause + note);
            return false;
        }
    }
    if (!restored && ReportedGone())
        return true;
    m_prompts.ShowMessage(format(restored ? kRestoreDone : kRestoreFailed, {project}) + note);
    if (restored && m_restored)
        m_restored(JoinPath(target, project));
    return false;
}

void BackupListPage::ReportFailure(std::u16string_view pattern, std::u16string_view reason)
{
    m_prompts.ShowMessage(format(pattern, {m_selected ? std::u16string_view(m_selected->project) : std::u16string_view()})
                          + std::u16string(reason));
}

bool BackupListPage::ReportedGone()
{
    const std::optional<std::u16string> folder = SelectedFolder();
    std::u16string found;
    if (!folder || FindSubFolder(*folder, Root(), found))
        return false;
    m_prompts.ShowMessage(format(kRestoreGone, {m_selected->project, m_selected->time}));
    Refresh();
    return true;
}

bool BackupListPage::CopyIntoPlace(const support::FolderHandle& backup, std::u16string_view backupPath,
                                   const std::u16string& target, const std::u16string& project, std::u16string& cause,
                                   std::u16string& note)
{
    // The folder the user chose, opened once: the staging folder, the
    // renames and the clean-up all happen at its descriptor.
    const support::FolderHandle place = support::FolderHandle::OpenFollowing(ToFileSystemPath(target));
    if (!place.Valid()) {
        cause = CopyStopCause(target, FolderCopyStop{{}, errno, {}});
        return false;
    }
    const std::string name = ToFileSystemPath(project).string();
    const std::u16string destinationPath = JoinPath(target, project);
    std::string staging;
    const support::FolderHandle staged = place.MakeTemporaryChild(name + std::string(kRestoreStagingTail), staging);
    if (!staged.Valid() || ::fchmod(staged.Descriptor(), 0700) != 0) {
        cause = CopyStopCause(target, FolderCopyStop{{}, errno, {}});
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // The staging folder is recorded before anything is written into it:
    // a kill from here on leaves a folder that a later restore removes.
    std::u16string recordsPath;
    int recordError = 0;
    const RestoreRecord record = RestoreRecord::Write(m_locations.manualBase, target, place, staging, staged, project,
                                                      recordsPath, recordError);
    if (!record.Valid()) {
        cause = folderCause(recordsPath, recordError);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // What killed restores left goes now; a running restore of the same
    // project into the same folder makes this one stop.
    const OtherRestores others = CheckOtherRestores(m_locations.manualBase, record);
    for (const std::u16string& leftover : others.notRemoved)
        note += format(kLeftoverNotRemoved, {leftover});
    if (others.sameDestinationRunning) {
        cause = folderCause(destinationPath, kRestoreBusy);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // A copy that throws on the way (memory short) leaves no staging folder.
    struct StagingGuard {
        const support::FolderHandle& place;
        const std::string& staging;
        ~StagingGuard()
        {
            if (std::uncaught_exceptions() == 0)
                return;
            try {
                support::DeleteEntryAt(place, staging);
            } catch (...) {
                // Memory still short: the staging folder stays, recorded.
            }
        }
    } guard{place, staging};
    // The restored folder is what the project folder holds with the backup
    // copied over it (its files replaced, other files kept), built aside.
    // Links of the project folder are copied as links and the backup's
    // files replace them, so nothing is written where they point; a
    // destination that is itself a link contributes nothing and is
    // replaced.
    struct stat present {};
    const bool exists = ::fstatat(place.Descriptor(), name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0;
    const bool existingFolder = exists && S_ISDIR(present.st_mode);
    if (exists && !existingFolder && !S_ISLNK(present.st_mode)) {
        // A file of the project's name is left alone.
        cause = folderCause(destinationPath, EEXIST);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    const support::FolderHandle destination = existingFolder ? place.OpenChild(name) : support::FolderHandle();
    if (existingFolder && !destination.Valid()) {
        cause = folderCause(destinationPath, errno);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // The staging folder is private while it is built; the restored folder
    // takes the permission bits the project folder had (or the backup's).
    // Both copies are summed before either writes: a restore that would
    // not fit leaves the project folder as it was and no staging folder.
    support::CopyNeeds needs(staged);
    support::SpaceShortage shortage;
    if ((!existingFolder || needs.AddBelow(destination)) && needs.AddBelow(backup) && !needs.Fits(shortage)) {
        cause = support::SpaceShortageText(shortage);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // Each copy's stop is said with the folder it copied from.
    FolderCopyStop stop;
    if (existingFolder && !CopyFolderTreeAt(destination, staged, &stop)) {
        cause = CopyStopCause(destinationPath, stop);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    if (!CopyFolderTreeAt(backup, staged, &stop)) {
        cause = CopyStopCause(backupPath, stop);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    struct stat mode {};
    if (::fstat((existingFolder ? destination : backup).Descriptor(), &mode) != 0 ||
        ::fchmod(staged.Descriptor(), mode.st_mode & 07777) != 0) {
        cause = folderCause(JoinPath(target, FromFileSystemPath(staging)), errno);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // The project folder (or what has its name) is put aside, the restored
    // folder takes its name, and what was put aside goes.
    std::string aside;
    if (exists) {
        aside = freshNameAt(place, name + ".replaced");
        if (aside.empty() || !support::RenameNoReplaceAt(place, name, aside)) {
            cause = folderCause(destinationPath, aside.empty() ? EEXIST : errno);
            support::DeleteEntryAt(place, staging);
            return false;
        }
    }
    if (!support::RenameNoReplaceAt(place, staging, name)) {
        // Something took the name meanwhile (EEXIST): another program
        // writes there.
        cause = folderCause(destinationPath, errno);
        if (!aside.empty())
            support::RenameNoReplaceAt(place, aside, name);
        support::DeleteEntryAt(place, staging);
        return false;
    }
    // A link put aside is removed as a link.
    if (!aside.empty())
        support::DeleteEntryAt(place, aside);
    return true;
}

void BackupListPage::OnDelete()
{
    support::RunCatching([this] { Delete(); }, [this](std::u16string_view reason) {
        ReportFailure(kDeleteFailed, reason);
        Refresh();
    });
}

void BackupListPage::Delete()
{
    const std::optional<std::u16string> folder = SelectedFolder();
    if (!folder)
        return;
    const std::u16string project = m_selected->project;
    if (!m_prompts.AskOkCancel(format(kDeleteQuestion, {project})))
        return;
    const std::u16string root = Root();
    std::u16string found;
    const std::u16string path = FindSubFolder(*folder, root, found) ? JoinPath(root, found)
                                                                    : root + std::u16string(1, kPathSeparator);
    if (!IsDeletableBackup(path, Base(), m_kind)) {
        m_prompts.ShowMessage(format(kDeleteRefused, {project, path}));
    } else {
        // The backup leaves the list before any of it is deleted, and its
        // note goes with it: a deletion that fails or is stopped midway
        // never leaves a half-deleted backup listed for a restore.
        const RetireOutcome outcome = RetireBackupFolder(root, found, m_kind == BackupKind::Manual);
        m_prompts.ShowMessage(format(outcome == RetireOutcome::Deleted ? kDeleteDone : kDeleteFailed, {project}));
    }
    Refresh();
}

void BackupListPage::OnEditNote(std::size_t row)
{
    support::RunCatching([this, row] { EditNote(row); },
                         [this](std::u16string_view reason) { m_prompts.ShowMessage(reason); });
}

void BackupListPage::EditNote(std::size_t row)
{
    if (m_kind != BackupKind::Manual)
        return;
    Select(row);
    const std::optional<std::u16string> folder = SelectedFolder();
    std::u16string found;
    if (folder && FindSubFolder(*folder, Root(), found)) {
        const std::optional<std::u16string> note
            = m_prompts.EditNote(NoteDialogTitle(m_openProjectName ? m_openProjectName() : std::u16string()),
                                 m_selected->note);
        if (!note)
            return;
        WriteBackupNote(Root(), found, *note);
    }
    Refresh();
}

void BackupListPage::OnColumnClick(int column)
{
    BackupSortState& state = SortState(m_kind);
    if (column == state.column) {
        state.ascending = !state.ascending;
    } else {
        state.ascending = true;
        state.column = column;
    }
    const bool ascending = state.ascending;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, ascending](const BackupRow& a, const BackupRow& b) {
        const int order = compareNoCase(a.Cell(column), b.Cell(column));
        return ascending ? order < 0 : order > 0;
    });
}

std::u16string BackupListPage::NoteTip(std::optional<std::size_t> row, int column) const
{
    if (m_kind != BackupKind::Manual || column != 4 || !row || *row >= m_rows.size())
        return {};
    return m_rows[*row].note;
}

bool IsDeletableBackup(std::u16string_view path, std::u16string_view base, BackupKind kind)
{
    const fs::path folder = ToFileSystemPath(path);
    if (!isRealFolder(folder) || !ParseBackupFolderName(kind, FromFileSystemPath(folder.filename())))
        return false;
    fs::path folderCanonical;
    fs::path baseCanonical;
    return canonical(folder, folderCanonical) && canonical(ToFileSystemPath(base), baseCanonical)
           && strictlyInside(folderCanonical, baseCanonical);
}
