#include "projects/backup/BackupListPage.h"

#include "support/text/AsciiCase.h"
#include "support/text/FolderTree.h"
#include "support/text/PathHelpers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kOverwriteQuestion = u"存在同名工程 %s ,是否覆盖？";
constexpr std::u16string_view kRestoreDone = u"还原项目 %s 成功！";
constexpr std::u16string_view kRestoreFailed = u"还原项目 %s 失败！";
constexpr std::u16string_view kRestoreGone = u"还原项目 %s 失败，%s 的备份已不存在！";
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

bool isLink(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A fresh hidden folder in target, for staging a restore; empty when it
// cannot be made.
std::u16string makeStagingFolder(std::u16string_view target, std::u16string_view project, std::u16string_view purpose)
{
    std::string pattern = ToFileSystemPath(JoinPath(target, u"." + std::u16string(project) + std::u16string(purpose)))
                              .string()
                          + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return FromFileSystemPath(pattern);
}

// The staging folder is private while it is built; the restored folder
// takes the permission bits the project folder had (or the backup's).
bool keepFolderMode(const fs::path& from, std::u16string_view staging)
{
    struct stat status {};
    return ::stat(from.c_str(), &status) == 0
           && ::chmod(ToFileSystemPath(staging).c_str(), status.st_mode & 07777) == 0;
}

// Removes a folder the restore put aside (a link is removed as a link).
void removeAside(const std::u16string& path, std::u16string_view target)
{
    const fs::path aside = ToFileSystemPath(path);
    if (isLink(aside))
        ::unlink(aside.c_str());
    else
        DeleteFolder(path, target);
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
    if (!m_selected)
        return false;
    if (ReportedGone())
        return true;
    const std::u16string start = m_restoreStartFolder ? m_restoreStartFolder() : std::u16string();
    const std::optional<std::u16string> target = m_prompts.ChooseFolder(kRestoreFolderTitle, start);
    return RestoreTo(target.value_or(std::u16string()));
}

bool BackupListPage::RestoreTo(std::u16string_view target)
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
    const bool restored = FindSubFolder(*folder, Root(), found)
                          && CopyIntoPlace(JoinPath(Root(), found), std::u16string(target), project);
    if (!restored && ReportedGone())
        return true;
    m_prompts.ShowMessage(format(restored ? kRestoreDone : kRestoreFailed, {project}));
    if (restored && m_restored)
        m_restored(JoinPath(target, project));
    return false;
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

bool BackupListPage::CopyIntoPlace(const std::u16string& backupPath, const std::u16string& target,
                                   const std::u16string& project)
{
    const std::u16string destination = JoinPath(target, project);
    const fs::path destinationPath = ToFileSystemPath(destination);
    const std::u16string staging = makeStagingFolder(target, project, u".restore");
    if (staging.empty())
        return false;
    // The restored folder is what the project folder holds with the backup
    // copied over it (its files replaced, other files kept), built aside.
    // Links of the project folder are copied as links and the backup's
    // files replace them, so nothing is written where they point; a
    // destination that is itself a link contributes nothing and is
    // replaced.
    const bool existingFolder = isRealFolder(destinationPath);
    const bool existing = existingFolder || isLink(destinationPath);
    if ((existingFolder && !CopyFolder(destination, staging)) || !CopyFolder(backupPath, staging)
        || !keepFolderMode(existingFolder ? destinationPath : ToFileSystemPath(backupPath), staging)) {
        DeleteFolder(staging, target);
        return false;
    }
    std::u16string aside;
    if (existing) {
        aside = makeStagingFolder(target, project, u".replaced");
        if (aside.empty() || std::rename(destinationPath.c_str(), ToFileSystemPath(aside).c_str()) != 0) {
            if (!aside.empty())
                ::rmdir(ToFileSystemPath(aside).c_str());
            DeleteFolder(staging, target);
            return false;
        }
    } else if (fs::exists(fs::symlink_status(destinationPath))) {
        DeleteFolder(staging, target); // a file of the project's name is left alone
        return false;
    }
    if (std::rename(ToFileSystemPath(staging).c_str(), destinationPath.c_str()) != 0) {
        if (!aside.empty())
            std::rename(ToFileSystemPath(aside).c_str(), destinationPath.c_str());
        DeleteFolder(staging, target);
        return false;
    }
    if (!aside.empty())
        removeAside(aside, target);
    return true;
}

void BackupListPage::OnDelete()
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
    std::u16string note;
    if (m_kind == BackupKind::Manual
        && FindFileInFolder(*folder + std::u16string(kBackupNoteExtension), root, note))
        ::unlink(ToFileSystemPath(JoinPath(root, note)).c_str());
    if (!IsDeletableBackup(path, Base(), m_kind))
        m_prompts.ShowMessage(format(kDeleteRefused, {project, path}));
    else
        m_prompts.ShowMessage(format(DeleteFolder(path, Base()) ? kDeleteDone : kDeleteFailed, {project}));
    Refresh();
}

void BackupListPage::OnEditNote(std::size_t row)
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
