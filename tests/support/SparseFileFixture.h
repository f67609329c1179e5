#pragma once

// A sparse file of 3 GB that holds a few bytes (a downloaded project's
// archive stores such a file in a few bytes too), what a copy of it must
// be, the room a copied tree takes, a test's own answer for the free space of every disk, and small
// disks of its own (a tmpfs, and an ext4 disk whose folders grow with their names). Shared by
// the tests of every copy: the folder copies, staging, backups, restores.

#include "support/text/DiskSpace.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace supporttest {

inline constexpr off_t kSparseLength = off_t{3} << 30;
// The data regions of the sparse file: its start, a region in the middle
// (across a block's edge) and its last bytes.
inline const std::pair<off_t, std::string> kSparseData[] = {
    {0, "start of the file"},
    {(off_t{1} << 30) + 4090, "across a block edge"},
    {kSparseLength - 3, "end"},
};

// The bytes of the blocks that the regular files below `folder` take, a
// file of several names counted once.
inline std::uint64_t BytesOnDisk(const std::filesystem::path& folder)
{
    std::set<ino_t> counted;
    std::uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            counted.insert(status.st_ino).second)
            bytes += static_cast<std::uint64_t>(status.st_blocks) * 512;
    }
    return bytes;
}

// Makes the sparse file; false when it could not.
inline bool MakeSparseFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool made = ::ftruncate(fd, kSparseLength) == 0;
    for (const auto& [offset, bytes] : kSparseData)
        made = made && ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && made;
}

// What is wrong with a copy of the sparse file (empty: nothing): its
// length, its data, its holes, or holes written out.
inline std::string SparseCopyFault(const std::filesystem::path& copy)
{
    struct stat status {};
    if (::lstat(copy.c_str(), &status) != 0)
        return "no copy";
    if (status.st_size != kSparseLength)
        return "length " + std::to_string(status.st_size);
    if (static_cast<long long>(status.st_blocks) * 512 >= (1LL << 20))
        return "the holes were written out: " + std::to_string(status.st_blocks * 512) + " bytes";
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot be read";
    std::string fault;
    for (const auto& [offset, bytes] : kSparseData) {
        std::string read(bytes.size(), '?');
        if (::pread(fd, read.data(), read.size(), offset) != static_cast<ssize_t>(read.size()) || read != bytes)
            fault += "data differs at " + std::to_string(offset) + "; ";
    }
    std::string hole(64, '?');
    if (::pread(fd, hole.data(), hole.size(), off_t{2} << 30) != 64 || hole != std::string(64, '\0'))
        fault += "a hole does not read as zeros; ";
    ::close(fd);
    return fault;
}

// A test's own size for the free space of every disk, put back when it
// ends: a number of free bytes (the disk's block size and file table as the
// system tells them), or a whole disk of its own.
class FreeSpaceOf {
public:
    explicit FreeSpaceOf(std::uint64_t bytes)
        : m_previous(support::ReplaceFreeSpaceAnswer([bytes](int folder, support::DiskRoom& room) {
              if (!support::SystemDiskRoom(folder, room))
                  return false;
              room.freeBytes = bytes;
              return true;
          }))
    {
    }
    explicit FreeSpaceOf(const support::DiskRoom& disk)
        : m_previous(support::ReplaceFreeSpaceAnswer([disk](int, support::DiskRoom& room) {
              room = disk;
              return true;
          }))
    {
    }
    ~FreeSpaceOf() { support::ReplaceFreeSpaceAnswer(m_previous); }
    FreeSpaceOf(const FreeSpaceOf&) = delete;
    FreeSpaceOf& operator=(const FreeSpaceOf&) = delete;

private:
    support::FreeSpaceAnswer m_previous;
};

// A small disk of its own (a tmpfs with the mount options given, such as
// "size=64k" or "nr_inodes=20") mounted at folder, an existing folder,
// while it lives. Only root can mount: Mounted() tells whether the test
// has it or must skip.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, const std::string& options) : m_folder(folder)
    {
        m_mounted = ::geteuid() == 0 &&
                    std::system(("mount -t tmpfs -o " + options + " tmpfs '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            std::system(("umount '" + m_folder.string() + "'").c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
};

// A small ext4 disk of its own (a file system image beside folder, mounted
// through a loop device at folder, an existing folder) while it lives: its
// folders take blocks that grow with the names they hold, as on a user's
// disk, which a tmpfs does not show. Blocks of blockSize bytes, room for
// inodes files and folders, no journal and no reserve for root (root's
// writes may use the reserve, so it would blur what is free). Only root
// can mount: Mounted() tells whether the test has it or must skip.
class ExtDisk {
public:
    ExtDisk(const std::filesystem::path& folder, std::uint64_t kilobytes, unsigned blockSize, unsigned inodes)
        : m_folder(folder), m_image(folder.string() + ".img")
    {
        if (::geteuid() != 0)
            return;
        // O_EXCL: an image of that name that is there already is not ours.
        const int fd = ::open(m_image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        m_made = fd >= 0;
        const bool sized = m_made && ::ftruncate(fd, static_cast<off_t>(kilobytes * 1024)) == 0;
        if (m_made)
            ::close(fd);
        m_mounted = sized &&
                    std::system(("mkfs.ext4 -q -F -b " + std::to_string(blockSize) + " -N " + std::to_string(inodes) +
                                 " -m 0 -O ^has_journal '" + m_image.string() + "' >/dev/null 2>&1")
                                    .c_str()) == 0 &&
                    std::system(("mount -o loop '" + m_image.string() + "' '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ExtDisk()
    {
        if (m_mounted)
            std::system(("umount '" + m_folder.string() + "'").c_str());
        std::error_code error;
        if (m_made)
            std::filesystem::remove(m_image, error);
    }
    ExtDisk(const ExtDisk&) = delete;
    ExtDisk& operator=(const ExtDisk&) = delete;
    bool Mounted() const { return m_mounted; }

    // Takes the disk's room down to bytes free, as the system tells it,
    // with a file "filler" at its top; false when it could not.
    bool LeaveFree(std::uint64_t bytes) const
    {
        const int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool done = false;
        for (int step = 0; step < 8 && !done; ++step) {
            struct stat filler {};
            support::DiskRoom room;
            if (::fstat(fd, &filler) != 0 || !support::SystemDiskRoom(fd, room) || room.freeBytes < bytes)
                break;
            done = room.freeBytes == bytes;
            if (!done && ::posix_fallocate(fd, 0, filler.st_size + static_cast<off_t>(room.freeBytes - bytes)) != 0)
                break;
        }
        ::close(fd);
        return done;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_image;
    bool m_made = false;
    bool m_mounted = false;
};

} // namespace supporttest
