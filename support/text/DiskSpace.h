#pragma once

// The room a copy needs and the room its target's disk has. A copy of a
// project sums what its files take on disk before it writes anything, so
// one that would not fit stops at once, with nothing written, instead of
// filling the disk halfway and failing there (a backup that fails that
// way also takes the room the next one needs).
//
// A file counts what it holds on disk (st_blocks * 512), never more than
// its length: a sparse file of 3 GB with a few data regions counts those
// regions, as its copy keeps the holes (CopyDescriptorBytes).

#include "support/text/FolderHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace support {

// What a copy that does not fit needed and what its target's disk had.
struct SpaceShortage {
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
};

// The bytes a copy of the file of that status writes to disk.
std::uint64_t AllocatedBytesOf(const struct stat& status);

// The bytes the regular files below folder (at any depth, no link
// followed) take on disk, added to bytes; false when a folder cannot be
// listed on the way (the copy then meets it and says why).
bool AddAllocatedBytesBelow(const FolderHandle& folder, std::uint64_t& bytes);

// The free space a user without root's reserve may fill on the disk of
// the folder (f_bavail * f_frsize); false when the system cannot tell.
bool FreeBytesAt(const FolderHandle& folder, std::uint64_t& bytes);

// Who answers FreeBytesAt: fstatvfs, unless a test puts a disk of its own
// size in its place (an empty answer puts fstatvfs back). Returns the
// answer it replaces.
using FreeSpaceAnswer = std::function<bool(int folderDescriptor, std::uint64_t& bytes)>;
FreeSpaceAnswer ReplaceFreeSpaceAnswer(FreeSpaceAnswer answer);

// True when needed bytes fit in the free space of target's disk, and when
// the free space cannot be told (the copy then finds out as it writes);
// false with shortage filled when they do not fit.
bool HasRoomFor(std::uint64_t needed, const FolderHandle& target, SpaceShortage& shortage);

// As HasRoomFor, for a copy of everything below from into target.
bool HasRoomForCopy(const FolderHandle& from, const FolderHandle& target, SpaceShortage& shortage);

// "需要 <needed> MB，可用 <available> MB": what was needed rounded up, what
// was free rounded down, so the two never read as equal.
std::u16string SpaceNeededText(const SpaceShortage& shortage);
// "磁盘空间不足：" and SpaceNeededText, the cause a refused copy names.
std::u16string SpaceShortageText(const SpaceShortage& shortage);

} // namespace support
