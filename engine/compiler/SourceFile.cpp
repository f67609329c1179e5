#include "compiler/SourceFile.h"

#include <scrivcore/TString.h>

#include "support/text/ContentLimit.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The whole file as bytes; nothing when it cannot be opened, is no
// regular file, is larger than a project's file may be or a read fails
// part way. The kind is looked at before the open, so a pipe or a device
// named like a source is never opened (opening a device can act on the
// hardware); what is opened must be the file looked at. The size decides
// before a byte is read: a sparse file of gigabytes costs nothing.
std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    struct stat looked {};
    if (::stat(path.c_str(), &looked) != 0 || !S_ISREG(looked.st_mode))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != looked.st_dev ||
        status.st_ino != looked.st_ino || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) > support::kLargestContentFile) {
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // A file that grows while it is read stops at the same limit.
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > support::kLargestContentFile) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            ::close(fd);
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::u16string> sourcefile::readText(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return decodeText(*bytes);
}

std::u16string sourcefile::decodeText(std::string_view content)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark))
        content.remove_prefix(kByteOrderMark.size());

    // Engine text is NUL-terminated everywhere else, so a NUL in the file
    // ends the source here rather than somewhere later by accident. A zero
    // byte is U+0000 wherever it stands in UTF-8 (it never continues a
    // sequence), so the bytes are cut there before they are converted.
    if (const auto nul = content.find('\0'); nul != std::string_view::npos)
        content = content.substr(0, nul);
    return TString::fromUtf8(content);
}
