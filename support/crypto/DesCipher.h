#pragma once

// The block cipher under DES. It uses the standard DES tables (IP, E, P,
// PC-1, PC-2, the S-boxes and the shift schedule) on its own bit order:
// bit i of a block or key is bit (i mod 8) of byte i / 8, least significant
// first, so 8 bytes read as one little-endian 64-bit number give the bit
// array directly. Every round ends with the exchange of the halves (there
// is no extra exchange before the final permutation), and an S-box value
// enters the round output least significant bit first. Packages and module
// heads are enciphered this way: the bit order is a file format, and the
// result differs from a standard DES library's.
//
// Everything here is computed per object; no state outlives a call.

#include <array>
#include <cstdint>

namespace support {

// The 16 round keys made from 8 key bytes.
class DesKeySchedule {
public:
    explicit DesKeySchedule(const uint8_t key[8]);

    // One DES pass over a block held as its little-endian 64-bit number.
    uint64_t encipher(uint64_t block) const;
    uint64_t decipher(uint64_t block) const;

private:
    std::array<uint64_t, 16> m_roundKeys{}; // 48 bits each
};

// The cipher of a key of any length: single DES from its first 8 bytes, or
// two-key triple DES (encipher, decipher, encipher) when it is longer than
// 8 bytes. Bytes 9 to 16 make the second schedule (missing ones are zero);
// bytes past the 16th are not used.
class DesBlockCipher {
public:
    DesBlockCipher(const uint8_t* key, int32_t keyLength);

    void encryptBlock(const uint8_t input[8], uint8_t output[8]) const;
    void decryptBlock(const uint8_t input[8], uint8_t output[8]) const;

private:
    DesBlockCipher(const std::array<uint8_t, 16>& key, bool triple);

    DesKeySchedule m_first;
    DesKeySchedule m_second;
    bool m_triple;
};

} // namespace support
