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

bool systemFreeBytes(int folderDescriptor, std::uint64_t& bytes)
{
    struct statvfs disk {};
    if (::fstatvfs(folderDescriptor, &disk) != 0)
        return false;
    bytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    return true;
}

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::u16string megabytes(std::uint64_t count)
{
    return FromUtf8(std::to_string(count)) + u" MB";
}

} // namespace

std::uint64_t AllocatedBytesOf(const struct stat& status)
{
    if (!S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_blocks <= 0)
        return 0;
    return std::min(static_cast<std::uint64_t>(status.st_blocks) * 512, static_cast<std::uint64_t>(status.st_size));
}

bool AddAllocatedBytesBelow(const FolderHandle& folder, std::uint64_t& bytes)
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
        if (entry.kind == EntryKind::File) {
            struct stat status {};
            if (::fstatat(at.Descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                bytes += AllocatedBytesOf(status);
        } else if (entry.kind == EntryKind::Folder) {
            Level child{at.OpenChild(entry.name), {}, 0};
            if (!child.folder.Valid() || !ListFolderAt(child.folder, child.entries))
                return false;
            levels.push_back(std::move(child));
        }
    }
    return true;
}

FreeSpaceAnswer ReplaceFreeSpaceAnswer(FreeSpaceAnswer answer)
{
    const std::lock_guard<std::mutex> lock(answerMutex());
    std::swap(replacedAnswer(), answer);
    return answer;
}

bool FreeBytesAt(const FolderHandle& folder, std::uint64_t& bytes)
{
    if (!folder.Valid())
        return false;
    FreeSpaceAnswer answer;
    {
        const std::lock_guard<std::mutex> lock(answerMutex());
        answer = replacedAnswer();
    }
    return answer ? answer(folder.Descriptor(), bytes) : systemFreeBytes(folder.Descriptor(), bytes);
}

bool HasRoomFor(std::uint64_t needed, const FolderHandle& target, SpaceShortage& shortage)
{
    std::uint64_t available = 0;
    if (!FreeBytesAt(target, available) || needed <= available)
        return true;
    shortage = {needed, available};
    return false;
}

bool HasRoomForCopy(const FolderHandle& from, const FolderHandle& target, SpaceShortage& shortage)
{
    std::uint64_t needed = 0;
    return !AddAllocatedBytesBelow(from, needed) || HasRoomFor(needed, target, shortage);
}

std::u16string SpaceNeededText(const SpaceShortage& shortage)
{
    const std::uint64_t needed = shortage.needed / kMegabyte + (shortage.needed % kMegabyte != 0 ? 1 : 0);
    return u"需要 " + megabytes(needed) + u"，可用 " + megabytes(shortage.available / kMegabyte);
}

std::u16string SpaceShortageText(const SpaceShortage& shortage)
{
    return u"磁盘空间不足：" + SpaceNeededText(shortage);
}

} // namespace support
