#include "support/text/DiskSpace.h"

#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/statvfs.h>
#include <vector>

namespace support {

namespace {

std::mutex& answerMutex()
{
    static std::mutex mutex;
    return mutex;
}

FreeSpaceAnswer& replacedAnswer()
{
    static FreeSpaceAnswer answer;
    return answer;
}

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::u16string megabytes(std::uint64_t count)
{
    return FromUtf8(std::to_string(count)) + u" MB";
}

std::u16string number(std::uint64_t count)
{
    return FromUtf8(std::to_string(count));
}

std::uint64_t roundUp(std::uint64_t bytes, std::uint64_t blockSize)
{
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

// How ext2, ext3 and ext4 lay out a folder. Each name is a record of 8
// bytes and the name, rounded up to 4 bytes; "." and ".." take 12 bytes
// each; a block of names may end in a 12-byte checksum tail. A folder
// whose names fit in one block is that block. A larger one is indexed: its
// first block holds the root of the index, the names go into leaf blocks,
// and a leaf that is full is split into two halves by the names' hashes.
// A copy only adds names, so every leaf stays at least half full, less
// the longest record (the half that was split off may stop one record
// short). The root points to (block - 32) / 8 leaves; more leaves than
// that take a level of index blocks, each pointing to (block - 16) / 8.
// These disks' blocks are 1 KB at least: smaller ones are counted as 1 KB.
constexpr std::uint64_t kSmallestFolderBlock = 1024;
constexpr std::uint64_t kFolderBlockTail = 12;
constexpr std::uint64_t kDotRecords = 24;

std::uint64_t nameRecordBytes(std::size_t nameLength)
{
    return roundUp(8 + nameLength, 4);
}

std::uint64_t divideRoundingUp(std::uint64_t count, std::uint64_t each)
{
    return (count + each - 1) / each;
}

} // namespace

std::uint64_t FolderBytesOf(const std::vector<FolderEntry>& entries, std::uint64_t blockSize)
{
    const std::uint64_t block = std::max(blockSize, kSmallestFolderBlock);
    const std::uint64_t usable = block - kFolderBlockTail;
    std::uint64_t names = 0;
    std::uint64_t longest = 0;
    for (const FolderEntry& entry : entries) {
        const std::uint64_t record = nameRecordBytes(entry.name.size());
        names += record;
        longest = std::max(longest, record);
    }
    if (kDotRecords + names <= usable)
        return block;
    const std::uint64_t leafFill = std::max(usable / 2 - std::min(usable / 2, longest), longest);
    const std::uint64_t leaves = divideRoundingUp(names, leafFill);
    std::uint64_t blocks = 1 + leaves;
    for (std::uint64_t level = leaves; level > (block - 32) / 8;) {
        level = divideRoundingUp(level, (block - 16) / 8);
        blocks += level;
    }
    return blocks * block;
}

bool SystemDiskRoom(int folderDescriptor, DiskRoom& room)
{
    struct statvfs disk {};
    if (::fstatvfs(folderDescriptor, &disk) != 0)
        return false;
    const std::uint64_t unit = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    room.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * unit;
    room.blockSize = unit;
    room.freeEntries = disk.f_favail;
    room.countsEntries = disk.f_files != 0;
    return true;
}

FreeSpaceAnswer ReplaceFreeSpaceAnswer(FreeSpaceAnswer answer)
{
    const std::lock_guard<std::mutex> lock(answerMutex());
    std::swap(replacedAnswer(), answer);
    return answer;
}

bool DiskRoomAt(const FolderHandle& folder, DiskRoom& room)
{
    if (!folder.Valid())
        return false;
    FreeSpaceAnswer answer;
    {
        const std::lock_guard<std::mutex> lock(answerMutex());
        answer = replacedAnswer();
    }
    return answer ? answer(folder.Descriptor(), room) : SystemDiskRoom(folder.Descriptor(), room);
}

std::uint64_t AllocatedBytesOf(const struct stat& status, std::uint64_t blockSize)
{
    if (!S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_blocks <= 0)
        return 0;
    const std::uint64_t data =
        std::min(static_cast<std::uint64_t>(status.st_blocks) * 512, static_cast<std::uint64_t>(status.st_size));
    return roundUp(data, std::max<std::uint64_t>(blockSize, 1));
}

CopyNeeds::CopyNeeds(const FolderHandle& target)
{
    m_roomKnown = DiskRoomAt(target, m_room);
    if (m_roomKnown && m_room.blockSize != 0)
        m_blockSize = m_room.blockSize;
}

void CopyNeeds::AddEntry(const struct stat& status)
{
    if (S_ISDIR(status.st_mode)) {
        m_bytes += m_blockSize;
        ++m_entries;
    } else if (S_ISLNK(status.st_mode)) {
        ++m_entries;
    } else if (S_ISREG(status.st_mode)) {
        // A file met again by another of its names is linked to its copy:
        // it takes nothing more.
        if (status.st_nlink > 1 && !m_counted.insert(IdentityOf(status)).second)
            return;
        m_bytes += AllocatedBytesOf(status, m_blockSize);
        ++m_entries;
    }
}

void CopyNeeds::AddFile(std::uint64_t bytes)
{
    m_bytes += roundUp(bytes, m_blockSize);
    ++m_entries;
}

void CopyNeeds::addFolderGrowth(const std::vector<FolderEntry>& entries)
{
    // The folder's first block is counted already: a sub-folder's by
    // AddEntry, and the target itself is there.
    const std::uint64_t folder = FolderBytesOf(entries, m_blockSize);
    m_bytes += folder - std::min(folder, m_blockSize);
}

bool CopyNeeds::AddBelow(const FolderHandle& folder)
{
    // A stack of the folders on the way down, each with its listing, as
    // the copies walk: no recursion and no path per level.
    struct Level {
        FolderHandle folder;
        std::vector<FolderEntry> entries;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({});
    if (!ListFolderAt(folder, levels.back().entries))
        return false;
    addFolderGrowth(levels.back().entries);
    while (!levels.empty()) {
        Level& level = levels.back();
        const FolderHandle& at = levels.size() == 1 ? folder : level.folder;
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const FolderEntry& entry = level.entries[level.next++];
        struct stat status {};
        if (entry.kind == EntryKind::Other ||
            ::fstatat(at.Descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        AddEntry(status);
        if (S_ISDIR(status.st_mode)) {
            Level child{at.OpenChild(entry.name), {}, 0};
            if (!child.folder.Valid() || !ListFolderAt(child.folder, child.entries))
                return false;
            addFolderGrowth(child.entries);
            levels.push_back(std::move(child));
        }
    }
    return true;
}

bool CopyNeeds::Fits(SpaceShortage& shortage) const
{
    if (!m_roomKnown)
        return true;
    const bool bytesFit = m_bytes <= m_room.freeBytes;
    const bool entriesFit = !m_room.countsEntries || m_entries <= m_room.freeEntries;
    if (bytesFit && entriesFit)
        return true;
    shortage = {};
    if (!bytesFit) {
        shortage.needed = m_bytes;
        shortage.available = m_room.freeBytes;
    }
    if (!entriesFit) {
        shortage.neededEntries = m_entries;
        shortage.availableEntries = m_room.freeEntries;
    }
    return false;
}

bool HasRoomForCopy(const FolderHandle& from, const FolderHandle& target, SpaceShortage& shortage)
{
    CopyNeeds needs(target);
    return !needs.AddBelow(from) || needs.Fits(shortage);
}

std::u16string SpaceNeededText(const SpaceShortage& shortage)
{
    std::u16string text;
    if (shortage.needed != 0 || shortage.neededEntries == 0) {
        const std::uint64_t needed = shortage.needed / kMegabyte + (shortage.needed % kMegabyte != 0 ? 1 : 0);
        text = u"需要 " + megabytes(needed) + u"，可用 " + megabytes(shortage.available / kMegabyte);
    }
    if (shortage.neededEntries != 0) {
        if (!text.empty())
            text += u"；";
        text += u"需要 " + number(shortage.neededEntries) + u" 个文件和文件夹，可用 " +
                number(shortage.availableEntries) + u" 个";
    }
    return text;
}

std::u16string SpaceShortageText(const SpaceShortage& shortage)
{
    return u"磁盘空间不足：" + SpaceNeededText(shortage);
}

} // namespace support
