#include "support/text/FolderTree.h"

#include "support/text/DiskSpace.h"
#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// True when child lies inside parent (or is parent, with allowEqual), both
// canonical, compared component by component: /a/b2 is not inside /a/b.
bool isWithin(const fs::path& child, const fs::path& parent, bool allowEqual)
{
    auto childPart = child.begin();
    for (auto parentPart = parent.begin(); parentPart != parent.end(); ++parentPart, ++childPart) {
        if (parentPart->empty())
            continue; // a trailing separator
        if (childPart == child.end() || *childPart != *parentPart)
            return false;
    }
    while (childPart != child.end() && childPart->empty())
        ++childPart;
    return allowEqual || childPart != child.end();
}

enum class FileCopy { Bytes, HardLink };

// What stands at name in to makes way for a file or a link: a link or a
// file there is removed (its target stays untouched, and so does a hard
// link's other name); a folder stops the copy.
bool clearEntryAt(const support::FolderHandle& to, const std::string& name)
{
    struct stat existing {};
    if (::fstatat(to.Descriptor(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    return !S_ISDIR(existing.st_mode) && ::unlinkat(to.Descriptor(), name.c_str(), 0) == 0;
}

// A folder of the destination is reused only when it is a real folder: a
// link there is replaced by a new folder, so nothing is copied through it.
support::FolderHandle makeFolderAt(const support::FolderHandle& to, const std::string& name)
{
    struct stat existing {};
    if (::fstatat(to.Descriptor(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISDIR(existing.st_mode) &&
            (!S_ISLNK(existing.st_mode) || ::unlinkat(to.Descriptor(), name.c_str(), 0) != 0))
            return {};
    }
    return to.MakeChild(name);
}

// Copies one entry that is no folder; false with errno when it cannot be
// copied (ENODEV: a pipe, a socket or a device, which is never opened).
bool copyEntryAt(const support::FolderHandle& from, const support::FolderHandle& to, const support::FolderEntry& entry,
                 FileCopy how, support::LinkedFileCopies& files, std::string_view relative)
{
    switch (entry.kind) {
    case support::EntryKind::Link:
        return clearEntryAt(to, entry.name) && support::CopyLinkAt(from, entry.name, to);
    case support::EntryKind::File:
        if (!clearEntryAt(to, entry.name))
            return false;
        // linkat without AT_SYMLINK_FOLLOW links the entry itself, never
        // what a link put in its place points to.
        if (how == FileCopy::HardLink &&
            ::linkat(from.Descriptor(), entry.name.c_str(), to.Descriptor(), entry.name.c_str(), 0) == 0)
            return true;
        return files.CopyFileAt(from, entry.name, to, relative);
    case support::EntryKind::Folder:
    case support::EntryKind::Other:
    case support::EntryKind::UnconvertibleName: // never listed here: the bytes are copied as they are
        break;
    }
    errno = ENODEV; // a pipe or a device is never opened
    return false;
}

// Every entry is reached through the descriptor of the folder that holds
// it: a sub-folder swapped for a link while the copy runs is never entered,
// on either side. The levels below the two folders are kept on a stack,
// each with its two descriptors and its listing, never a path and no
// recursion: a tree thousands of levels deep costs a few hundred bytes a
// level (and fails cleanly when the descriptors run out). Only a copy that
// stops puts together the path of the entry it stopped at, from the
// listings on the stack.
bool copyTreeAt(const support::FolderHandle& from, const support::FolderHandle& to,
                const std::function<bool()>& cancelled, FileCopy how, FolderCopyStop* stop)
{
    // A copy that would not fit writes nothing; hard links take no room.
    support::SpaceShortage missing;
    if (how == FileCopy::Bytes && !support::HasRoomForCopy(from, to, missing)) {
        if (stop) {
            *stop = FolderCopyStop();
            stop->error = ENOSPC;
            stop->shortage = missing;
        }
        errno = ENOSPC;
        return false;
    }
    struct Level {
        support::FolderHandle from;
        support::FolderHandle to;
        std::vector<support::FolderEntry> entries;
        std::size_t next = 0;
        std::size_t prefixLength = 0; // of relative, up to and with the "/" after this folder
    };
    std::vector<support::FolderEntry> topEntries;
    std::size_t topNext = 0;
    std::vector<Level> levels;
    // The path below from (and below to) of the entry at hand: one string
    // for the whole walk, so a file met again by another name can be
    // linked to its copy (LinkedFileCopies).
    std::string relative;
    support::LinkedFileCopies files(to);
    // The path below from of the entry each listing last handed out.
    const auto stoppedAt = [&](bool atEntry) {
        const int error = errno;
        if (stop) {
            *stop = FolderCopyStop();
            stop->error = error;
            std::string path;
            for (std::size_t depth = 0; depth <= levels.size(); ++depth) {
                const bool deepest = depth == levels.size();
                if (deepest && !atEntry)
                    break;
                const std::vector<support::FolderEntry>& listing = depth == 0 ? topEntries : levels[depth - 1].entries;
                const std::size_t next = depth == 0 ? topNext : levels[depth - 1].next;
                if (next == 0)
                    break;
                path += (path.empty() ? "" : "/") + listing[next - 1].name;
            }
            stop->entry = std::move(path);
        }
        errno = error;
        return false;
    };
    if (!support::ListFolderAt(from, topEntries))
        return stoppedAt(false);
    for (;;) {
        const support::FolderHandle& source = levels.empty() ? from : levels.back().from;
        const support::FolderHandle& target = levels.empty() ? to : levels.back().to;
        std::vector<support::FolderEntry>& entries = levels.empty() ? topEntries : levels.back().entries;
        std::size_t& next = levels.empty() ? topNext : levels.back().next;
        if (next == entries.size()) {
            if (levels.empty())
                return true;
            levels.pop_back();
            continue;
        }
        const support::FolderEntry& entry = entries[next++];
        if (cancelled && cancelled()) {
            errno = ECANCELED;
            return stoppedAt(true);
        }
        relative.resize(levels.empty() ? 0 : levels.back().prefixLength);
        relative += entry.name;
        if (entry.kind != support::EntryKind::Folder) {
            if (!copyEntryAt(source, target, entry, how, files, relative))
                return stoppedAt(true);
            continue;
        }
        // One step at a time, each failure said at once: a later step
        // would overwrite errno (a folder that may not be entered would
        // read as missing), and a source folder that cannot be opened
        // leaves no empty folder in the copy.
        Level child{source.OpenChild(entry.name), {}, {}, 0, relative.size() + 1};
        if (!child.from.Valid())
            return stoppedAt(true);
        child.to = makeFolderAt(target, entry.name);
        if (!child.to.Valid() || !support::ListFolderAt(child.from, child.entries))
            return stoppedAt(true);
        relative += '/';
        levels.push_back(std::move(child));
    }
}

bool copyFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled,
                FileCopy how, FolderCopyStop* stop)
{
    const fs::path sourcePath = ToFileSystemPath(source);
    const fs::path destinationPath = ToFileSystemPath(destination);
    std::error_code error;
    const fs::path sourceCanonical = fs::weakly_canonical(sourcePath, error);
    if (error)
        return false;
    const fs::path destinationCanonical = fs::weakly_canonical(destinationPath, error);
    if (error || isWithin(destinationCanonical, sourceCanonical, true))
        return false;
    // The two folders are the caller's, as their paths name them; below
    // them no link is followed.
    return copyTreeAt(support::FolderHandle::OpenFollowing(sourcePath),
                      support::FolderHandle::OpenFollowing(destinationPath), cancelled, how, stop);
}

bool canonicalPath(const fs::path& path, fs::path& canonical)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    canonical = resolved;
    free(resolved);
    return true;
}

} // namespace

bool CopyFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled,
                FolderCopyStop* stop)
{
    return copyFolder(source, destination, cancelled, FileCopy::Bytes, stop);
}

bool CloneFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled,
                 FolderCopyStop* stop)
{
    return copyFolder(source, destination, cancelled, FileCopy::HardLink, stop);
}

std::u16string CopyErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"没有权限，未能复制";
    case ENOSPC:
    case EDQUOT:
        return u"磁盘空间不足，未能复制";
    case EIO:
        return u"读写出错（输入/输出错误），未能复制";
    case ENAMETOOLONG:
        return u"文件夹层次太深，未能复制";
    case EMFILE:
    case ENFILE:
        return u"打开的文件太多，未能复制";
    case EEXIST:
        return u"目标中已有同名的项，未能复制";
    case EROFS:
        return u"目标磁盘只读，未能复制";
    case ECANCELED:
        return u"复制已取消";
    case ENOENT:
    case ELOOP:
    case EISDIR:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case EFBIG:
    case EILSEQ:
    case ENOMEM:
        return support::ContentRefusalText(error);
    default:
        return u"未能复制（错误 " + support::FromUtf8(std::to_string(error)) + u"）";
    }
}

std::u16string CopyStopCause(std::u16string_view source, const FolderCopyStop& stop)
{
    if (stop.shortage.IsShort())
        return support::SpaceShortageText(stop.shortage);
    const std::u16string entry =
        stop.entry.empty() ? std::u16string(source) : JoinPath(source, support::ShownName(stop.entry));
    return entry + u"：" + CopyErrorText(stop.error);
}

bool CopyFolderTreeAt(const support::FolderHandle& source, const support::FolderHandle& destination,
                      FolderCopyStop* stop)
{
    return source.Valid() && destination.Valid() && copyTreeAt(source, destination, {}, FileCopy::Bytes, stop);
}

bool DeleteFolder(std::u16string_view folder, std::u16string_view allowedRoot)
{
    if (allowedRoot.empty())
        return false;
    // A trailing separator would make the system resolve a final link.
    while (folder.size() > 1 && folder.back() == kPathSeparator)
        folder.remove_suffix(1);
    const fs::path folderPath = ToFileSystemPath(folder);
    struct stat before {};
    if (lstat(folderPath.c_str(), &before) != 0 || !S_ISDIR(before.st_mode))
        return false;

    fs::path folderCanonical;
    fs::path appCanonical;
    if (!canonicalPath(folderPath, folderCanonical) || !canonicalPath(ToFileSystemPath(allowedRoot), appCanonical))
        return false;
    if (!isWithin(folderCanonical, appCanonical, false))
        return false;

    const support::FolderHandle opened = support::FolderHandle::Open(folderPath);
    struct stat openedStatus {};
    // The folder must still be the one that passed the check.
    if (!opened.Valid() || fstat(opened.Descriptor(), &openedStatus) != 0 || openedStatus.st_dev != before.st_dev ||
        openedStatus.st_ino != before.st_ino)
        return false;
    if (!support::EmptyFolderAt(opened))
        return false;
    return rmdir(folderPath.c_str()) == 0;
}

bool LiesInsideFolder(std::u16string_view path, std::u16string_view root)
{
    fs::path pathCanonical;
    fs::path rootCanonical;
    return !path.empty() && !root.empty() && canonicalPath(ToFileSystemPath(path), pathCanonical) &&
           canonicalPath(ToFileSystemPath(root), rootCanonical) && isWithin(pathCanonical, rootCanonical, false);
}
