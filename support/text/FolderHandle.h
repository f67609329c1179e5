#pragma once

// Folders opened once and reached through their descriptors afterwards.
// A path checked now may name another folder a moment later (a folder
// renamed away and a link put in its place); a descriptor keeps naming the
// folder that was opened. Every step below a handle opens one name with
// O_NOFOLLOW, so no link is followed at any depth, and what is written
// lands in the folder that was opened, wherever its path points by then.
//
// Also here: a private folder in the system's temporary folder (mode 0700,
// made by this process) for work that other programs must read by path,
// such as the archiver.

#include "support/text/ContentLimit.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace support {

// A file descriptor closed when it goes out of scope.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    ~OwnedDescriptor();
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Writes all of bytes to fd, going on after an interrupted or short write.
bool WriteAllBytes(int fd, const char* bytes, std::size_t size);
// Copies what is left to read of in to out. From a regular file into a
// regular file that ends where it is written, only the data regions are
// written: a hole of in stays a hole of out, which ends as long as in.
bool CopyDescriptorBytes(int in, int out);

struct SpaceShortage; // DiskSpace.h

class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder at path; invalid when its last component is a link or no
    // folder (errno tells why). The components before it are the user's.
    static FolderHandle Open(const std::filesystem::path& path);
    // The folder at path with every link on the way followed: for a folder
    // the user named by its path (the folder of a file the user saves, a
    // build path outside the project), where a link is the user's own.
    static FolderHandle OpenFollowing(const std::filesystem::path& path);
    // The sub-folder name (one component) of this folder; invalid when it
    // is missing, a link (errno ELOOP) or no folder.
    FolderHandle OpenChild(std::string_view name) const;
    // As OpenChild, making the sub-folder first when nothing has its name.
    FolderHandle MakeChild(std::string_view name) const;
    // The folder relative (see PathBelow) names below this one, opened one
    // component at a time as OpenChild does; invalid when relative is empty
    // or a component is missing, a link or no folder.
    FolderHandle OpenBelow(const std::filesystem::path& relative) const;
    // A new, empty sub-folder under a fresh temporary form of name
    // (".<name>." and six letters or digits, see WholeFileWrite.h), which
    // made receives: a folder to fill before it is renamed to name.
    FolderHandle MakeTemporaryChild(std::string_view name, std::string& made) const;

    bool Valid() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }

private:
    explicit FolderHandle(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

// The part of path below root, both taken as written with "." and ".."
// resolved in the text (no link is looked at); empty when path is root
// itself or does not lie below it.
std::filesystem::path PathBelow(const std::filesystem::path& path, const std::filesystem::path& root);

// UnconvertibleName comes only from the project reader's listing
// (ListContentFolder): an entry of any kind whose name does not keep its
// bytes through UTF-16 (see NameKeepsItsBytes), which the IDE can neither
// show nor reach again by its name.
enum class EntryKind { File, Folder, Link, Other, UnconvertibleName };

struct FolderEntry {
    std::string name;
    EntryKind kind;
    unsigned long long size = 0; // a File's size when it was listed
};

// True when the name's bytes come back unchanged from UTF-16, the form in
// which the IDE keeps every path (its tree, its editors, its rows, the
// paths handed to the engine and to 7-Zip): a name that is not UTF-8
// ("\xff.t") would come back as another name ("\xef\xbf\xbd.t", U+FFFD)
// and so another file. Every route over a project's content refuses such a
// name (the reader's listing, the staging copies of compile and build).
bool NameKeepsItsBytes(std::string_view name);

// The entries of the folder (links not followed), sorted by name; false
// when it cannot be listed.
bool ListFolderAt(const FolderHandle& folder, std::vector<FolderEntry>& entries);

enum class CopyOutcome { Copied, Refused, Failed };

// Copies the regular files and folders in from into to. A name that is
// already in to fails the copy. Any other entry (a link, a pipe, a device)
// is never opened, nor is an entry whose name does not keep its bytes
// (NameKeepsItsBytes; errno EILSEQ): the copy stops with Refused and that
// entry's path relative to from in refused. A copy that fails stops with Failed, the
// path of the entry it stopped at in refused (empty: from itself) and
// errno saying why; a folder whose relative path would reach
// kLongestCopiedPath bytes is not entered (ENAMETOOLONG), so no depth of
// folders takes more than a bounded memory and no path the copy makes is
// too long to be opened by name. What was copied before a failure stays.
// A file with several names in from is copied once, its other names
// linked to that copy (LinkedFileCopies).
// afterFile, when given, is called with each copied file's relative path.
// The walk keeps two descriptors and a listing per level and one relative
// path for the whole walk, never a path per level.
// Before it writes anything the copy sums what it will write (HasRoomForCopy,
// DiskSpace.h): when that does not fit on to's disk it writes nothing and
// fails with errno ENOSPC, refused empty and shortage (when given) saying
// how much was needed and free.
inline constexpr std::size_t kLongestCopiedPath = 4096;
CopyOutcome CopyFolderAt(const FolderHandle& from, const FolderHandle& to, std::string& refused,
                         const std::function<void(std::string_view)>& afterFile = {},
                         SpaceShortage* shortage = nullptr);

// As CopyFolderAt, for a copy that becomes the user's own (an example
// opened from an installed program, a project made from its template):
// each copied file is also writable by its owner, whatever the modes of
// the file it was copied from (an install that the user cannot write).
CopyOutcome CopyFolderForOwnerAt(const FolderHandle& from, const FolderHandle& to, std::string& refused);

// What OpenFolderHolding does with a folder on the way that is missing.
enum class MissingFolders {
    Refuse, // the walk stops there (ENOENT)
    Make,   // the folder is made (MakeChild), as for a file whose folders
            // another program removed and that the user writes again at
            // its place: only below root, never root itself
};

// The folder that holds file, reached from the folder root one component
// at a time (Open, then OpenChild or MakeChild): no link is followed below
// root, and a folder swapped for a link on the way is never entered. name
// receives file's last component. Invalid when file does not lie below
// root (see PathBelow; errno EXDEV) or a folder on the way is a link
// (ELOOP) or no folder (ENOTDIR), or is missing (ENOENT) and missing is
// Refuse. With Make, a component that is a link or a regular file is never
// replaced, so no folder is made outside root; root itself must be there.
FolderHandle OpenFolderHolding(const std::filesystem::path& root, const std::filesystem::path& file,
                               std::string& name, MissingFolders missing = MissingFolders::Refuse);

enum class FileReadOutcome { Read, Missing, NotRegular, Failed };

// Which file a status names (st_dev, st_ino): the file looked at before
// it is opened must be the file opened.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& status);
struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const
    {
        return std::hash<unsigned long long>()(identity.inode) ^ (std::hash<unsigned long long>()(identity.device) << 1);
    }
};

// The regular file name of folder opened for reading (a descriptor to
// close), never following a link: -1 otherwise, errno ELOOP for a link,
// EISDIR for a folder, ENODEV for a pipe, a socket or a device. The entry's
// kind is looked at first (fstatat, no link followed) and only a regular
// file is opened: opening a device can act on the hardware (a watchdog
// starts counting), and a pipe would wait for a writer. Something put in
// its place between the look and the open is refused after the open
// (KeepRegularFile), never waited on.
int OpenRegularFileAt(const FolderHandle& folder, std::string_view name);
// fd, opened with O_NONBLOCK, when it is still the regular file looked at
// (same identity; blocking again for its reads); otherwise it is closed and
// -1 returned, errno EISDIR for a folder and ENODEV for anything else,
// another regular file included. A negative fd is passed on.
int KeepRegularFile(int fd, const FileIdentity& looked);
// Reads the whole of the regular file fd (from OpenRegularFileAt or
// OpenContentFile; closed here) into bytes (emptied first). Its size
// (fstat) decides first: a file above limit is refused before a byte of
// it is read (Failed, errno EFBIG), and so is one that grows past it
// while read. Memory that cannot be had is Failed with errno ENOMEM,
// never thrown. A negative fd gives the outcome of the failed open by its
// errno: Missing for ENOENT, NotRegular for a link, a folder, a pipe or a
// device, a path outside the project or a folder on the way that is no
// folder (ELOOP, EISDIR, ENODEV, ENXIO, EXDEV, ENOTDIR), else Failed.
FileReadOutcome ReadOpenedFile(int fd, std::string& bytes, std::size_t limit = kLargestContentFile);
// Reads the whole regular file name of folder into bytes (ReadOpenedFile
// of OpenRegularFileAt): NotRegular for a link, a folder, a pipe or a
// device, which are never opened; Failed also for a file larger than limit.
FileReadOutcome ReadRegularFileAt(const FolderHandle& folder, std::string_view name, std::string& bytes,
                                  std::size_t limit = kLargestContentFile);

// Renames the entry from of folder to the name to of the same folder, never
// replacing an entry already called to (renameat2 RENAME_NOREPLACE).
bool RenameNoReplaceAt(const FolderHandle& folder, std::string_view from, std::string_view to);

// Copies the regular file name of from into to as a new file of the same
// name (none may be there), with its permission bits. False with errno
// saying why (ENOSPC: the target's disk is full); a partial copy goes.
bool CopyFileAt(const FolderHandle& from, std::string_view name, const FolderHandle& to);

// The one way every copy of a tree (the folder copies, the build's
// staging, backups and restores) writes a regular file. Within one copy, a
// file with more than one name (st_nlink > 1) is copied at the first of
// its names met, and each of its other names met afterwards becomes a hard
// link to that copy: the copy takes what the source takes on disk, as it
// keeps holes (and as CopyNeeds counts it, DiskSpace.h). Only a file this
// copy wrote is ever linked to, so a file whose other names lie outside
// the copied tree is copied, never linked outside. Where no link can be
// made (too many links, a file system without them) the bytes are copied.
class LinkedFileCopies {
public:
    // target: the folder the copy writes into.
    explicit LinkedFileCopies(const FolderHandle& target) : m_target(target) {}
    LinkedFileCopies(const LinkedFileCopies&) = delete;
    LinkedFileCopies& operator=(const LinkedFileCopies&) = delete;

    // As CopyFileAt (nothing may have name in to); to is the folder at
    // relative's parent below the target, relative the new file's path
    // below it.
    bool CopyFileAt(const FolderHandle& from, std::string_view name, const FolderHandle& to,
                    std::string_view relative);

private:
    struct FirstCopy {
        std::string relative; // below the target
        FileIdentity copy;
    };
    bool linkToFirstCopy(const FirstCopy& first, const FolderHandle& to, const std::string& name) const;

    const FolderHandle& m_target;
    std::unordered_map<FileIdentity, FirstCopy, FileIdentityHash> m_firstCopies;
};

// Copies the link name of from into to as the same link.
bool CopyLinkAt(const FolderHandle& from, std::string_view name, const FolderHandle& to);

// Deletes everything in folder, each entry by its name in the folder
// that holds it (unlinkat) and each sub-folder opened once as OpenChild
// does: a sub-folder replaced by a link while the walk runs is never
// entered, and what is deleted lies in the folders that were opened.
// Links are deleted as links. Folders without the owner's write and search
// bits get them first, so read-only content goes too. The folders below
// are emptied one level at a time: the sub-folders of a sub-folder are
// moved up into folder (named ".deleting." and six letters or digits)
// before it is removed, so any depth takes the same few descriptors and
// little memory, and no parent is ever reached through "..". afterDeleted,
// when given, is called with each deleted entry's path relative to folder
// at that moment. True when folder is empty at the end; what could not be
// deleted (no permission, no descriptor left, a writer adding entries
// meanwhile) is left and the walk goes on with the rest.
bool EmptyFolderAt(const FolderHandle& folder, const std::function<void(std::string_view)>& afterDeleted = {});

// Deletes the entry name of folder; a folder with everything in it
// (EmptyFolderAt). No link is followed.
bool DeleteEntryAt(const FolderHandle& folder, std::string_view name);

// A new folder in the system's temporary folder, "<prefix><process id>-"
// and six letters, that only this user can enter; deleted with all it
// holds when the object goes. Only this process writes into it. When it
// could not be made (not Valid), errno says why.
class PrivateFolder {
public:
    explicit PrivateFolder(std::string_view prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Valid() const { return m_handle.Valid(); }
    const std::filesystem::path& Path() const { return m_path; }
    const FolderHandle& Handle() const { return m_handle; }

    // Deletes the folders of that prefix that processes which have ended
    // left behind (killed while they worked).
    static void RemoveLeftovers(std::string_view prefix);

private:
    std::filesystem::path m_path;
    FolderHandle m_handle;
};

} // namespace support
