#include "support/text/FolderHandle.h"

#include "support/text/DiskSpace.h"
#include "support/text/Utf8Codec.h"
#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One component: no separator, not "." or "..".
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Gives a folder the owner's read, write and search bits where it lacks
// them, so its entries can be listed and deleted.
void makeEmptiable(int folderFd)
{
    struct stat status {};
    if (::fstat(folderFd, &status) == 0 && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folderFd, (status.st_mode & 07777) | S_IRWXU);
}

// Opens the sub-folder name of parentFd (no link followed) just long
// enough to give it the owner's bits (makeEmptiable): a folder moved into
// another one needs its own write bit.
void makeEmptiableAt(int parentFd, const std::string& name)
{
    struct stat status {};
    if (::fstatat(parentFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode) ||
        (status.st_mode & S_IRWXU) == S_IRWXU)
        return;
    const OwnedDescriptor folder(::openat(parentFd, name.c_str(), kFolderFlags));
    if (folder.valid())
        makeEmptiable(folder.get());
}

// The base of the fresh names under which sub-folders wait in the folder
// being emptied (".deleting." and six letters or digits).
constexpr std::string_view kWaitingFolderName = "deleting";

// Moves the sub-folder name of from into to under a fresh name, which
// moved receives; false when it cannot be moved (another file system,
// no permission).
bool moveUp(const FolderHandle& from, const std::string& name, const FolderHandle& to, std::string& moved)
{
    makeEmptiableAt(from.Descriptor(), name);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = TemporaryNameOf(kWaitingFolderName);
        int result = ::renameat2(from.Descriptor(), name.c_str(), to.Descriptor(), candidate.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse to replace: the name is
            // checked first (no other writer makes names of this form).
            struct stat status {};
            if (::fstatat(to.Descriptor(), candidate.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            result = ::renameat(from.Descriptor(), name.c_str(), to.Descriptor(), candidate.c_str());
        }
        if (result == 0) {
            moved = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Deletes the files and links of the sub-folder name of folder, moves its
// sub-folders up into folder (their names go to waiting), then removes it.
// True when it is gone.
bool emptyOneLevel(const FolderHandle& folder, const std::string& name, std::deque<std::string>& waiting,
                   const std::function<void(std::string_view)>& afterDeleted)
{
    {
        // Opened without following a link: a folder swapped for one since
        // it was listed is left alone.
        const FolderHandle child = folder.OpenChild(name);
        if (!child.Valid())
            return false;
        makeEmptiable(child.Descriptor());
        // Listed first, changed afterwards: a folder is not changed while it is read.
        std::vector<FolderEntry> entries;
        ListFolderAt(child, entries);
        for (const FolderEntry& entry : entries) {
            if (entry.kind == EntryKind::Folder) {
                std::string moved;
                if (moveUp(child, entry.name, folder, moved))
                    waiting.push_back(std::move(moved));
            } else if (::unlinkat(child.Descriptor(), entry.name.c_str(), 0) == 0 && afterDeleted) {
                afterDeleted(name + "/" + entry.name);
            }
        }
    }
    // Whatever could not go (or came in meanwhile) keeps it here.
    if (::unlinkat(folder.Descriptor(), name.c_str(), AT_REMOVEDIR) != 0)
        return false;
    if (afterDeleted)
        afterDeleted(name);
    return true;
}

bool isEmptyFolder(const FolderHandle& folder)
{
    std::vector<FolderEntry> entries;
    return ListFolderAt(folder, entries) && entries.empty();
}

// The folder name of the folder at, never through a link; -1 with errno
// ELOOP when name is a link (the system says ENOTDIR for a link opened as
// a folder without following it), else why it failed.
int openFolderAt(int at, const char* name)
{
    const int fd = ::openat(at, name, kFolderFlags);
    if (fd < 0 && errno == ENOTDIR) {
        struct stat status {};
        if (::fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
            errno = ELOOP;
        else
            errno = ENOTDIR;
    }
    return fd;
}

bool processHasEnded(long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

FolderHandle::~FolderHandle()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

FolderHandle FolderHandle::Open(const fs::path& path)
{
    // A trailing separator would make the system follow a final link.
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.empty())
        return FolderHandle();
    return FolderHandle(openFolderAt(AT_FDCWD, text.c_str()));
}

FolderHandle FolderHandle::OpenFollowing(const fs::path& path)
{
    if (path.empty())
        return FolderHandle();
    return FolderHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderHandle FolderHandle::OpenChild(std::string_view name) const
{
    if (!Valid() || !isPlainName(name)) {
        errno = EINVAL;
        return FolderHandle();
    }
    return FolderHandle(openFolderAt(m_descriptor, std::string(name).c_str()));
}

FolderHandle FolderHandle::MakeChild(std::string_view name) const
{
    if (!Valid() || !isPlainName(name)) {
        errno = EINVAL;
        return FolderHandle();
    }
    if (::mkdirat(m_descriptor, std::string(name).c_str(), 0777) != 0 && errno != EEXIST)
        return FolderHandle();
    return OpenChild(name);
}

FolderHandle FolderHandle::OpenBelow(const fs::path& relative) const
{
    FolderHandle folder;
    const FolderHandle* parent = this;
    for (const fs::path& part : relative) {
        folder = parent->OpenChild(part.string());
        if (!folder.Valid())
            return FolderHandle();
        parent = &folder;
    }
    return folder;
}

fs::path PathBelow(const fs::path& path, const fs::path& root)
{
    if (path.empty() || root.empty())
        return {};
    fs::path below;
    for (const fs::path& part : path.lexically_normal().lexically_relative(root.lexically_normal())) {
        if (part == "..")
            return {};
        if (!part.empty() && part != ".")
            below /= part;
    }
    return below;
}

FolderHandle FolderHandle::MakeTemporaryChild(std::string_view name, std::string& made) const
{
    if (!Valid() || !isPlainName(name)) {
        errno = EINVAL;
        return FolderHandle();
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = TemporaryNameOf(name);
        // mkdirat never reuses an entry: a name already taken is tried anew.
        if (::mkdirat(m_descriptor, candidate.c_str(), 0777) == 0) {
            made = candidate;
            return OpenChild(candidate);
        }
        if (errno != EEXIST)
            return FolderHandle();
    }
    return FolderHandle();
}

bool ListFolderAt(const FolderHandle& folder, std::vector<FolderEntry>& entries)
{
    if (!folder.Valid())
        return false;
    const int listingFd = ::dup(folder.Descriptor());
    if (listingFd < 0)
        return false;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return false;
    }
    ::rewinddir(listing);
    errno = 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool complete = errno == 0;
    ::closedir(listing);
    if (!complete)
        return false;
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        struct stat status {};
        if (::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        EntryKind kind = EntryKind::Other;
        if (S_ISREG(status.st_mode))
            kind = EntryKind::File;
        else if (S_ISDIR(status.st_mode))
            kind = EntryKind::Folder;
        else if (S_ISLNK(status.st_mode))
            kind = EntryKind::Link;
        const unsigned long long size = kind == EntryKind::File ? static_cast<unsigned long long>(status.st_size) : 0;
        entries.push_back({std::move(name), kind, size});
    }
    return true;
}

bool NameKeepsItsBytes(std::string_view name)
{
    return ToUtf8(FromUtf8(name)) == name;
}

FolderHandle OpenFolderHolding(const fs::path& root, const fs::path& file, std::string& name, MissingFolders missing)
{
    name.clear();
    const fs::path below = PathBelow(file, root);
    if (below.empty() || !isPlainName(below.filename().string())) {
        errno = EXDEV;
        return FolderHandle();
    }
    FolderHandle folder = FolderHandle::Open(root);
    for (const fs::path& part : below.parent_path()) {
        if (!folder.Valid())
            return folder;
        // mkdirat makes nothing where any entry has the name, a link
        // included, and the open after it refuses a link or a file there.
        folder = missing == MissingFolders::Make ? folder.MakeChild(part.string()) : folder.OpenChild(part.string());
    }
    if (folder.Valid())
        name = below.filename().string();
    return folder;
}

int OpenRegularFileAt(const FolderHandle& folder, std::string_view name)
{
    if (!folder.Valid() || !isPlainName(name)) {
        errno = folder.Valid() ? EINVAL : EBADF;
        return -1;
    }
    const std::string fileName(name);
    struct stat looked {};
    if (::fstatat(folder.Descriptor(), fileName.c_str(), &looked, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISREG(looked.st_mode)) {
        errno = S_ISLNK(looked.st_mode) ? ELOOP : S_ISDIR(looked.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // O_NOFOLLOW and O_NONBLOCK: a link or a pipe swapped in since the look
    // is neither followed nor waited on.
    return KeepRegularFile(
        ::openat(folder.Descriptor(), fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC),
        IdentityOf(looked));
}

FileIdentity IdentityOf(const struct stat& status)
{
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

int KeepRegularFile(int fd, const FileIdentity& looked)
{
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !(IdentityOf(status) == looked)) {
        ::close(fd);
        errno = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // Reads of a regular file wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// The outcome of an open that failed, by its errno.
FileReadOutcome outcomeOfRefusedOpen(int error)
{
    if (error == ENOENT)
        return FileReadOutcome::Missing;
    return error == ELOOP || error == EISDIR || error == ENODEV || error == ENXIO || error == EXDEV ||
                   error == ENOTDIR
               ? FileReadOutcome::NotRegular
               : FileReadOutcome::Failed;
}

FileReadOutcome failedRead(std::string& bytes, int error)
{
    bytes.clear();
    bytes.shrink_to_fit();
    errno = error;
    return FileReadOutcome::Failed;
}

} // namespace

FileReadOutcome ReadOpenedFile(int fd, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const OwnedDescriptor in(fd);
    if (!in.valid())
        return outcomeOfRefusedOpen(errno);
    // The size decides before anything is read or reserved: a sparse file
    // of gigabytes costs nothing to refuse.
    struct stat status {};
    if (::fstat(in.get(), &status) != 0)
        return failedRead(bytes, errno);
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        return failedRead(bytes, EFBIG);
    try {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return failedRead(bytes, errno);
            // A file that grows while it is read stops at the same limit.
            if (bytes.size() + static_cast<std::size_t>(count) > limit)
                return failedRead(bytes, EFBIG);
            if (count == 0)
                return FileReadOutcome::Read;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    } catch (const std::bad_alloc&) {
        return failedRead(bytes, ENOMEM);
    }
}

FileReadOutcome ReadRegularFileAt(const FolderHandle& folder, std::string_view name, std::string& bytes,
                                  std::size_t limit)
{
    return ReadOpenedFile(OpenRegularFileAt(folder, name), bytes, limit);
}

bool RenameNoReplaceAt(const FolderHandle& folder, std::string_view from, std::string_view to)
{
    return folder.Valid() && isPlainName(from) && isPlainName(to) &&
           ::renameat2(folder.Descriptor(), std::string(from).c_str(), folder.Descriptor(), std::string(to).c_str(),
                       RENAME_NOREPLACE) == 0;
}

bool CopyFileAt(const FolderHandle& from, std::string_view name, const FolderHandle& to)
{
    if (!from.Valid() || !to.Valid() || !isPlainName(name))
        return false;
    const std::string fileName(name);
    // Only a regular file is opened: never a device swapped in since the listing.
    const OwnedDescriptor in(OpenRegularFileAt(from, fileName));
    if (!in.valid())
        return false;
    struct stat status {};
    if (::fstat(in.get(), &status) != 0)
        return false;
    const int out = ::openat(to.Descriptor(), fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             status.st_mode & 0777);
    if (out < 0)
        return false;
    bool copied = CopyDescriptorBytes(in.get(), out);
    int error = copied ? 0 : errno;
    if (::fchmod(out, status.st_mode & 0777) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (::close(out) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        ::unlinkat(to.Descriptor(), fileName.c_str(), 0);
        errno = error;
    }
    return copied;
}

bool LinkedFileCopies::CopyFileAt(const FolderHandle& from, std::string_view name, const FolderHandle& to,
                                  std::string_view relative)
{
    const std::string fileName(name);
    struct stat source {};
    const bool severalNames = from.Valid() && isPlainName(name) &&
                              ::fstatat(from.Descriptor(), fileName.c_str(), &source, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISREG(source.st_mode) && source.st_nlink > 1;
    if (severalNames) {
        const auto found = m_firstCopies.find(IdentityOf(source));
        if (found != m_firstCopies.end() && linkToFirstCopy(found->second, to, fileName))
            return true;
    }
    if (!support::CopyFileAt(from, name, to))
        return false;
    struct stat copy {};
    // The newest copy is the one the next names link to: a copy that had
    // all the links it can take is not tried again.
    if (severalNames && ::fstatat(to.Descriptor(), fileName.c_str(), &copy, AT_SYMLINK_NOFOLLOW) == 0)
        m_firstCopies.insert_or_assign(IdentityOf(source), FirstCopy{std::string(relative), IdentityOf(copy)});
    return true;
}

bool LinkedFileCopies::linkToFirstCopy(const FirstCopy& first, const FolderHandle& to, const std::string& name) const
{
    // The first copy is reached by its path below the target, which was
    // written by this copy; whatever the path leads to now, only the file
    // this copy wrote is kept as a link (a folder on the way swapped for a
    // link since would lead elsewhere).
    if (!m_target.Valid() || !to.Valid() ||
        ::linkat(m_target.Descriptor(), first.relative.c_str(), to.Descriptor(), name.c_str(), 0) != 0)
        return false;
    struct stat linked {};
    if (::fstatat(to.Descriptor(), name.c_str(), &linked, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(linked.st_mode) &&
        IdentityOf(linked) == first.copy)
        return true;
    ::unlinkat(to.Descriptor(), name.c_str(), 0);
    return false;
}

bool CopyLinkAt(const FolderHandle& from, std::string_view name, const FolderHandle& to)
{
    if (!from.Valid() || !to.Valid() || !isPlainName(name))
        return false;
    const std::string linkName(name);
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(from.Descriptor(), linkName.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return false;
    target.resize(static_cast<std::size_t>(length));
    return ::symlinkat(target.c_str(), to.Descriptor(), linkName.c_str()) == 0;
}

namespace {

// The levels below from are kept on a stack, each with its two
// descriptors and its listing, and the relative path of the entry at hand
// is one string that grows and shrinks with the walk: no recursion and no
// path per level, so a tree thousands of levels deep costs a few hundred
// bytes a level.
CopyOutcome copyFolderAt(const FolderHandle& from, const FolderHandle& to, std::string& refused,
                         const std::function<void(std::string_view)>& afterFile)
{
    LinkedFileCopies files(to);
    const auto failedAt = [&refused](std::string_view path) {
        const int error = errno;
        refused.assign(path);
        errno = error;
        return CopyOutcome::Failed;
    };
    struct Level {
        FolderHandle from;
        FolderHandle to;
        std::vector<FolderEntry> entries;
        std::size_t next = 0;
        std::size_t prefixLength = 0; // of relative, up to and with the "/" after this folder
    };
    std::vector<FolderEntry> topEntries;
    if (!ListFolderAt(from, topEntries))
        return failedAt({});
    std::size_t topNext = 0;
    std::vector<Level> levels;
    std::string relative;
    for (;;) {
        const FolderHandle& source = levels.empty() ? from : levels.back().from;
        const FolderHandle& target = levels.empty() ? to : levels.back().to;
        const std::vector<FolderEntry>& entries = levels.empty() ? topEntries : levels.back().entries;
        std::size_t& next = levels.empty() ? topNext : levels.back().next;
        if (next == entries.size()) {
            if (levels.empty())
                return CopyOutcome::Copied;
            levels.pop_back();
            continue;
        }
        const FolderEntry& entry = entries[next++];
        relative.resize(levels.empty() ? 0 : levels.back().prefixLength);
        relative += entry.name;
        if (!NameKeepsItsBytes(entry.name)) {
            refused = relative;
            errno = EILSEQ;
            return CopyOutcome::Refused;
        }
        if (entry.kind == EntryKind::Folder) {
            if (relative.size() + 1 >= kLongestCopiedPath) {
                errno = ENAMETOOLONG;
                return failedAt(relative);
            }
            if (::mkdirat(target.Descriptor(), entry.name.c_str(), 0777) != 0)
                return failedAt(relative);
            Level child{source.OpenChild(entry.name), {}, {}, 0, relative.size() + 1};
            if (!child.from.Valid())
                return failedAt(relative);
            child.to = target.OpenChild(entry.name);
            if (!child.to.Valid() || !ListFolderAt(child.from, child.entries))
                return failedAt(relative);
            relative += '/';
            levels.push_back(std::move(child));
        } else if (entry.kind == EntryKind::File) {
            if (!files.CopyFileAt(source, entry.name, target, relative))
                return failedAt(relative);
            if (afterFile)
                afterFile(relative);
        } else {
            refused = relative;
            errno = entry.kind == EntryKind::Link ? ELOOP : ENODEV;
            return CopyOutcome::Refused;
        }
    }
}

} // namespace

CopyOutcome CopyFolderAt(const FolderHandle& from, const FolderHandle& to, std::string& refused,
                         const std::function<void(std::string_view)>& afterFile, SpaceShortage* shortage)
{
    if (!from.Valid() || !to.Valid())
        return CopyOutcome::Failed;
    SpaceShortage missing;
    if (!HasRoomForCopy(from, to, missing)) {
        if (shortage)
            *shortage = missing;
        refused.clear();
        errno = ENOSPC;
        return CopyOutcome::Failed;
    }
    return copyFolderAt(from, to, refused, afterFile);
}

CopyOutcome CopyFolderForOwnerAt(const FolderHandle& from, const FolderHandle& to, std::string& refused)
{
    return CopyFolderAt(from, to, refused, [&to](std::string_view relative) {
        const std::string path(relative);
        struct stat status {};
        if (::fstatat(to.Descriptor(), path.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::fchmodat(to.Descriptor(), path.c_str(), (status.st_mode & 07777) | S_IWUSR, 0);
    });
}

bool EmptyFolderAt(const FolderHandle& folder, const std::function<void(std::string_view)>& afterDeleted)
{
    if (!folder.Valid())
        return false;
    // Every folder below is emptied one level at a time, right inside
    // folder: its sub-folders are moved up beside it and wait their turn.
    // So the walk holds two or three descriptors and a few names at any
    // depth, never recurses and never climbs to a parent ("..") that a
    // folder moved meanwhile would have changed.
    makeEmptiable(folder.Descriptor());
    std::vector<FolderEntry> entries;
    bool complete = ListFolderAt(folder, entries);
    std::deque<std::string> waiting;
    for (const FolderEntry& entry : entries) {
        if (entry.kind != EntryKind::Folder) {
            if (::unlinkat(folder.Descriptor(), entry.name.c_str(), 0) != 0)
                complete = false;
            else if (afterDeleted)
                afterDeleted(entry.name);
            continue;
        }
        waiting.push_back(entry.name);
        while (!waiting.empty()) {
            const std::string name = std::move(waiting.front());
            waiting.pop_front();
            if (!emptyOneLevel(folder, name, waiting, afterDeleted))
                complete = false;
        }
    }
    // A writer may have added entries while the walk ran.
    return complete && isEmptyFolder(folder);
}

bool DeleteEntryAt(const FolderHandle& folder, std::string_view name)
{
    if (!folder.Valid() || !isPlainName(name))
        return false;
    const std::string entryName(name);
    struct stat status {};
    if (::fstatat(folder.Descriptor(), entryName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(folder.Descriptor(), entryName.c_str(), 0) == 0;
    const FolderHandle child = folder.OpenChild(entryName);
    return child.Valid() && EmptyFolderAt(child) &&
           ::unlinkat(folder.Descriptor(), entryName.c_str(), AT_REMOVEDIR) == 0;
}

PrivateFolder::PrivateFolder(std::string_view prefix)
{
    std::error_code error;
    const fs::path temporaryRoot = fs::temp_directory_path(error);
    if (error) {
        errno = error.value();
        return;
    }
    std::string pattern =
        (temporaryRoot / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700 under a new name.
    if (!::mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    m_handle = FolderHandle::Open(m_path);
    if (!m_handle.Valid()) {
        const int openError = errno;
        ::rmdir(m_path.c_str());
        m_path.clear();
        errno = openError;
    }
}

PrivateFolder::~PrivateFolder()
{
    if (!m_handle.Valid())
        return;
    const FolderHandle parent = FolderHandle::Open(m_path.parent_path());
    if (parent.Valid())
        DeleteEntryAt(parent, m_path.filename().string());
}

void PrivateFolder::RemoveLeftovers(std::string_view prefix)
{
    std::error_code error;
    const fs::path temporaryRoot = fs::temp_directory_path(error);
    if (error)
        return;
    const FolderHandle root = FolderHandle::Open(temporaryRoot);
    std::vector<FolderEntry> entries;
    if (!ListFolderAt(root, entries))
        return;
    for (const FolderEntry& entry : entries) {
        if (entry.kind != EntryKind::Folder || !entry.name.starts_with(prefix))
            continue;
        const std::string_view rest = std::string_view(entry.name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0 || rest.size() != dash + 7)
            continue;
        const std::string digits(rest.substr(0, dash));
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            digits.size() > 9)
            continue;
        struct stat status {};
        if (::fstatat(root.Descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_uid != ::geteuid())
            continue;
        if (processHasEnded(std::stol(digits)))
            DeleteEntryAt(root, entry.name);
    }
}

bool WriteAllBytes(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {

// Copies in to out from their current offsets to the end of in, as read
// gives it: for a pipe, and for a file system that cannot tell holes.
bool copyByReading(int in, int out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!WriteAllBytes(out, buffer, static_cast<std::size_t>(count)))
            return false;
    }
}

// Copies length bytes of in at from to out at to, leaving both offsets.
bool copyRegion(int in, off_t from, int out, off_t to, off_t length)
{
    bool inKernel = true;
    char buffer[65536];
    while (length > 0) {
        ssize_t count = -1;
        if (inKernel) {
            off_t inOffset = from;
            off_t outOffset = to;
            count = ::copy_file_range(in, &inOffset, out, &outOffset, static_cast<std::size_t>(length), 0);
            // Two file systems that cannot copy between them: by hand.
            if (count < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                              errno == EBADF)) {
                inKernel = false;
                continue;
            }
        } else {
            count = ::pread(in, buffer, static_cast<std::size_t>(std::min<off_t>(length, sizeof buffer)), from);
            if (count > 0) {
                for (ssize_t written = 0; written < count;) {
                    const ssize_t step = ::pwrite(out, buffer + written, static_cast<std::size_t>(count - written),
                                                  to + written);
                    if (step < 0 && errno == EINTR)
                        continue;
                    if (step <= 0)
                        return false;
                    written += step;
                }
            }
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true; // in shrank meanwhile: its end is the copy's end
        from += count;
        to += count;
        length -= count;
    }
    return true;
}

} // namespace

bool CopyDescriptorBytes(int in, int out)
{
    // Only the data regions of a regular file are copied; its holes stay
    // holes in the copy (the output is made as long as the input), so a
    // sparse file of gigabytes takes no more room in its copy than in
    // itself. A pipe, or a file system that cannot tell data from holes,
    // is copied by reading.
    struct stat inStatus {};
    struct stat outStatus {};
    const off_t inStart = ::lseek(in, 0, SEEK_CUR);
    const off_t outStart = ::lseek(out, 0, SEEK_CUR);
    if (inStart < 0 || outStart < 0 || ::fstat(in, &inStatus) != 0 || ::fstat(out, &outStatus) != 0 ||
        !S_ISREG(inStatus.st_mode) || !S_ISREG(outStatus.st_mode) || outStatus.st_size > outStart)
        return copyByReading(in, out);
    const off_t end = inStatus.st_size;
    for (off_t at = inStart; at < end;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // only a hole is left
        if (data < 0 && at == inStart && (errno == EINVAL || errno == EOPNOTSUPP)) {
            ::lseek(in, inStart, SEEK_SET);
            return copyByReading(in, out);
        }
        if (data < 0)
            return false;
        if (data >= end)
            break;
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return false;
        hole = std::min(hole, end);
        if (!copyRegion(in, data, out, outStart + (data - inStart), hole - data))
            return false;
        at = hole;
    }
    const off_t copiedEnd = outStart + std::max<off_t>(end - inStart, 0);
    while (::ftruncate(out, copiedEnd) != 0) {
        if (errno != EINTR)
            return false;
    }
    // Both stand at the end, as after a copy by reading.
    return ::lseek(in, std::max(end, inStart), SEEK_SET) >= 0 && ::lseek(out, copiedEnd, SEEK_SET) >= 0;
}

OwnedDescriptor::~OwnedDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace support
