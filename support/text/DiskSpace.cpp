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

} // namespace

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
