/*
 * Implements DES with lookup tables that are computed at compile time from the permutation tables.
 * Each permutation becomes one OR per input byte. The S-boxes are merged with P, and E becomes a
 * rotation of the right half. DesKeySchedule makes the 16 round keys with PC-1, the shift schedule
 * and PC-2. Its encipher and decipher run the same Feistel rounds in opposite directions between
 * IP and the final permutation. DesBlockCipher loads the little-endian block, runs one schedule,
 * or two in encipher-decipher-encipher order, and stores the result back.
 */
#include "support/crypto/DesCipher.h"

#include <algorithm>
#include <cstddef>

namespace support {
namespace {

// The DES tables. An entry n names bit n - 1 of the input bit array.
constexpr std::array<uint8_t, 64> kInitialPermutation = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::array<uint8_t, 64> kFinalPermutation = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// This table is read only by expansionIsSlidingWindows; roundFunction does the expansion with
// rotations instead.
constexpr std::array<uint8_t, 48> kExpansion = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// This table is folded into kSubstitutionLookup, so no round permutes its output separately.
constexpr std::array<uint8_t, 32> kRoundPermutation = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// No entry names bits 8, 16, …, 64 (indexes 7, 15, …, 63), which is why the top bit of each key
// byte has no effect.
constexpr std::array<uint8_t, 56> kKeyChoice1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The largest entry is 56, so the lookup built from this table needs only 7 input bytes.
constexpr std::array<uint8_t, 48> kKeyChoice2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so after round 16 each 28-bit half is back where it began.
constexpr std::array<uint8_t, 16> kKeyShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S1 to S8, each 4 rows of 16 columns.
constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// A bit permutation done a byte at a time: entry [b][v] holds the output
// bits that byte b of the input contributes when its value is v. Bit-by-bit
// permutation of every block would make the cipher several times slower.
template <std::size_t InputBytes>
using PermutationLookup = std::array<std::array<uint64_t, 256>, InputBytes>;

// For each output bit, every byte value that has the named input bit set gets that output bit in
// the row of its byte. For example, entry 58 at output bit 0 names input bit 57 (byte 7, bit 1),
// so every lookup[7][v] whose v has bit 1 set gets bit 0.
template <std::size_t InputBytes, std::size_t OutputBits>
constexpr PermutationLookup<InputBytes> makePermutationLookup(const std::array<uint8_t, OutputBits>& table)
{
    PermutationLookup<InputBytes> lookup{};
    for (std::size_t outputBit = 0; outputBit < OutputBits; ++outputBit) {
        // Table entries count from 1, as in the DES tables.
        const std::size_t inputBit = table[outputBit] - 1u;
        for (unsigned value = 0; value < 256; ++value) {
            if ((value >> (inputBit % 8)) & 1u)
                lookup[inputBit / 8][value] |= uint64_t{1} << outputBit;
        }
    }
    return lookup;
}

// A permutation costs InputBytes lookups and ORs. Input bits at or above 8 * InputBytes are
// ignored, so PC-2 reads only the 56 bits below bit 56.
template <std::size_t InputBytes>
constexpr uint64_t permute(const PermutationLookup<InputBytes>& lookup, uint64_t bits)
{
    uint64_t output = 0;
    for (std::size_t byte = 0; byte < InputBytes; ++byte)
        output |= lookup[byte][(bits >> (8 * byte)) & 0xFF];
    return output;
}

// The constexpr variables make these tables, 16 KiB each for 8 input bytes, at compile time.
constexpr auto kInitialLookup = makePermutationLookup<8>(kInitialPermutation);
constexpr auto kFinalLookup = makePermutationLookup<8>(kFinalPermutation);
constexpr auto kKeyChoice1Lookup = makePermutationLookup<8>(kKeyChoice1);
constexpr auto kKeyChoice2Lookup = makePermutationLookup<7>(kKeyChoice2);

// S-box g and the round permutation P in one step: entry [g][x] is P of the
// 32-bit word that holds S-box g's value for the 6-bit group x (bit k of x
// is the group's bit k) at bits 4g to 4g+3, least significant bit first.
constexpr auto kSubstitutionLookup = [] {
    std::array<std::array<uint32_t, 64>, 8> lookup{};
    for (unsigned box = 0; box < 8; ++box) {
        for (unsigned group = 0; group < 64; ++group) {
            const auto bit = [group](unsigned k) { return (group >> k) & 1u; };
            // Group bit k is E's output bit k for this box, so bits 0 and 5, the first and last,
            // select the row, and bits 1 to 4, first most significant, select the column. A group
            // of only bit 0 gives row 2, column 0.
            const unsigned row = 2 * bit(0) + bit(5);
            const unsigned column = 8 * bit(1) + 4 * bit(2) + 2 * bit(3) + bit(4);
            const uint32_t substituted = uint32_t{kSBoxes[box][16 * row + column]} << (4 * box);
            uint32_t permuted = 0;
            for (unsigned outputBit = 0; outputBit < 32; ++outputBit) {
                // Round permutation entries count from 1, so entry n picks bit n - 1 of the
                // substituted word.
                if ((substituted >> (kRoundPermutation[outputBit] - 1u)) & 1u)
                    permuted |= uint32_t{1} << outputBit;
            }
            lookup[box][group] = permuted;
        }
    }
    return lookup;
}();

constexpr uint32_t kLow28Bits = 0x0FFFFFFF;
constexpr uint32_t kLow32Bits = 0xFFFFFFFF;

// Rotates a 28-bit half of the key toward bit 0: bit j takes bit j + shift.
constexpr uint32_t rotateKeyHalf(uint32_t half, unsigned shift)
{
    // Bit 0 is the first DES bit here, so moving bits toward bit 0 is DES's left rotation. Only
    // bit 0 set with shift 1 gives bit 27.
    return ((half >> shift) | (half << (28 - shift))) & kLow28Bits;
}

// E gives S-box g the six bits 4g - 1 to 4g + 4 (mod 32) of its input, in
// order, so each group is a window of the rotated half and the expansion
// needs no table of its own.
constexpr bool expansionIsSlidingWindows()
{
    for (unsigned outputBit = 0; outputBit < kExpansion.size(); ++outputBit) {
        const unsigned box = outputBit / 6, k = outputBit % 6;
        // Box 0 must take bits 31, 0, 1, 2, 3, 4, which are entries 32, 1, 2, 3, 4, 5 of
        // kExpansion.
        if (kExpansion[outputBit] - 1u != (4 * box + 31 + k) % 32)
            return false;
    }
    return true;
}
// Changing kExpansion to anything that is not such windows stops the build, because roundFunction
// depends on this shape.
static_assert(expansionIsSlidingWindows());

constexpr uint32_t rotateRight(uint32_t value, unsigned shift)
{
    // The test keeps a 32-bit value from being shifted by 32, which C++ leaves undefined.
    return shift == 0 ? value : (value >> shift) | (value << (32 - shift));
}

uint32_t roundFunction(uint32_t half, uint64_t roundKey)
{
    uint32_t output = 0;
    for (unsigned box = 0; box < 8; ++box) {
        // Rotating right by 4b - 1 (mod 32) moves bit 4b - 1 to bit 0, so the low six bits are box
        // b's expansion window. Box 0 rotates by 31, which puts bit 31 at bit 0 and bits 0 to 4 at
        // bits 1 to 5.
        const uint32_t window = rotateRight(half, (4 * box + 31) % 32);
        // PC-2 output bits 6b to 6b + 5 are XORed with box b's window. The & 0x3F below discards
        // the higher key bits.
        const uint32_t keyBits = static_cast<uint32_t>(roundKey >> (6 * box));
        output |= kSubstitutionLookup[box][(window ^ keyBits) & 0x3F];
    }
    return output;
}

// bytes[0] ends up in the low byte, which is the little-endian reading the bit order needs.
uint64_t loadBlock(const uint8_t bytes[8])
{
    uint64_t block = 0;
    for (int i = 7; i >= 0; --i)
        block = (block << 8) | bytes[i];
    return block;
}

void storeBlock(uint64_t block, uint8_t bytes[8])
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(block >> (8 * i));
}

} // namespace

DesKeySchedule::DesKeySchedule(const uint8_t key[8])
{
    const uint64_t chosen = permute(kKeyChoice1Lookup, loadBlock(key));
    // PC-1 output bits 0 to 27 form the C half and bits 28 to 55 the D half.
    uint32_t left = static_cast<uint32_t>(chosen) & kLow28Bits;
    uint32_t right = static_cast<uint32_t>(chosen >> 28) & kLow28Bits;
    for (std::size_t round = 0; round < m_roundKeys.size(); ++round) {
        left = rotateKeyHalf(left, kKeyShifts[round]);
        right = rotateKeyHalf(right, kKeyShifts[round]);
        // The halves are joined back into 56 bits, C low, for the 7-byte PC-2 lookup.
        m_roundKeys[round] = permute(kKeyChoice2Lookup, left | (uint64_t{right} << 28));
    }
}

uint64_t DesKeySchedule::encipher(uint64_t block) const
{
    const uint64_t permuted = permute(kInitialLookup, block);
    uint32_t left = static_cast<uint32_t>(permuted & kLow32Bits);
    uint32_t right = static_cast<uint32_t>(permuted >> 32);
    for (uint64_t roundKey : m_roundKeys) {
        const uint32_t newRight = left ^ roundFunction(right, roundKey);
        left = right;
        right = newRight;
    }
    // The 64 bits are rebuilt as left low and right high, with no exchange of the halves before
    // the final permutation.
    return permute(kFinalLookup, left | (uint64_t{right} << 32));
}

uint64_t DesKeySchedule::decipher(uint64_t block) const
{
    const uint64_t permuted = permute(kInitialLookup, block);
    uint32_t left = static_cast<uint32_t>(permuted & kLow32Bits);
    uint32_t right = static_cast<uint32_t>(permuted >> 32);
    for (auto roundKey = m_roundKeys.rbegin(); roundKey != m_roundKeys.rend(); ++roundKey) {
        // Each step undoes one encipher round: from (L', R') = (R, L ^ f(R)), R' ^ f(L') gives
        // back L and L' gives back R. This holds only with the round keys in reverse order.
        const uint32_t newLeft = right ^ roundFunction(left, *roundKey);
        right = left;
        left = newLeft;
    }
    return permute(kFinalLookup, left | (uint64_t{right} << 32));
}

namespace {

std::array<uint8_t, 16> zeroFilledKey(const uint8_t* key, int32_t keyLength)
{
    std::array<uint8_t, 16> filled{};
    // A negative length copies nothing, and a length of 5 leaves bytes 5 to 15 zero. Only used
    // bytes are read from key.
    const auto used = static_cast<std::size_t>(std::clamp<int32_t>(keyLength, 0, 16));
    std::copy_n(key, used, filled.begin());
    return filled;
}

} // namespace

DesBlockCipher::DesBlockCipher(const uint8_t* key, int32_t keyLength)
    : DesBlockCipher(zeroFilledKey(key, keyLength), keyLength > 8)
{
}

DesBlockCipher::DesBlockCipher(const std::array<uint8_t, 16>& key, bool triple)
    : m_first(key.data()), m_second(key.data() + 8), m_triple(triple)
{
}

void DesBlockCipher::encryptBlock(const uint8_t input[8], uint8_t output[8]) const
{
    uint64_t block = m_first.encipher(loadBlock(input));
    if (m_triple)
        block = m_first.encipher(m_second.decipher(block));
    storeBlock(block, output);
}

void DesBlockCipher::decryptBlock(const uint8_t input[8], uint8_t output[8]) const
{
    uint64_t block = m_first.decipher(loadBlock(input));
    if (m_triple)
        block = m_first.decipher(m_second.encipher(block));
    storeBlock(block, output);
}

} // namespace support
