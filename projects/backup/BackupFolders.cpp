#include "projects/backup/BackupFolders.h"

#include "support/text/CodePageConverter.h"
#include "support/text/FolderHandle.h"
#include "support/text/FolderTree.h"
#include "support/text/LinkChain.h"
#include "support/text/PathHelpers.h"
#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool isDigits(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Real sub-folders of root (a link to a folder is not one), by name.
std::vector<std::u16string> subFolders(std::u16string_view root)
{
    std::vector<std::u16string> names;
    std::error_code error;
    fs::directory_iterator entries(ToFileSystemPath(root), error);
    if (error)
        return names;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        const fs::file_status status = entries->symlink_status(typeError);
        if (!typeError && fs::is_directory(status))
            names.push_back(FromFileSystemPath(entries->path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string notePath(std::u16string_view root, std::u16string_view folderName)
{
    return JoinPath(root, std::u16string(folderName) + std::u16string(kBackupNoteExtension));
}

constexpr std::string_view kProjectFileExtension = ".lmvproj";

bool isStagingName(std::u16string_view name)
{
    return name.starts_with(kStagingPrefix);
}

// The process id a staging folder's name carries; 0 when it has none.
pid_t stagingOwner(std::u16string_view name)
{
    name.remove_prefix(kStagingPrefix.size());
    std::string digits;
    for (char16_t c : name.substr(0, name.find(u'-'))) {
        if (c < u'0' || c > u'9')
            return 0;
        digits.push_back(static_cast<char>(c));
    }
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() ? static_cast<pid_t>(pid) : 0;
}

// The backup name a staging folder's name carries
// (".partial-<pid>-<backup name>-<n>").
std::u16string stagedBackupName(std::u16string_view name)
{
    name.remove_prefix(kStagingPrefix.size());
    const std::size_t first = name.find(u'-');
    const std::size_t last = name.rfind(u'-');
    if (first == std::u16string_view::npos || last <= first)
        return {};
    return std::u16string(name.substr(first + 1, last - first - 1));
}

bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::u16string decimal(long long number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string stagingName(std::u16string_view backupName)
{
    static std::atomic<unsigned> counter{0};
    std::u16string name(kStagingPrefix);
    name.append(decimal(::getpid())).append(u"-").append(backupName).append(u"-").append(decimal(++counter));
    return name;
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

std::u16string_view MarkerOf(BackupKind kind)
{
    return kind == BackupKind::Manual ? kManualBackupMarker : kAutoBackupMarker;
}

std::u16string BackupFolderName(BackupKind kind, std::u16string_view project, std::u16string_view stamp)
{
    std::u16string name(project);
    name.append(MarkerOf(kind));
    name.append(stamp);
    return name;
}

std::optional<BackupName> ParseBackupFolderName(BackupKind kind, std::u16string_view folderName)
{
    const std::u16string_view marker = MarkerOf(kind);
    if (folderName.size() <= marker.size() + kStampLength)
        return std::nullopt;
    const std::u16string_view stamp = folderName.substr(folderName.size() - kStampLength);
    const std::size_t markerStart = folderName.size() - kStampLength - marker.size();
    if (!isDigits(stamp) || folderName.substr(markerStart, marker.size()) != marker)
        return std::nullopt;
    return BackupName{std::u16string(folderName.substr(0, markerStart)), std::u16string(stamp)};
}

std::u16string FormatBackupTime(std::u16string_view stamp)
{
    if (stamp.size() != kStampLength)
        return std::u16string(stamp);
    std::u16string time;
    time.append(stamp.substr(0, 4)).append(u"-").append(stamp.substr(4, 2)).append(u"-").append(stamp.substr(6, 2));
    time.append(u" ").append(stamp.substr(8, 2)).append(u":").append(stamp.substr(10, 2)).append(u":");
    time.append(stamp.substr(12, 2));
    return time;
}

std::u16string StampOfBackupTime(std::u16string_view time)
{
    std::u16string stamp;
    for (char16_t c : time) {
        if (c != u' ' && c != u'-' && c != u':')
            stamp.push_back(c);
    }
    return stamp;
}

std::vector<std::u16string> ListBackupFolders(BackupKind kind, std::u16string_view root)
{
    std::vector<std::u16string> names = subFolders(root);
    std::erase_if(names, [kind](const std::u16string& name) {
        return isStagingName(name) || !ParseBackupFolderName(kind, name);
    });
    return names;
}

std::optional<std::u16string> FindAutoBackupFolder(std::u16string_view root, std::u16string_view project)
{
    std::optional<std::u16string> newest;
    std::u16string newestStamp;
    for (const std::u16string& name : ListBackupFolders(BackupKind::Automatic, root)) {
        const std::optional<BackupName> parsed = ParseBackupFolderName(BackupKind::Automatic, name);
        if (parsed->project == project && (!newest || parsed->stamp > newestStamp)) {
            newest = name;
            newestStamp = parsed->stamp;
        }
    }
    return newest;
}

int EnsureBackupRoot(std::u16string_view root, std::u16string& failedFolder)
{
    const fs::path rootPath = ToFileSystemPath(root);
    for (const fs::path& level : {rootPath.parent_path(), rootPath}) {
        struct stat status {};
        if (::stat(level.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                continue;
            failedFolder = FromFileSystemPath(level);
            return ENOTDIR;
        }
        // The mode the start-up gives them (the umask applies).
        if (::mkdir(level.c_str(), 0777) == 0 || errno == EEXIST)
            continue;
        const int error = errno;
        failedFolder = FromFileSystemPath(level.parent_path());
        return error;
    }
    return 0;
}

std::u16string MakeStagingFolder(std::u16string_view root, std::u16string_view backupName)
{
    if (root.empty())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::u16string path = JoinPath(root, stagingName(backupName));
        // The mode a backup folder always had (the umask applies).
        if (::mkdir(ToFileSystemPath(path).c_str(), 0777) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

void RemoveLeftoverStagingFolders(std::u16string_view root)
{
    for (const std::u16string& name : subFolders(root)) {
        if (!isStagingName(name))
            continue;
        const pid_t owner = stagingOwner(name);
        if (owner == ::getpid() || (owner > 0 && processRuns(owner)))
            continue;
        DeleteFolder(JoinPath(root, name), root);
    }
    // A note whose backup is gone: one that a deletion killed between
    // moving the backup aside and moving its note after it left behind.
    // The notes are listed before the folders, so a backup that is being
    // made meanwhile (its note is put in while its staging folder is there)
    // shows its staging folder or its own folder in the later listing.
    std::vector<std::u16string> notes;
    std::error_code error;
    for (fs::directory_iterator entries(ToFileSystemPath(root), error); !error && entries != fs::directory_iterator();
         entries.increment(error)) {
        std::error_code typeError;
        const std::u16string name = FromFileSystemPath(entries->path().filename());
        if (name.ends_with(kBackupNoteExtension) && !entries->is_directory(typeError) &&
            ParseBackupFolderName(BackupKind::Manual, std::u16string_view(name).substr(0, name.size() - kBackupNoteExtension.size())))
            notes.push_back(name);
    }
    if (notes.empty())
        return;
    const std::vector<std::u16string> folders = subFolders(root);
    for (const std::u16string& note : notes) {
        const std::u16string backup = note.substr(0, note.size() - kBackupNoteExtension.size());
        const bool present = std::any_of(folders.begin(), folders.end(), [&backup](const std::u16string& folder) {
            return folder == backup || (isStagingName(folder) && stagedBackupName(folder) == backup);
        });
        if (!present)
            ::unlink(ToFileSystemPath(JoinPath(root, note)).c_str());
    }
}

RetireOutcome RetireBackupFolder(std::u16string_view root, std::u16string_view folderName, bool withNote)
{
    // Everything happens at the root's descriptor: the names below are
    // entries of the folder that was opened.
    const support::FolderHandle rootFolder = support::FolderHandle::OpenFollowing(ToFileSystemPath(root));
    const std::string name = ToFileSystemPath(folderName).string();
    const std::string aside = ToFileSystemPath(stagingName(folderName)).string();
    if (!rootFolder.Valid() || !support::RenameNoReplaceAt(rootFolder, name, aside))
        return RetireOutcome::NotMoved;
    if (withNote) {
        // The note follows its backup into the folder put aside (a note
        // that is a link is moved as the link); one that cannot follow it
        // goes at once, so no note stays for a backup that is gone.
        const std::string note = ToFileSystemPath(std::u16string(folderName) + std::u16string(kBackupNoteExtension)).string();
        const support::FolderHandle asideFolder = rootFolder.OpenChild(aside);
        if (!asideFolder.Valid() ||
            ::renameat(rootFolder.Descriptor(), note.c_str(), asideFolder.Descriptor(), "backup-note.txt") != 0)
            ::unlinkat(rootFolder.Descriptor(), note.c_str(), 0);
    }
    return support::DeleteEntryAt(rootFolder, aside) ? RetireOutcome::Deleted : RetireOutcome::LeftAside;
}

std::u16string ReadBackupNote(std::u16string_view root, std::u16string_view folderName)
{
    std::ifstream in(ToFileSystemPath(notePath(root, folderName)), std::ios::binary);
    if (!in)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::u16string note;
    support::CodePageConverter(support::kAnsiCodePage).Decode(bytes, note);
    // The note is one line of text; a zero byte ends it.
    if (const std::size_t zero = note.find(u'\0'); zero != std::u16string::npos)
        note.resize(zero);
    return note;
}

bool WriteBackupNote(std::u16string_view root, std::u16string_view folderName, std::u16string_view note)
{
    std::string bytes;
    support::CodePageConverter(support::kAnsiCodePage).Encode(note, bytes);
    // A note that is a link keeps being a link: the file it points to is
    // rewritten.
    const std::string target = FollowLinkChain(ToFileSystemPath(notePath(root, folderName)).string());
    if (target.empty())
        return false;
    return support::ReplaceFileWhole(target, bytes);
}

bool PlaceBackupNote(std::u16string_view staging, std::u16string_view root, std::u16string_view folderName,
                     std::u16string_view note)
{
    std::string bytes;
    support::CodePageConverter(support::kAnsiCodePage).Encode(note, bytes);
    // A kill while the note is written leaves it inside the staging
    // folder, which goes with it.
    std::string temporary;
    const int fd = support::CreateTemporaryBeside(ToFileSystemPath(staging) / "backup-note", temporary);
    if (fd < 0)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), ToFileSystemPath(notePath(root, folderName)).c_str()) == 0)
        return true;
    const int error = errno; // why, for the row
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

namespace {

// The regular file name of folder begins with "<?xm". Only a regular file
// is opened, never through a link at its name (what it points to is no
// file of the project's), and a pipe put in its place since it was listed
// does not block the backup thread.
bool isXmlFileAt(const support::FolderHandle& folder, std::string_view name)
{
    const support::OwnedDescriptor in(support::OpenRegularFileAt(folder, name));
    char head[4] = {};
    return in.valid() && ::read(in.get(), head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
           std::string_view(head, sizeof head) == "<?xm";
}

} // namespace

bool IsXmlFile(std::u16string_view path)
{
    const fs::path file = ToFileSystemPath(path);
    return isXmlFileAt(
        support::FolderHandle::OpenFollowing(file.has_parent_path() ? file.parent_path() : fs::path(".")),
        file.filename().string());
}

bool CheckProjectFiles(std::u16string_view folder)
{
    // A downloaded project may nest folders thousands deep. Each level is
    // reached through its parent's descriptor and kept on a stack with its
    // own listing: no path is ever put together, so the walk holds one
    // descriptor and a few names per level and no recursion, whatever the
    // depth. A folder that cannot be opened or listed is passed over.
    struct Level {
        support::FolderHandle folder;
        std::vector<support::FolderEntry> entries;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({support::FolderHandle::OpenFollowing(ToFileSystemPath(folder)), {}, 0});
    if (!support::ListFolderAt(levels.back().folder, levels.back().entries))
        return true;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const support::FolderEntry& entry = level.entries[level.next++];
        if (entry.kind == support::EntryKind::Link)
            continue;
        if (endsWith(entry.name, kProjectFileExtension) && !isXmlFileAt(level.folder, entry.name))
            return false;
        if (entry.kind != support::EntryKind::Folder)
            continue;
        Level child{level.folder.OpenChild(entry.name), {}, 0};
        if (support::ListFolderAt(child.folder, child.entries))
            levels.push_back(std::move(child));
    }
    return true;
}
