#pragma once

// MD5 message digest (RFC 1321) of a whole file, as 32 upper-case
// hexadecimal digits. The API catalogue sends the text in its update query
// and the project tree compares it to skip unchanged sources, so its form
// is fixed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CMD5Checksum {
public:
    virtual ~CMD5Checksum() = default;

    // The digest of the file's bytes; empty when the file cannot be opened
    // or read to its end. Never throws.
    static std::u16string GetMD5(std::u16string_view path);
    // The digest of bytes already read (a project's file is read through
    // support/text/ProjectReader.h, never opened here by its path).
    static std::u16string OfBytes(std::string_view bytes);

private:
    CMD5Checksum() = default;

    void Update(const uint8_t* data, std::size_t length);
    void Transform(const uint8_t block[64]);
    std::u16string Final();

    uint8_t m_buffer[64] = {};
    uint32_t m_bitCount[2] = {0, 0}; // low word, high word
    uint32_t m_state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};
