#include "support/text/FolderTree.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"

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

// Names in the folder, sorted, "." and ".." left out; false when it cannot
// be listed.
bool listFolder(const fs::path& folder, std::vector<fs::path>& names)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return false;
        names.push_back(entries->path().filename());
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool copyLink(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(to, error);
    if (fs::exists(existing)) {
        if (fs::is_directory(existing))
            return false;
        if (!fs::remove(to, error))
            return false;
    }
    fs::copy_symlink(from, to, error);
    return !error;
}

enum class FileCopy { Bytes, HardLink };

// Copies the bytes of a regular file into a new file that must not exist,
// created without following a link, with the source's permission bits.
bool copyBytes(const fs::path& from, const fs::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat status {};
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool copied = support::CopyDescriptorBytes(in, out);
    copied = ::fchmod(out, status.st_mode & 07777) == 0 && copied;
    copied = ::close(out) == 0 && copied;
    ::close(in);
    if (!copied)
        ::unlink(to.c_str());
    return copied;
}

// A file of the destination is replaced, never written into: a link there
// is removed (its target stays untouched) and so is a hard link a clone
// shares with its source. A folder in the way stops the copy.
bool copyFile(const fs::path& from, const fs::path& to, FileCopy how)
{
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode) || ::unlink(to.c_str()) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    if (how == FileCopy::HardLink && ::link(from.c_str(), to.c_str()) == 0)
        return true;
    return copyBytes(from, to);
}

// A folder of the destination is reused only when it is a real folder: a
// link there is replaced by a new folder, so nothing is copied through it.
bool makeFolder(const fs::path& to)
{
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return true;
        if (!S_ISLNK(existing.st_mode) || ::unlink(to.c_str()) != 0)
            return false;
    }
    return ::mkdir(to.c_str(), 0777) == 0;
}

bool copyTree(const fs::path& source, const fs::path& destination, const std::function<bool()>& cancelled,
              FileCopy how)
{
    std::vector<fs::path> names;
    if (!listFolder(source, names))
        return false;
    for (const fs::path& name : names) {
        if (cancelled && cancelled())
            return false;
        const fs::path from = source / name;
        const fs::path to = destination / name;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(from, error);
        if (error)
            return false;
        if (fs::is_symlink(status)) {
            if (!copyLink(from, to))
                return false;
        } else if (fs::is_directory(status)) {
            if (!makeFolder(to) || !copyTree(from, to, cancelled, how))
                return false;
        } else if (!fs::is_regular_file(status) || !copyFile(from, to, how)) {
            return false; // a pipe or a device is never opened
        }
    }
    return true;
}

bool copyFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled,
                FileCopy how)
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
    return copyTree(sourcePath, destinationPath, cancelled, how);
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

bool CopyFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled)
{
    return copyFolder(source, destination, cancelled, FileCopy::Bytes);
}

bool CloneFolder(std::u16string_view source, std::u16string_view destination, const std::function<bool()>& cancelled)
{
    return copyFolder(source, destination, cancelled, FileCopy::HardLink);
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
