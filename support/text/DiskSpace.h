#pragma once

// The room a copy needs and the room its target's disk has. A copy of a
// project sums what its files will take on the target's disk before it
// writes anything, so one that would not fit stops at once, with nothing
// written, instead of filling the disk halfway and failing there (a backup
// that fails that way also takes the room the next one needs).
//
// What a copy takes is counted as the copy writes it (CopyNeeds): a file's
// data (st_blocks * 512, never more than its length: a sparse file's holes
// stay holes in its copy) rounded up to the target's block size, so 3,000
// files of 100 bytes count 3,000 blocks, not 300 KB; each folder as the
// target's disk will lay it out for the names it holds (FolderBytesOf: a
// folder of 3,000 names takes about 90 blocks of 1 KB, not one); a file
// with several names in the copy once (its other names become links
// to its copy, see LinkedFileCopies); and every file, folder and link one
// entry of the target's file table, which a disk with few of them (a small
// tmpfs) runs out of before it runs out of bytes.

#include "support/text/FolderHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace support {

// What a copy that does not fit needed and what its target's disk had:
// bytes, entries of its file table (files, folders and links), or both.
struct SpaceShortage {
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
    std::uint64_t neededEntries = 0;
    std::uint64_t availableEntries = 0;
    bool IsShort() const { return needed != 0 || neededEntries != 0; }
};

// What the disk of a folder has room for, as a user without root's
// reserve sees it.
struct DiskRoom {
    std::uint64_t freeBytes = 0;    // f_bavail * f_frsize
    std::uint64_t blockSize = 0;    // f_frsize (f_bsize when that is 0)
    std::uint64_t freeEntries = 0;  // f_favail
    bool countsEntries = false;     // false: the file system has no fixed file table (f_files 0)
};

// The system's answer for the disk of the folder descriptor (fstatvfs).
bool SystemDiskRoom(int folderDescriptor, DiskRoom& room);

// Who answers DiskRoomAt: fstatvfs, unless a test puts a disk of its own
// size in its place (an empty answer puts fstatvfs back). Returns the
// answer it replaces.
using FreeSpaceAnswer = std::function<bool(int folderDescriptor, DiskRoom& room)>;
FreeSpaceAnswer ReplaceFreeSpaceAnswer(FreeSpaceAnswer answer);

// The room on the disk of the folder; false when the system cannot tell.
bool DiskRoomAt(const FolderHandle& folder, DiskRoom& room);

// What a copy into one target folder will take on the target's disk,
// summed entry by entry before the copy writes. Asks the target's disk
// once, when made.
class CopyNeeds {
public:
    explicit CopyNeeds(const FolderHandle& target);

    // A regular file (counted once per st_dev and st_ino), a folder or a
    // link, by its status (lstat); anything else is never copied.
    void AddEntry(const struct stat& status);
    // A file of that many bytes that the copy writes besides what it
    // copies (a backup's note beside it).
    void AddFile(std::uint64_t bytes);
    // Every entry below folder, at any depth, no link followed, and what
    // each folder of the copy takes beyond its first block for the names
    // it will hold (folder's own copy included: the target folder); false
    // when a folder cannot be listed on the way (the copy then meets it
    // and says why).
    bool AddBelow(const FolderHandle& folder);

    std::uint64_t Bytes() const { return m_bytes; }
    std::uint64_t Entries() const { return m_entries; }
    // True when it fits, and when the target's room cannot be told (the
    // copy then finds out as it writes); false with shortage filled.
    bool Fits(SpaceShortage& shortage) const;

private:
    void addFolderGrowth(const std::vector<FolderEntry>& entries);

    DiskRoom m_room;
    bool m_roomKnown = false;
    std::uint64_t m_blockSize = 1;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_entries = 0;
    std::unordered_set<FileIdentity, FileIdentityHash> m_counted; // files of several names
};

// The bytes a folder made to hold these entries takes on a disk of that
// block size. Counted for the folders of ext2, ext3 and ext4, the disks a
// Linux user most often backs up to, as an upper bound that a copy into a
// new folder does not exceed; other file systems lay folders out more
// tightly or keep them apart from the bytes they report free. Never less
// than one block.
std::uint64_t FolderBytesOf(const std::vector<FolderEntry>& entries, std::uint64_t blockSize);

// The bytes the file of that status takes on a disk of that block size:
// its data, holes left out, rounded up to whole blocks.
std::uint64_t AllocatedBytesOf(const struct stat& status, std::uint64_t blockSize);

// True when everything below from fits on target's disk (and when that
// cannot be told); false with shortage filled when it does not.
bool HasRoomForCopy(const FolderHandle& from, const FolderHandle& target, SpaceShortage& shortage);

// "需要 <needed> MB，可用 <available> MB": what was needed rounded up, what
// was free rounded down, so the two never read as equal; for a file table
// that is full, "需要 <n> 个文件和文件夹，可用 <m> 个".
std::u16string SpaceNeededText(const SpaceShortage& shortage);
// "磁盘空间不足：" and SpaceNeededText, the cause a refused copy names.
std::u16string SpaceShortageText(const SpaceShortage& shortage);

} // namespace support
