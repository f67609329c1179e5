#pragma once

// The file side of DES::EncryptFile and DES::DecryptFile: engine-style
// UTF-16 paths turned into file-system paths, a source read with every
// read checked, and a destination that is written beside itself and only
// renamed into place when it is complete. The support library does not
// link the engine or the text helpers, so these stand alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// The UTF-8 file-system path of a UTF-16 path. Nothing for a path that no
// file can have: empty, holding U+0000, or holding a lone surrogate.
std::optional<std::string> desFilePath(std::u16string_view path);

// A file opened for reading, closed on destruction.
class DesSourceFile {
public:
    DesSourceFile() = default;
    ~DesSourceFile();
    DesSourceFile(const DesSourceFile&) = delete;
    DesSourceFile& operator=(const DesSourceFile&) = delete;

    bool open(const std::string& path);
    // The size from the file system; nothing when it cannot be had or the
    // file is not a regular file.
    std::optional<uint64_t> size() const;
    // True when the path names this very file (same device and inode),
    // however it is spelt or linked.
    bool isSameFileAs(const std::string& path) const;
    // Reads exactly count bytes at the current position; false on an error
    // or when the file ends first.
    bool readExactly(uint8_t* buffer, std::size_t count);
    // Reads exactly count bytes at offset without moving the position.
    bool readExactlyAt(uint8_t* buffer, std::size_t count, uint64_t offset) const;

private:
    int m_descriptor = -1;
};

// The new contents of a file, written to a temporary file in the same
// folder and renamed over the target by commit(). Until then the target is
// untouched; an uncommitted temporary file is removed on destruction.
class DesReplacingFile {
public:
    DesReplacingFile() = default;
    ~DesReplacingFile();
    DesReplacingFile(const DesReplacingFile&) = delete;
    DesReplacingFile& operator=(const DesReplacingFile&) = delete;

    bool create(const std::string& targetPath);
    bool write(const uint8_t* data, std::size_t count);
    // Flushes the data to disk, closes the file and renames it over the
    // target (which keeps its permission bits when it existed).
    bool commit();

private:
    void discard();

    int m_descriptor = -1;
    std::string m_targetPath;
    std::string m_temporaryPath;
};

} // namespace support
