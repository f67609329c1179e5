#include "support/text/ProjectReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support {

namespace {

// A file the user named by its path (no project): the links on its way and
// at its name are the user's, but only a regular file is opened and a pipe
// is never waited on.
int openUserFile(const fs::path& file)
{
    return KeepRegularFile(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

// The folder holding file below root; errno EXDEV when file is not below root.
FolderHandle holdingFolder(const fs::path& root, const fs::path& file, std::string& name)
{
    if (PathBelow(file, root).empty()) {
        errno = EXDEV;
        return FolderHandle();
    }
    errno = 0;
    FolderHandle folder = OpenFolderHolding(root, file, name);
    if (!folder.Valid() && errno == 0)
        errno = EINVAL;
    return folder;
}

} // namespace

int OpenContentFile(const fs::path& root, const fs::path& file)
{
    if (root.empty())
        return openUserFile(file);
    std::string name;
    const FolderHandle folder = holdingFolder(root, file, name);
    if (!folder.Valid())
        return -1;
    return OpenRegularFileAt(folder, name);
}

FileReadOutcome ReadContentFile(const fs::path& root, const fs::path& file, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const OwnedDescriptor in(OpenContentFile(root, file));
    if (!in.valid()) {
        if (errno == ENOENT)
            return FileReadOutcome::Missing;
        return errno == ELOOP || errno == EISDIR || errno == ENODEV || errno == ENXIO || errno == EXDEV ||
                       errno == ENOTDIR
                   ? FileReadOutcome::NotRegular
                   : FileReadOutcome::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || bytes.size() + static_cast<std::size_t>(count) > limit) {
            if (count >= 0)
                errno = EFBIG;
            bytes.clear();
            return FileReadOutcome::Failed;
        }
        if (count == 0)
            return FileReadOutcome::Read;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

FolderHandle OpenContentFolder(const fs::path& root, const fs::path& folder)
{
    if (root.empty())
        return FolderHandle::OpenFollowing(folder);
    const fs::path below = PathBelow(folder, root);
    if (below.empty()) {
        // The root itself, written as it was or with a trailing separator.
        if (PathBelow(folder / "x", root) == fs::path("x"))
            return FolderHandle::Open(root);
        errno = EXDEV;
        return FolderHandle();
    }
    return FolderHandle::Open(root).OpenBelow(below);
}

bool ListContentFolder(const fs::path& root, const fs::path& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const FolderHandle handle = OpenContentFolder(root, folder);
    return ListFolderAt(handle, entries);
}

std::u16string ContentRefusalText(int error)
{
    switch (error) {
    case ENOENT:
        return u"不存在";
    case ELOOP:
        return u"是链接，未读取";
    case EISDIR:
        return u"是文件夹";
    case ENODEV:
    case ENXIO:
        return u"不是普通文件（管道或设备），未读取";
    case EXDEV:
        return u"不在项目文件夹中，未读取";
    case ENOTDIR:
        return u"路径中有不是文件夹的项";
    case EFBIG:
        return u"文件太大";
    default:
        return u"无法读取";
    }
}

} // namespace support
