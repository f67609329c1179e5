/*
 * Provides the file layer for DES file encipherment with POSIX descriptors. desFilePath turns
 * UTF-16 paths into UTF-8. DesSourceFile reads in full, retrying reads interrupted by a signal.
 * DesReplacingFile writes a new exclusive temporary file beside the link-resolved target, copies
 * the target's mode, and on commit() syncs, closes and renames it over the target. Its discard()
 * removes the temporary file on every failure path and in the destructor.
 */
#include "support/crypto/DesFileIo.h"

#include "support/text/LinkChain.h"
#include "support/text/Utf8Encode.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace support {
namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A name for the temporary file that no other writer picks by chance.
std::string randomSuffix()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        // Four draws of 16 bits each give 16 hex digits; the upper half of each draw is unused.
        uint32_t bits = source();
        for (int j = 0; j < 4; ++j, bits >>= 4)
            suffix.push_back(kDigits[bits & 0xF]);
    }
    return suffix;
}

} // namespace

std::optional<std::string> desFilePath(std::u16string_view path)
{
    if (path.empty())
        return std::nullopt;
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t code = path[i];
        // A NUL would cut the path short once it is passed on as a C string, so it is rejected
        // rather than silently shortened.
        if (code == 0 || isLowSurrogate(code))
            return std::nullopt;
        if (isHighSurrogate(code)) {
            if (i + 1 >= path.size() || !isLowSurrogate(path[i + 1]))
                return std::nullopt;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (path[++i] - 0xDC00);
        }
        appendCodePointUtf8(out, code);
    }
    return out;
}

DesSourceFile::~DesSourceFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool DesSourceFile::open(const std::string& path)
{
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_descriptor >= 0;
}

std::optional<uint64_t> DesSourceFile::size() const
{
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
        return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
}

bool DesSourceFile::isSameFileAs(const std::string& path) const
{
    struct stat mine {};
    struct stat other {};
    // A destination that does not exist yet cannot be stat'ed, so it counts as a different file.
    if (::fstat(m_descriptor, &mine) != 0 || ::stat(path.c_str(), &other) != 0)
        return false;
    return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool DesSourceFile::readExactly(uint8_t* buffer, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::read(m_descriptor, buffer, count);
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file before count bytes arrived, so a file that shrank while
        // being read fails here.
        if (got <= 0)
            return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool DesSourceFile::readExactlyAt(uint8_t* buffer, std::size_t count, uint64_t offset) const
{
    while (count > 0) {
        const ssize_t got = ::pread(m_descriptor, buffer, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

DesReplacingFile::~DesReplacingFile()
{
    discard();
}

bool DesReplacingFile::create(const std::string& requestedPath)
{
    // A link stays a link: the file it points to is rewritten.
    const std::string targetPath = FollowLinkChain(requestedPath);
    if (targetPath.empty())
        return false;
    // When there is no '/', rfind returns npos and adding 1 wraps to 0. "/a/b.lmv" gives the
    // prefix "/a/.b.lmv.".
    const std::size_t nameStart = targetPath.rfind('/') + 1; // 0 when there is no folder part
    const std::string prefix = targetPath.substr(0, nameStart) + "." + targetPath.substr(nameStart) + ".";
    // O_EXCL makes the create fail when the name exists. Only that error is retried, up to 16
    // names; any other error stops the loop.
    for (int attempt = 0; attempt < 16 && m_descriptor < 0; ++attempt) {
        m_temporaryPath = prefix + randomSuffix() + ".tmp";
        // 0666 lets the process's umask decide, as for any new file.
        m_descriptor = ::open(m_temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor < 0 && errno != EEXIST)
            break;
    }
    if (m_descriptor < 0) {
        m_temporaryPath.clear();
        return false;
    }
    m_targetPath = targetPath;
    struct stat existing {};
    // The target's mode is copied only when it is a regular file. A failed fchmod discards the
    // temporary file.
    if (::stat(targetPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(m_descriptor, existing.st_mode & 07777) != 0) {
        discard();
        return false;
    }
    return true;
}

bool DesReplacingFile::write(const uint8_t* data, std::size_t count)
{
    if (m_descriptor < 0)
        return false;
    while (count > 0) {
        const ssize_t written = ::write(m_descriptor, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DesReplacingFile::commit()
{
    if (m_descriptor < 0)
        return false;
    // Syncing before the rename keeps the target from being replaced by a file whose data is not
    // yet on disk. Close errors count as failure too.
    const bool synced = ::fsync(m_descriptor) == 0;
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    // rename replaces the target in one step, and the temporary file sits in the same folder, so
    // both are on one file system.
    if (!synced || !closed || std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) != 0) {
        discard();
        return false;
    }
    // After the rename the temporary name no longer exists, so clearing it stops the destructor
    // from unlinking whatever file later takes that name.
    m_temporaryPath.clear();
    return true;
}

void DesReplacingFile::discard()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporaryPath.empty()) {
        ::unlink(m_temporaryPath.c_str());
        m_temporaryPath.clear();
    }
}

} // namespace support
