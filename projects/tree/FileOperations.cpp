#include "projects/tree/FileOperations.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/WholeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder of path inside the project, reached from root; name receives
// path's last component.
support::FolderHandle folderInProject(std::u16string_view root, std::u16string_view path, std::string& name)
{
    return support::OpenFolderHolding(ToFileSystemPath(root), ToFileSystemPath(path), name);
}

// The regular file the user chose to copy in, opened as its path names it.
int openChosenFile(std::u16string_view from)
{
    const int fd = ::open(ToFileSystemPath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool PathExists(std::u16string_view path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(ToFileSystemPath(path), error));
}

bool RenameNoReplace(std::u16string_view root, std::u16string_view from, std::u16string_view to)
{
    std::string fromName;
    std::string toName;
    const support::FolderHandle folder = folderInProject(root, from, fromName);
    // Both names are entries of one folder: the parent paths must agree.
    if (!folder.Valid() || ToFileSystemPath(from).parent_path() != ToFileSystemPath(to).parent_path())
        return false;
    toName = ToFileSystemPath(to).filename().string();
    return support::RenameNoReplaceAt(folder, fromName, toName);
}

bool CopyNoReplace(std::u16string_view root, std::u16string_view from, std::u16string_view to)
{
    std::string name;
    const support::FolderHandle folder = folderInProject(root, to, name);
    const support::OwnedDescriptor in(openChosenFile(from));
    if (!folder.Valid() || !in.valid())
        return false;
    // O_EXCL | O_NOFOLLOW: an entry of the name, a link included, stops the copy.
    struct stat status {};
    if (::fstat(in.get(), &status) != 0)
        return false;
    const int out = ::openat(folder.Descriptor(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             status.st_mode & 0777);
    if (out < 0)
        return false;
    bool copied = support::CopyDescriptorBytes(in.get(), out);
    copied = ::close(out) == 0 && copied;
    if (!copied)
        ::unlinkat(folder.Descriptor(), name.c_str(), 0);
    return copied;
}

bool CopyReplacing(std::u16string_view root, std::u16string_view from, std::u16string_view to)
{
    std::string name;
    const support::FolderHandle folder = folderInProject(root, to, name);
    const support::OwnedDescriptor in(openChosenFile(from));
    if (!folder.Valid() || !in.valid())
        return false;
    return support::ReplaceFileWholeAt(folder, name,
                                       [&in](int descriptor) { return support::CopyDescriptorBytes(in.get(), descriptor); });
}

int RemoveFile(std::u16string_view root, std::u16string_view path)
{
    std::string name;
    const support::FolderHandle folder = folderInProject(root, path, name);
    if (folder.Valid() && ::unlinkat(folder.Descriptor(), name.c_str(), 0) == 0)
        return 0;
    // A failure never reads as a success, whatever errno was left.
    return errno != 0 ? errno : EIO;
}
