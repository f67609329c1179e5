#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace support {

namespace {

constexpr std::size_t kUniqueLetters = 6; // what mkstemp puts in for "XXXXXX"
constexpr std::size_t kCipherDigits = 16; // DesReplacingFile's ".<name>.<16 hex digits>.tmp"
// A writer that finds every name taken this often is facing a planted
// folder, not bad luck.
constexpr int kTemporaryAttempts = 100;
constexpr mode_t kNewFileMode = 0644;

// Taken when the program starts: a temporary older than this cannot belong
// to a write of this program, and one of another instance is being written
// now, so newer than it. File times come from a coarser clock (and some
// file systems keep whole seconds), so a file written just after the start
// may carry a slightly earlier time: the margin keeps it.
constexpr time_t kFileTimeMargin = 2;
const time_t g_staleBefore = ::time(nullptr) - kFileTimeMargin;

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string uniqueLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::string letters;
    for (std::size_t i = 0; i < kUniqueLetters; ++i)
        letters.push_back(kLetters[source() % (sizeof kLetters - 1)]);
    return letters;
}

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The folder that holds file, opened as its path names it.
FolderHandle folderOf(const fs::path& file)
{
    return FolderHandle::OpenFollowing(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

} // namespace

std::string TemporaryNameOf(std::string_view name)
{
    return "." + std::string(name) + "." + uniqueLetters();
}

bool IsTemporaryNameOf(std::string_view name, std::string_view fileName)
{
    const std::size_t prefix = fileName.size() + 2;
    if (fileName.empty() || name.size() <= prefix || name[0] != '.' || name.substr(1, fileName.size()) != fileName ||
        name[prefix - 1] != '.')
        return false;
    const std::string_view unique = name.substr(prefix);
    if (unique.size() == kUniqueLetters)
        return std::all_of(unique.begin(), unique.end(), isLetterOrDigit);
    // The package cipher's writer: sixteen hexadecimal digits and ".tmp".
    if (unique.size() == kCipherDigits + 4 && unique.ends_with(".tmp"))
        return std::all_of(unique.begin(), unique.begin() + kCipherDigits,
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    // The form the build's copy to the build path used before: "part<pid>".
    if (unique.starts_with("part"))
        return allDigits(unique.substr(4));
    // The form the project file's writer used before: "tmp<pid>-<count>".
    if (!unique.starts_with("tmp"))
        return false;
    const std::string_view numbers = unique.substr(3);
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && allDigits(numbers.substr(0, dash)) && allDigits(numbers.substr(dash + 1));
}

int CreateTemporaryAt(const FolderHandle& folder, std::string_view name, std::string& temporaryName)
{
    temporaryName.clear();
    if (!folder.Valid() || !isPlainName(name))
        return -1;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string candidate = TemporaryNameOf(name);
        // O_EXCL: an entry already there, a link included, is never opened.
        const int descriptor = ::openat(folder.Descriptor(), candidate.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            temporaryName = candidate;
            return descriptor;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

int CreateTemporaryBeside(const fs::path& file, std::string& temporaryPath)
{
    temporaryPath.clear();
    std::string temporaryName;
    const int descriptor = CreateTemporaryAt(folderOf(file), file.filename().string(), temporaryName);
    if (descriptor >= 0)
        temporaryPath = (file.parent_path() / temporaryName).string();
    return descriptor;
}

bool ReplaceFileWholeAt(const FolderHandle& folder, std::string_view name, const WholeFileContent& content)
{
    std::string temporary;
    const int descriptor = CreateTemporaryAt(folder, name, temporary);
    if (descriptor < 0)
        return false;
    const std::string fileName(name);
    struct stat existing {};
    // Only a regular file at the name hands on its bits. A link in its
    // place, which the rename replaces, is not looked through: what it
    // points to may lie anywhere and is none of this file's business.
    const mode_t mode = ::fstatat(folder.Descriptor(), fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
                                S_ISREG(existing.st_mode)
                            ? existing.st_mode & 07777
                            : kNewFileMode;
    const bool written = ::fchmod(descriptor, mode) == 0 && content(descriptor) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed ||
        ::renameat(folder.Descriptor(), temporary.c_str(), folder.Descriptor(), fileName.c_str()) != 0) {
        const int error = errno; // why, for the caller's message
        ::unlinkat(folder.Descriptor(), temporary.c_str(), 0);
        errno = error;
        return false;
    }
    RemoveStaleTemporariesAt(folder, name);
    return true;
}

bool ReplaceFileWhole(const fs::path& file, std::string_view bytes)
{
    return ReplaceFileWholeAt(folderOf(file), file.filename().string(),
                              [bytes](int descriptor) { return WriteAllBytes(descriptor, bytes.data(), bytes.size()); });
}

bool InstallFileAt(const fs::path& source, const FolderHandle& folder, std::string_view name)
{
    const OwnedDescriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sourceStatus {};
    if (!in.valid() || ::fstat(in.get(), &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode))
        return false;
    return ReplaceFileWholeAt(folder, name, [&in](int descriptor) { return CopyDescriptorBytes(in.get(), descriptor); });
}

void RemoveStaleTemporariesAt(const FolderHandle& folder, std::string_view name)
{
    std::vector<FolderEntry> entries;
    if (!ListFolderAt(folder, entries))
        return;
    for (const FolderEntry& entry : entries) {
        if (entry.kind != EntryKind::File || !IsTemporaryNameOf(entry.name, name))
            continue;
        struct stat status {};
        if (::fstatat(folder.Descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_mtime < g_staleBefore)
            ::unlinkat(folder.Descriptor(), entry.name.c_str(), 0);
    }
}

void RemoveStaleTemporaries(const fs::path& file)
{
    RemoveStaleTemporariesAt(folderOf(file), file.filename().string());
}

} // namespace support
