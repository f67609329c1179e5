/*
 * Enciphers one 16-byte block with AES-256: the constructor expands the 32-byte key into 60
 * round-key words once, and encryptBlock reads them as fifteen groups of four, one group per
 * AddRoundKey. The S-box is built at compile time from the GF(2^8) multiply, which also drives
 * MixColumns and the round constant. The two key expansions differ only in the word formed every
 * eighth step, chosen per object at construction.
 */
#include "compiler/Aes256.h"

#include <cstddef>

namespace scriv {
namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t multiply(uint8_t a, uint8_t b)
{
    // Shift-and-add: each set bit of b adds the current a, and a doubles with reduction. For
    // multiply(0x80, 2), the first pass adds nothing and a becomes (0x80 << 1) ^ 0x1B cut to 8
    // bits, 0x1B; the second pass adds it, giving 0x1B.
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

// The S-box from its definition: the multiplicative inverse (0 for 0)
// followed by the affine transformation. The inverses come from the
// powers of the generator 3: inverse(3^k) = 3^(255-k), which keeps the
// table cheap enough for every compiler's constant evaluation.
constexpr std::array<uint8_t, 256> kSBox = [] {
    std::array<uint8_t, 256> power{};
    std::array<uint8_t, 256> logarithm{};
    uint8_t value = 1;
    // 3 generates all 255 nonzero elements, so the loop fills power and logarithm for every
    // nonzero byte; logarithm[0] is never read.
    for (unsigned k = 0; k < 255; ++k) {
        power[k] = value;
        logarithm[value] = static_cast<uint8_t>(k);
        value = multiply(value, 3);
    }
    std::array<uint8_t, 256> box{};
    for (unsigned entry = 0; entry < 256; ++entry) {
        // The % 255 maps logarithm 0 back to index 0: entry 1 has k = 0, so its inverse is
        // power[0] = 1.
        const uint8_t inverse = entry == 0 ? 0 : power[(255 - logarithm[entry]) % 255];
        unsigned affine = 0x63 ^ inverse;
        // XORs in the inverse rotated left by 1 to 4 bits; for entry 0 only 0x63 remains, which
        // matches the assertion.
        for (unsigned shift = 1; shift <= 4; ++shift)
            affine ^= ((inverse << shift) | (inverse >> (8 - shift))) & 0xFF;
        box[entry] = static_cast<uint8_t>(affine);
    }
    return box;
}();
static_assert(kSBox[0x00] == 0x63 && kSBox[0x01] == 0x7C && kSBox[0x53] == 0xED && kSBox[0xFF] == 0x16,
              "AES S-box");

constexpr uint8_t byteOf(uint32_t word, int index)
{
    // Index 0 is the top byte, so byteOf(0x11223344, 1) is 0x22.
    return static_cast<uint8_t>(word >> (24 - 8 * index));
}

constexpr uint32_t wordOf(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8) | b3;
}

uint32_t substituteWord(uint32_t word)
{
    return wordOf(kSBox[byteOf(word, 0)], kSBox[byteOf(word, 1)], kSBox[byteOf(word, 2)], kSBox[byteOf(word, 3)]);
}

// The word that replaces SubWord(RotWord(word)) every 8th step.
uint32_t rotatedSubstitution(uint32_t word, Aes256::KeyExpansion expansion)
{
    // Both forms take S of bytes 1, 2 and 3 first; only the fourth differs, byte 0 for the
    // standard rotation and byte 1 for the variant.
    const uint8_t last = expansion == Aes256::KeyExpansion::Standard ? byteOf(word, 0) : byteOf(word, 1);
    return wordOf(kSBox[byteOf(word, 1)], kSBox[byteOf(word, 2)], kSBox[byteOf(word, 3)], kSBox[last]);
}

using State = std::array<uint8_t, Aes256::kBlockBytes>; // column by column: state[4 * column + row]

void addRoundKey(State& state, const uint32_t* roundWords)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row)
            state[4 * column + row] ^= byteOf(roundWords[column], row);
    }
}

void substituteBytes(State& state)
{
    for (uint8_t& value : state)
        value = kSBox[value];
}

// Row r moves r columns to the left.
void shiftRows(State& state)
{
    const State before = state;
    for (int column = 0; column < 4; ++column) {
        for (int row = 1; row < 4; ++row)
            state[4 * column + row] = before[4 * ((column + row) % 4) + row];
    }
}

void mixColumns(State& state)
{
    for (int column = 0; column < 4; ++column) {
        uint8_t* c = &state[4 * column];
        // The column is copied first because each output byte reads all four inputs.
        const uint8_t a0 = c[0], a1 = c[1], a2 = c[2], a3 = c[3];
        c[0] = multiply(a0, 2) ^ multiply(a1, 3) ^ a2 ^ a3;
        c[1] = a0 ^ multiply(a1, 2) ^ multiply(a2, 3) ^ a3;
        c[2] = a0 ^ a1 ^ multiply(a2, 2) ^ multiply(a3, 3);
        c[3] = multiply(a0, 3) ^ a1 ^ a2 ^ multiply(a3, 2);
    }
}

constexpr int kRounds = 14;
constexpr int kNk = 8;

} // namespace

Aes256::Aes256(const uint8_t key[kKeyBytes], KeyExpansion expansion)
{
    for (int i = 0; i < kNk; ++i)
        m_words[i] = wordOf(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    uint8_t roundConstant = 0x01;
    // Covers words 8 to 59; the round constant is applied at i = 8, 16, ..., 56, seven times,
    // doubling from 0x01 to 0x40.
    for (int i = kNk; i < kKeyWords; ++i) {
        uint32_t temp = m_words[i - 1];
        if (i % kNk == 0) {
            temp = rotatedSubstitution(temp, expansion) ^ (uint32_t{roundConstant} << 24);
            roundConstant = multiply(roundConstant, 2);
        } else if (i % kNk == 4) {
            temp = substituteWord(temp);
        }
        m_words[i] = m_words[i - kNk] ^ temp;
    }
}

void Aes256::encryptBlock(const uint8_t input[kBlockBytes], uint8_t output[kBlockBytes]) const
{
    State state;
    for (int i = 0; i < kBlockBytes; ++i)
        state[i] = input[i];
    addRoundKey(state, &m_words[0]);
    for (int round = 1; round <= kRounds; ++round) {
        substituteBytes(state);
        shiftRows(state);
        // The final round skips MixColumns; round 14 reads words 56 to 59, the last of the 60.
        if (round != kRounds)
            mixColumns(state);
        addRoundKey(state, &m_words[4 * round]);
    }
    for (int i = 0; i < kBlockBytes; ++i)
        output[i] = state[i];
}

} // namespace scriv
