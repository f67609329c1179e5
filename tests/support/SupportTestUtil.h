#pragma once

// Helpers shared by the support library's tests: a temporary folder that
// cleans up after itself, byte-level file access, and UTF-8 views of UTF-16
// text for readable failure messages.

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace supporttest {

// A fresh folder under the system temp folder, removed with everything in
// it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumivaret-support-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~TemporaryFolder()
    {
        // A test that failed halfway may have left a folder in it without
        // write permission; its content could not go then.
        std::error_code error;
        const auto writable = [&error](const std::filesystem::path& folder) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         error);
        };
        writable(m_path);
        for (auto entry = std::filesystem::recursive_directory_iterator(m_path, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            if (entry->is_directory(error) && !entry->is_symlink(error))
                writable(entry->path());
        }
        error.clear();
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::u16string U16(const std::filesystem::path& path)
{
    return FromFileSystemPath(path);
}

inline std::string Utf8(std::u16string_view text)
{
    return support::ToUtf8(text);
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process's address space in bytes, as a memory limit (RLIMIT_AS) of a
// child process counts it; a child that cannot read it ends with code 2.
inline std::size_t VirtualMemoryBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
        std::_Exit(2);
    std::fclose(statm);
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A socket file at path, as a program listening there leaves it.
inline bool MakeSocketFile(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    const bool fits = text.size() < sizeof address.sun_path;
    text.copy(address.sun_path, fits ? text.size() : 0);
    const bool made = fits && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

} // namespace supporttest
