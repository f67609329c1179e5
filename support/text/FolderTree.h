#pragma once

// Copying and deleting whole folder trees (backups and their restore).
// Neither follows symbolic links: a link is copied as a link and deleted as
// a link, never walked into, and a link already in the destination is
// replaced, never written through. Below the two folders the caller names,
// every entry is reached through its folder's descriptor (FolderHandle), so
// a sub-folder swapped for a link during the copy is never entered. The
// copy walks any depth without recursion and without putting paths
// together: it holds two descriptors and one listing per level, so its
// memory grows only linearly with the depth, by little per level, and a
// tree deeper than the descriptors allow fails the copy cleanly.

#include "support/text/DiskSpace.h"
#include "support/text/FolderHandle.h"

#include <functional>
#include <string>
#include <string_view>

// Where a copy stopped and why.
struct FolderCopyStop {
    std::string entry; // relative to the source; empty: the source itself
    int error = 0;     // errno; ENODEV for a pipe, a socket or a device (never opened)
    support::SpaceShortage shortage; // IsShort(): it would not fit, nothing was written
};

// The cause a row or a box gives for a copy that stopped, in one wording
// for every copy (backups, restores, the build's staging): the shortage
// ("磁盘空间不足：需要 … MB，可用 … MB") when it would not fit and nothing
// was written, else the entry below source that it stopped at and why
// ("<file>：没有权限，未能复制", "<file>：不是普通文件（管道或设备），未读取",
// "<file>：磁盘空间不足，未能复制" for a disk that filled up meanwhile).
std::u16string CopyStopCause(std::u16string_view source, const FolderCopyStop& stop);
// Why a copy stopped at an entry, by its errno (the part after "：").
std::u16string CopyErrorText(int error);

// Copies the files and sub-folders of source into destination, which must
// exist; existing files are replaced (a new file takes the name, so a link
// or a hard link there never carries the write elsewhere) and existing real
// sub-folders reused. Only regular files, folders and links are copied: a
// pipe or a device stops the copy unopened.
// Stops and returns false at the first entry that cannot be copied, when a
// folder cannot be listed or a sub-folder cannot be created; what was copied
// before stays. Refuses (false, nothing copied) a destination that is the
// source itself or lies inside it. cancelled, when given, is asked before
// each entry: when it answers true the copy stops there (false), so a
// long copy can end promptly; no file is left half-copied by it.
// Before anything is written the copy sums what it will write (DiskSpace.h):
// when that does not fit on the destination's disk nothing is written and
// the copy fails with errno ENOSPC. A sparse file's holes stay holes in
// its copy, and a file with several names in source is copied once, its
// other names linked to that copy (support::LinkedFileCopies). stop, when
// given, receives where a copy that fails stopped.
bool CopyFolder(std::u16string_view source, std::u16string_view destination,
                const std::function<bool()>& cancelled = {}, FolderCopyStop* stop = nullptr);

// As CopyFolder, between two folders already opened (no check that one
// lies inside the other: the caller's folders are apart).
bool CopyFolderTreeAt(const support::FolderHandle& source, const support::FolderHandle& destination,
                      FolderCopyStop* stop = nullptr);

// As CopyFolder, but each file becomes a hard link to the source's file
// where the file system allows one (a copy otherwise): a cheap base that a
// later CopyFolder into the destination updates without touching source.
// Takes no room to speak of, so it checks none.
bool CloneFolder(std::u16string_view source, std::u16string_view destination,
                 const std::function<bool()>& cancelled = {}, FolderCopyStop* stop = nullptr);

// Deletes the folder with everything in it. Only folders that lie strictly
// inside allowedRoot (the IDE passes its program folder) are touched,
// compared on their canonical paths component by component; with an empty
// allowedRoot nothing is. True when the folder itself was removed; false when it
// is missing, is a link, lies outside, or could not be emptied and removed
// (what was deleted before stays deleted).
bool DeleteFolder(std::u16string_view folder, std::u16string_view allowedRoot);

// True when path lies strictly inside root, both resolved to their real
// paths (every link followed) and compared component by component:
// /a/b2 is not inside /a/b. False when either cannot be resolved.
bool LiesInsideFolder(std::u16string_view path, std::u16string_view root);
