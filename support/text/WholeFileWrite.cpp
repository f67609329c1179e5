#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace support {

namespace {

constexpr std::size_t kUniqueLetters = 6; // what mkstemp puts in for "XXXXXX"
constexpr std::size_t kCipherDigits = 16; // DesReplacingFile's ".<name>.<16 hex digits>.tmp"

// Taken when the program starts: a temporary older than this cannot belong
// to a write of this program, and one of another instance is being written
// now, so newer than it. File times come from a coarser clock (and some
// file systems keep whole seconds), so a file written just after the start
// may carry a slightly earlier time: the margin keeps it.
constexpr std::chrono::seconds kFileTimeMargin{2};
const fs::file_time_type g_staleBefore = fs::file_time_type::clock::now() - kFileTimeMargin;

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool isLeftover(const fs::path& entry)
{
    struct stat status {};
    if (::lstat(entry.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(entry, error);
    return !error && changed < g_staleBefore;
}

} // namespace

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
    // The form the project file's writer used before: "tmp<pid>-<count>".
    if (!unique.starts_with("tmp"))
        return false;
    const std::string_view numbers = unique.substr(3);
    const std::size_t dash = numbers.find('-');
    const auto allDigits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && allDigits(numbers.substr(0, dash)) && allDigits(numbers.substr(dash + 1));
}

int CreateTemporaryBeside(const fs::path& file, std::string& temporaryPath)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    temporaryPath = (folder / ("." + file.filename().string() + "." + std::string(kUniqueLetters, 'X'))).string();
    // mkstemp opens with O_CREAT | O_EXCL: an entry already there, a link
    // included, is never opened.
    const int descriptor = ::mkstemp(temporaryPath.data());
    if (descriptor < 0)
        temporaryPath.clear();
    else
        ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return descriptor;
}

bool ReplaceFileWhole(const fs::path& file, std::string_view bytes)
{
    std::string temporary;
    const int descriptor = CreateTemporaryBeside(file, temporary);
    if (descriptor < 0)
        return false;
    struct stat existing {};
    // Only a regular file hands on its bits (a link in file's place, which
    // the rename replaces, may point to a folder or a device).
    const mode_t mode =
        ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : 0644;
    const bool written = ::fchmod(descriptor, mode) == 0 && writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    RemoveStaleTemporaries(file);
    return true;
}

void RemoveStaleTemporaries(const fs::path& file)
{
    const std::string fileName = file.filename().string();
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsTemporaryNameOf(it->path().filename().string(), fileName) && isLeftover(it->path()))
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers)
        ::unlink(leftover.c_str());
}

} // namespace support
