// DES: the block cipher against a bit-per-byte reference that is checked on
// published DES vectors, known answers, the key rules, and the enciphered
// file layout with its failure paths.

#include "support/crypto/Des.h"

#include "../TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Block = std::array<uint8_t, 8>;

// Reads the first sixteen hex digits, two per byte, into byte 0 upward: "0123456789ABCDEF" gives
// 0x01, 0x23, ... 0xEF. The text must hold at least sixteen characters. std::stoul throws
// std::invalid_argument on a pair that starts with no hex digit, which ends the test with an
// uncaught exception.
Block blockFromHex(const char* hex)
{
    Block block{};
    for (std::size_t i = 0; i < 8; ++i)
        block[i] = static_cast<uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return block;
}

// Takes pairs while two digits remain, so any even length works and an odd trailing digit is
// dropped: "0A1" gives the single byte 0x0A. An empty text gives an empty vector, which reaches
// the cipher as a zero-length key.
std::vector<uint8_t> bytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// EncryptBlock gets the vector's own length, so short and long keys reach the cipher exactly as
// built. A false return is recorded as a test failure, but the function still returns, handing
// back the zeroed output if nothing was written.
Block encrypt(const std::vector<uint8_t>& key, const Block& input)
{
    Block output{};
    EXPECT_TRUE(DES::EncryptBlock(key.data(), input.data(), static_cast<int32_t>(key.size()), output.data()));
    return output;
}

// The inverse of encrypt, with the same key handling; a round trip through both must give the
// input back.
Block decrypt(const std::vector<uint8_t>& key, const Block& input)
{
    Block output{};
    EXPECT_TRUE(DES::DecryptBlock(key.data(), input.data(), static_cast<int32_t>(key.size()), output.data()));
    return output;
}

// Copies the characters without the terminating zero, so "abc" is a 3-byte key and the cipher's
// own zero fill is what gets tested.
std::vector<uint8_t> asciiKey(const char* text)
{
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// ---------------------------------------------------------------------------
// A plain DES written straight from FIPS 46-3, one byte per bit, with three
// switches for the points where this system's cipher departs from it.

struct DesForm {
    bool lsbFirstBits;       // bit i is bit (i mod 8) of byte i/8, least significant first
    bool lsbFirstSBoxOutput; // an S-box value enters the round output least significant bit first
    bool swapBeforeFinal;    // the standard's exchange of L16 and R16 before IP^-1
};
// The textbook form: the first bit is the most significant bit of byte 0, S-box values enter most
// significant bit first, and L16 and R16 are exchanged before IP^-1. The published vectors check
// this form.
constexpr DesForm kStandardDes{false, false, true};
// All three switches differ from kStandardDes; the random comparison with EncryptBlock shows that
// these three changes together account for the whole difference.
constexpr DesForm kThisSystemsDes{true, true, false};

// Every table holds 1-based bit positions as the standard prints them; permuted subtracts one when
// reading them.
constexpr int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22,
                         14, 6,  64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                         27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr int kIpInverse[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31,
                                38, 6,  46, 14, 54, 22, 62, 30, 37, 5,  45, 13, 53, 21, 61, 29,
                                36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11, 51, 19, 59, 27,
                                34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
constexpr int kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                        12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                        22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// PC-1 names 56 positions and leaves out 8, 16, ... 64. In the least-significant-first order those
// are bit 7 of each key byte, which is why KeyRules can flip every top bit without changing the
// output.
constexpr int kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                          35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                          46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr int kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after round 16 each 28-bit half is back at its starting rotation.
constexpr int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Indexed [box][row][column]: the row comes from the outer two of the six input bits, the column
// from the inner four.
constexpr int kS[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

using Bits = std::vector<uint8_t>;

// Bit i comes from byte i / 8. Most significant first, i = 0 is bit 7 of byte 0; least significant
// first it is bit 0. For the byte 0x80 the first form gives 1,0,0,0,0,0,0,0 and the second
// 0,0,0,0,0,0,0,1.
Bits toBits(const Block& bytes, bool lsbFirst)
{
    Bits bits(64);
    for (int i = 0; i < 64; ++i)
        bits[i] = (bytes[i / 8] >> (lsbFirst ? i % 8 : 7 - i % 8)) & 1;
    return bits;
}

// The exact inverse of toBits for the same flag; the block starts zeroed, so OR-ing each bit into
// place is enough.
Block fromBits(const Bits& bits, bool lsbFirst)
{
    Block bytes{};
    for (int i = 0; i < 64; ++i)
        bytes[i / 8] |= static_cast<uint8_t>(bits[i] << (lsbFirst ? i % 8 : 7 - i % 8));
    return bytes;
}

// The result has as many bits as the table has entries, so one helper serves PC-1 (64 to 56), PC-2
// (56 to 48), E (32 to 48) and P (32 to 32). Every entry must lie between 1 and bits.size().
template <std::size_t N>
Bits permuted(const Bits& bits, const int (&table)[N])
{
    Bits out(N);
    for (std::size_t i = 0; i < N; ++i)
        out[i] = bits[table[i] - 1];
    return out;
}

// Encrypts only: the whole key schedule is built first, then sixteen rounds use it in order.
// Decryption is covered by the DecryptBlock round trips instead.
Block referenceDes(const Block& key, const Block& input, const DesForm& form)
{
    const Bits chosen = permuted(toBits(key, form.lsbFirstBits), kPc1);
    Bits c(chosen.begin(), chosen.begin() + 28), d(chosen.begin() + 28, chosen.end());
    std::vector<Bits> roundKeys;
    // std::rotate with begin + shift moves the first shift bits to the end, a left rotation. The
    // rotations build on each other, so round n's key uses the sum of the first n shifts.
    for (int shift : kShifts) {
        std::rotate(c.begin(), c.begin() + shift, c.end());
        std::rotate(d.begin(), d.begin() + shift, d.end());
        Bits cd = c;
        cd.insert(cd.end(), d.begin(), d.end());
        roundKeys.push_back(permuted(cd, kPc2));
    }
    // The block goes through IP and is split into L0, the first 32 bits, and R0.
    const Bits start = permuted(toBits(input, form.lsbFirstBits), kIp);
    Bits left(start.begin(), start.begin() + 32), right(start.begin() + 32, start.end());
    for (const Bits& roundKey : roundKeys) {
        const Bits expanded = permuted(right, kE);
        Bits substituted;
        for (int box = 0; box < 8; ++box) {
            int b[6];
            // XOR of the expanded right half with this round's key, six bits per S-box.
            for (int k = 0; k < 6; ++k)
                b[k] = expanded[6 * box + k] ^ roundKey[6 * box + k];
            // For the bits 1,0,1,1,0,1 the row is 2*1+1 = 3 and the column 8*0+4*1+2*1+0 = 6, so
            // box 0 gives kS[0][3][6] = 1.
            const int value = kS[box][2 * b[0] + b[5]][8 * b[1] + 4 * b[2] + 2 * b[3] + b[4]];
            // With the least-significant-first switch the value 1 becomes the bits 1,0,0,0; in the
            // standard order it becomes 0,0,0,1.
            for (int k = 0; k < 4; ++k)
                substituted.push_back((value >> (form.lsbFirstSBoxOutput ? k : 3 - k)) & 1);
        }
        const Bits f = permuted(substituted, kP);
        Bits newRight(32);
        // Feistel step: the new right half is L XOR f(R, K), and the old right half becomes the
        // new left half.
        for (int k = 0; k < 32; ++k)
            newRight[k] = left[k] ^ f[k];
        left = right;
        right = newRight;
    }
    // The standard joins R16 then L16 before IP^-1; with swapBeforeFinal false the halves stay as
    // the last round left them, L16 then R16.
    Bits joined = form.swapBeforeFinal ? right : left;
    const Bits& second = form.swapBeforeFinal ? left : right;
    joined.insert(joined.end(), second.begin(), second.end());
    return fromBits(permuted(joined, kIpInverse), form.lsbFirstBits);
}

// Key, plaintext and ciphertext, each exactly sixteen hex digits as blockFromHex needs.
struct PublishedVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 81's example, the NBS validation sets and two classic worked examples.
constexpr PublishedVector kPublishedVectors[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
    {"07A1133E4A0B2686", "0248D43806F67172", "868EBB51CAB4599A"},
    {"3849674C2602319E", "51454B582DDF440A", "7178876E01F19B2A"},
};

// Checks the reference against outside answers, so the later comparisons with EncryptBlock rest on
// a verified DES rather than on the reference alone.
TEST(DesTables, ReferenceReproducesPublishedDesVectors)
{
    for (const PublishedVector& vector : kPublishedVectors) {
        EXPECT_EQ(referenceDes(blockFromHex(vector.key), blockFromHex(vector.plain), kStandardDes),
                  blockFromHex(vector.cipher))
            << vector.key << " " << vector.plain;
    }
}

TEST(DesTables, EncryptBlockIsTheReferenceInThisSystemsBitOrder)
{
    // A fixed seed keeps the 300 random keys and blocks the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(46);
    std::vector<std::pair<Block, Block>> cases;
    for (const PublishedVector& vector : kPublishedVectors)
        cases.emplace_back(blockFromHex(vector.key), blockFromHex(vector.plain));
    for (int i = 0; i < 300; ++i) {
        Block key{}, plain{};
        for (std::size_t k = 0; k < 8; ++k) {
            key[k] = static_cast<uint8_t>(random());
            plain[k] = static_cast<uint8_t>(random());
        }
        cases.emplace_back(key, plain);
    }
    // ASSERT stops at the first mismatch so one fault does not flood the log; each case also
    // checks that DecryptBlock restores the plaintext.
    for (const auto& [key, plain] : cases) {
        const std::vector<uint8_t> keyBytes(key.begin(), key.end());
        const Block cipher = encrypt(keyBytes, plain);
        ASSERT_EQ(cipher, referenceDes(key, plain, kThisSystemsDes));
        ASSERT_EQ(decrypt(keyBytes, cipher), plain);
    }
}

TEST(DesTables, OutputDiffersFromStandardDesEvenWithBitsReversed)
{
    // Mirrors the bit order inside every byte: bit 0 trades places with bit 7, bit 1 with bit 6,
    // and so on.
    const auto reversed = [](Block block) {
        for (uint8_t& byte : block) {
            uint8_t mirrored = 0;
            for (int k = 0; k < 8; ++k)
                mirrored |= static_cast<uint8_t>(((byte >> k) & 1) << (7 - k));
            byte = mirrored;
        }
        return block;
    };
    const Block key = blockFromHex("133457799BBCDFF1");
    const Block plain = blockFromHex("0123456789ABCDEF");
    const Block standard = blockFromHex("85E813540F0AB405");
    const std::vector<uint8_t> keyBytes(key.begin(), key.end());
    // Rules out the idea that only the bit order differs: neither the plain standard answer nor
    // the standard run on mirrored key, plaintext and result matches.
    EXPECT_NE(encrypt(keyBytes, plain), standard);
    const std::vector<uint8_t> reversedKey = [&] {
        const Block k = reversed(key);
        return std::vector<uint8_t>(k.begin(), k.end());
    }();
    EXPECT_NE(encrypt(reversedKey, reversed(plain)), reversed(standard));
}

// ---------------------------------------------------------------------------
// Known answers from an independent implementation of this cipher.

struct KnownAnswer {
    const char* keyHex;
    const char* plain;
    const char* cipher;
};

TEST(DesBlock, KnownAnswers)
{
    // Key lengths 8, 3, 15 and 16 cover single DES, the zero fill and both triple forms.
    const KnownAnswer answers[] = {
        {"3132333435363738", "4142434445464748", "A3BA92B8B43CA1CE"},                 // "12345678", "ABCDEFGH"
        {"133457799BBCDFF1", "0123456789ABCDEF", "D172A2135BDCCB97"},                 // single DES
        {"6B3379", "0000000000000000", "02B60DEA81A9D34B"},                           // short key, zero-filled
        {"567137236D5A3270214C7239784B34", "6D6F64756C657321", "E9B0DBA716E21402"},   // 15 bytes: triple
        {"30313233343536373839616263646566", "FFFFFFFFFFFFFFFF", "6F5CF8C9B500EDFC"}, // 16 bytes: triple
    };
    for (const KnownAnswer& answer : answers) {
        const std::vector<uint8_t> key = bytesFromHex(answer.keyHex);
        // Each answer is checked in both directions; the key's hex is printed to tell the failing
        // row.
        EXPECT_EQ(encrypt(key, blockFromHex(answer.plain)), blockFromHex(answer.cipher)) << answer.keyHex;
        EXPECT_EQ(decrypt(key, blockFromHex(answer.cipher)), blockFromHex(answer.plain)) << answer.keyHex;
    }
}

TEST(DesBlock, FifteenCharacterKeyIsEncipherDecipherEncipherWithItsTwoHalves)
{
    // 15 characters: the first 8 make one key, the other 7 plus a zero byte the second.
    const std::vector<uint8_t> key = asciiKey("Vq7#mZ2p!Lr9xK4");
    const std::vector<uint8_t> first(key.begin(), key.begin() + 8);
    std::vector<uint8_t> second(key.begin() + 8, key.end());
    second.push_back(0); // characters 9 to 15 and one zero byte
    ASSERT_EQ(second.size(), 8u);
    std::vector<uint8_t> wrongSecond = second;
    // Only the padding byte changes, so the inequality below shows the zero fill really is the
    // eighth byte of the second key rather than a byte that is ignored.
    wrongSecond.back() = 'Z';

    const Block plain = blockFromHex("6D6F64756C657321");
    // Encipher with the first key, decipher with the second, encipher with the first again.
    const Block expected = encrypt(first, decrypt(second, encrypt(first, plain)));
    EXPECT_EQ(encrypt(key, plain), expected);
    EXPECT_NE(encrypt(first, decrypt(wrongSecond, encrypt(first, plain))), expected);
    // Deciphering undoes that in reverse: decipher with the first, encipher with the second,
    // decipher with the first.
    EXPECT_EQ(decrypt(key, expected), decrypt(first, encrypt(second, decrypt(first, expected))));
}

TEST(DesBlock, KeyRules)
{
    const Block plain = blockFromHex("0123456789ABCDEF");
    const std::vector<uint8_t> eight = asciiKey("Lumi2024");

    // A 16-byte key made of the same 8 bytes twice is single DES.
    std::vector<uint8_t> doubled = eight;
    doubled.insert(doubled.end(), eight.begin(), eight.end());
    // With both halves equal the decipher step undoes the first encipher, leaving one encipher
    // with that key.
    EXPECT_EQ(encrypt(doubled, plain), encrypt(eight, plain));

    // The top bit of every key byte is left out by PC-1.
    std::vector<uint8_t> topBits = doubled;
    // XOR with 0x80 flips only the top bit of every byte, the bit PC-1 leaves out.
    for (uint8_t& byte : topBits)
        byte ^= 0x80;
    EXPECT_EQ(encrypt(topBits, plain), encrypt(doubled, plain));

    // Bytes past the 16th are not used.
    const std::vector<uint8_t> sixteen = asciiKey("0123456789abcdef");
    std::vector<uint8_t> longer = sixteen;
    // Ten extra bytes after the sixteenth; the output must stay the same.
    for (char extra : std::string("ghijklmnop"))
        longer.push_back(static_cast<uint8_t>(extra));
    EXPECT_EQ(encrypt(longer, plain), encrypt(sixteen, plain));
    // Guards the previous check: the second half of a 16-byte key must count, or sixteen bytes
    // would act like their first eight.
    EXPECT_NE(encrypt(sixteen, plain), encrypt(asciiKey("01234567"), plain));

    // A short key is zero-filled; a negative length is an empty key.
    std::vector<uint8_t> padded = asciiKey("abc");
    // resize pads with zeros to 8 bytes, the fill the cipher applies to a 3-byte key.
    padded.resize(8, 0);
    EXPECT_EQ(encrypt(asciiKey("abc"), plain), encrypt(padded, plain));
    Block negative{}, empty{};
    // Both calls succeed, and the key bytes behind the pointer do not affect the result: a
    // negative length gives the same block as length 0, which matches an all-zero 8-byte key.
    ASSERT_TRUE(DES::EncryptBlock(eight.data(), plain.data(), -5, negative.data()));
    ASSERT_TRUE(DES::EncryptBlock(eight.data(), plain.data(), 0, empty.data()));
    EXPECT_EQ(negative, empty);
    EXPECT_EQ(empty, encrypt(std::vector<uint8_t>(8, 0), plain));
}

TEST(DesBlock, NullArgumentsWriteNothing)
{
    const Block key = blockFromHex("133457799BBCDFF1");
    const Block plain = blockFromHex("0123456789ABCDEF");
    // 0x5A is written first so any write by a refused call would show in the final comparison.
    Block output{};
    output.fill(0x5A);
    const Block untouched = output;
    // Each pointer argument is null in turn, and every call must return false.
    EXPECT_FALSE(DES::EncryptBlock(nullptr, plain.data(), 8, output.data()));
    EXPECT_FALSE(DES::EncryptBlock(key.data(), nullptr, 8, output.data()));
    EXPECT_FALSE(DES::EncryptBlock(key.data(), plain.data(), 8, nullptr));
    EXPECT_FALSE(DES::DecryptBlock(nullptr, plain.data(), 8, output.data()));
    EXPECT_FALSE(DES::DecryptBlock(key.data(), nullptr, 8, output.data()));
    EXPECT_EQ(output, untouched);
}

// ---------------------------------------------------------------------------
// Files.

class DesFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so each test gets
        // a fresh, empty folder; pattern.data() is writable since C++17. A failed ASSERT here ends
        // SetUp and the test.
        std::string pattern = (std::filesystem::temp_directory_path() / "des-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(m_folder, error);
    }

    // u8path reads the name as UTF-8, so names such as 项目.7z reach the file system as the intended
    // characters.
    std::filesystem::path path(const std::string& name) const { return m_folder / std::filesystem::u8path(name); }
    // The file API takes UTF-16 paths; this turns the path's text into one.
    static std::u16string wide(const std::filesystem::path& path) { return testtext::fromUtf8(path.string()); }

    static void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        // Opens in binary and truncates, so a shorter write fully replaces a longer earlier file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads to end of file; a missing file gives an empty vector rather than an error.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<uint8_t> sample(std::size_t size, unsigned seed = 7)
    {
        // The same size and seed always give the same bytes.
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        return bytes;
    }
    // Everything in the folder: a failed write must not leave its temporary file.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Sorted so the result can be compared with a literal list whatever order the directory
        // yields.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Created by SetUp and removed with all its contents by TearDown.
    std::filesystem::path m_folder;
};

TEST_F(DesFileTest, LayoutAndTrailer)
{
    const char* key = "pkgkey01";
    const std::vector<uint8_t> keyBytes = asciiKey(key);
    // 0 means no block, 1 and 7 a partial block, 8 and 16 whole blocks, 9 and 23 whole blocks plus
    // a partial one.
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 16u, 23u}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> source = sample(size);
        write(path("in.7z"), source);
        // The key is passed as a C string; its eight characters are the same bytes as keyBytes.
        ASSERT_TRUE(DES::EncryptFile(wide(path("in.7z")), key, wide(path("out.lmv"))));
        const std::vector<uint8_t> output = read(path("out.lmv"));

        // Rounded up: 9 bytes make 2 blocks, 16 make 2, and 0 make none.
        const std::size_t blocks = (size + 7) / 8;
        // Eight bytes per block and a 4-byte trailer: 9 bytes of source give 2 * 8 + 4 = 20.
        ASSERT_EQ(output.size(), 8 * blocks + 4);
        const std::vector<uint8_t> trailer(output.end() - 4, output.end());
        // The trailer is 0xA3, 0xA4, the digit for size % 8 and a zero: 9 bytes end with '1', 23
        // with '7', and 0, 8 and 16 with '0'.
        EXPECT_EQ(trailer, (std::vector<uint8_t>{0xA3, 0xA4, static_cast<uint8_t>('0' + size % 8), 0x00}));
        // Every block is enciphered on its own with the same key, so each can be recomputed with
        // EncryptBlock and compared in place.
        for (std::size_t block = 0; block < blocks; ++block) {
            Block plain{}; // the last block is zero-filled
            for (std::size_t k = 0; k < 8 && 8 * block + k < size; ++k)
                plain[k] = source[8 * block + k];
            const Block expected = encrypt(keyBytes, plain);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), output.begin() + 8 * block)) << block;
        }
    }
}

TEST_F(DesFileTest, DecryptFileRestoresTheSource)
{
    // Sizes around the blocks and around the 64 KiB chunks of the file loop.
    for (const char* key : {"pkgkey01", "Vq7#mZ2p!Lr9xK4", "k"}) {
        // 65536 and 65537 sit on and just past a chunk edge; 200003 spans several chunks and ends
        // in a partial block.
        for (std::size_t size : {0u, 5u, 8u, 65536u, 65537u, 200003u}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(size));
            // The seed is the size, so each size gets different data.
            const std::vector<uint8_t> source = sample(size, static_cast<unsigned>(size));
            write(path("in.7z"), source);
            ASSERT_TRUE(DES::EncryptFile(wide(path("in.7z")), key, wide(path("pkg.lmv"))));
            ASSERT_TRUE(DES::DecryptFile(wide(path("pkg.lmv")), key, wide(path("back.7z"))));
            EXPECT_EQ(read(path("back.7z")), source);
        }
    }
}

TEST_F(DesFileTest, ChinesePathsAndPointerForm)
{
    const std::vector<uint8_t> source = sample(30);
    write(path("项目.7z"), source);
    const std::u16string in = wide(path("项目.7z"));
    const std::u16string out = wide(path("应用包.lmv"));
    // Uses the const char16_t* overloads; the other tests use the std::u16string ones.
    ASSERT_TRUE(DES::EncryptFile(in.c_str(), "pkgkey01", out.c_str()));
    ASSERT_TRUE(DES::DecryptFile(out.c_str(), "pkgkey01", wide(path("还原.7z")).c_str()));
    EXPECT_EQ(read(path("还原.7z")), source);
}

TEST_F(DesFileTest, ReplacesAnExistingDestinationKeepingItsPermissions)
{
    // 20 bytes make 3 blocks plus the trailer, 28 bytes, far fewer than the 1000 already in the
    // destination.
    write(path("in.7z"), sample(20));
    write(path("out.lmv"), std::vector<uint8_t>(1000, 'x'));
    // A mode unlike a new file's usual default, so keeping it can be told apart from recreating
    // the file.
    ASSERT_EQ(chmod(path("out.lmv").c_str(), 0640), 0);
    ASSERT_TRUE(DES::EncryptFile(wide(path("in.7z")), "pkgkey01", wide(path("out.lmv"))));
    EXPECT_EQ(read(path("out.lmv")).size(), 28u);
    struct stat status {};
    ASSERT_EQ(stat(path("out.lmv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // No temporary file may remain beside the result.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.7z", "out.lmv"}));
}

TEST_F(DesFileTest, RefusedArgumentsLeaveTheDestinationAlone)
{
    const std::vector<uint8_t> source = sample(40);
    const std::vector<uint8_t> old(13, 'o');
    write(path("in.7z"), source);
    write(path("out.lmv"), old);
    std::filesystem::create_directory(path("sub"));
    // A hard link and a symbolic link reach the source under other names; writing the destination
    // there would overwrite the source.
    std::filesystem::create_hard_link(path("in.7z"), path("hard.7z"));
    std::filesystem::create_symlink(path("in.7z"), path("soft.7z"));
    const std::u16string in = wide(path("in.7z"));
    const std::u16string out = wide(path("out.lmv"));
    std::u16string loneSurrogate = out;
    // 0xD800 is an unpaired high surrogate, so the path has no valid UTF-8 form.
    loneSurrogate.back() = 0xD800;

    struct Case {
        const char* what;
        std::u16string source;
        std::u16string destination;
    };
    const Case cases[] = {
        {"missing source", wide(path("absent.7z")), out},
        {"source is a folder", wide(path("sub")), out},
        {"destination is the source", in, in},
        {"the source spelt another way", in, wide(path("sub/../in.7z"))},
        {"a hard link to the source", in, wide(path("hard.7z"))},
        {"a symbolic link to the source", in, wide(path("soft.7z"))},
        {"destination in a missing folder", in, wide(path("absent/out.lmv"))},
        {"destination is a folder", in, wide(path("sub"))},
        {"empty destination", in, u""},
        {"lone surrogate in a path", in, loneSurrogate},
    };
    // Every case must be refused in both directions.
    for (const Case& c : cases) {
        EXPECT_FALSE(DES::EncryptFile(c.source, "pkgkey01", c.destination)) << c.what;
        EXPECT_FALSE(DES::DecryptFile(c.source, "pkgkey01", c.destination)) << c.what;
    }
    // A null key, and a null source or destination in the pointer form.
    EXPECT_FALSE(DES::EncryptFile(in, nullptr, out));
    EXPECT_FALSE(DES::EncryptFile(nullptr, "pkgkey01", out.c_str()));
    EXPECT_FALSE(DES::EncryptFile(in.c_str(), "pkgkey01", nullptr));
    EXPECT_FALSE(DES::DecryptFile(nullptr, "pkgkey01", out.c_str()));

    // After all refusals the source, the old destination, the folder and both links must be
    // exactly as before.
    EXPECT_EQ(read(path("in.7z")), source);
    EXPECT_EQ(read(path("out.lmv")), old);
    EXPECT_TRUE(std::filesystem::is_directory(path("sub")));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"hard.7z", "in.7z", "out.lmv", "soft.7z", "sub"}));
}

// A write that fails half-way (here: the file-size limit) is reported and
// leaves the old destination as it was, without a temporary file.
TEST_F(DesFileTest, FailedWriteKeepsTheOldDestination)
{
    const std::vector<uint8_t> old(13, 'o');
    // 256 KiB of source against a 100 KiB limit makes the write fail part way through.
    write(path("in.7z"), sample(256 * 1024));
    write(path("out.lmv"), old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would end the test process when the limit is reached; with it ignored, the write
    // fails with an error the function can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool result = DES::EncryptFile(wide(path("in.7z")), "pkgkey01", wide(path("out.lmv")));
    // Both are restored before any expectation, so a failure below cannot leave the process
    // limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result);
    EXPECT_EQ(read(path("out.lmv")), old);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.7z", "out.lmv"}));
}

// A package path that is a link (a user's link into a shared folder) stays
// a link: the file it leads to gets the new contents and keeps its mode.
TEST_F(DesFileTest, WritingThroughALinkKeepsTheLinkAndTheMode)
{
    write(path("in.7z"), sample(1000));
    write(path("real.lmv"), std::vector<uint8_t>(5, 'o'));
    // Owner read and write only, a mode the new contents must keep.
    std::filesystem::permissions(path("real.lmv"), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    // The link's target is relative and resolves inside the folder.
    std::filesystem::create_symlink("real.lmv", path("out.lmv"));

    ASSERT_TRUE(DES::EncryptFile(wide(path("in.7z")), "pkgkey01", wide(path("out.lmv"))));
    EXPECT_TRUE(std::filesystem::is_symlink(path("out.lmv")));
    // 1000 bytes encrypt to 125 blocks plus the trailer, 1004 bytes, more than the 1000 of the
    // source.
    EXPECT_GT(read(path("real.lmv")).size(), 1000u);
    EXPECT_EQ(std::filesystem::status(path("real.lmv")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"in.7z", "out.lmv", "real.lmv"}));

    // A link that names itself cannot be resolved, so the write must be refused.
    std::filesystem::create_symlink("loop.lmv", path("loop.lmv"));
    EXPECT_FALSE(DES::EncryptFile(wide(path("in.7z")), "pkgkey01", wide(path("loop.lmv"))));
}

TEST_F(DesFileTest, DecryptFileRefusesWhatIsNoEncipheredFile)
{
    // One all-0x11 block, a body of the right size for the trailer cases.
    const std::vector<uint8_t> block(8, 0x11);
    // Appends a 4-byte trailer to a body and returns the joined bytes.
    const auto withTrailer = [&](std::vector<uint8_t> body, std::vector<uint8_t> trailer) {
        body.insert(body.end(), trailer.begin(), trailer.end());
        return body;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one layout rule: "size not 8n + 4" is 5 + 4 = 9 bytes; the digit must lie
    // between '0' and '7'; the last trailer byte must be zero; and a nonzero remainder needs at
    // least one block before it.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the trailer", {0xA3, 0xA4, '0'}},
        {"size not 8n + 4", withTrailer(std::vector<uint8_t>(5, 1), {0xA3, 0xA4, '5', 0})},
        {"wrong marks", withTrailer(block, {0xA4, 0xA3, '0', 0})},
        {"remainder digit 8", withTrailer(block, {0xA3, 0xA4, '8', 0})},
        {"no terminator", withTrailer(block, {0xA3, 0xA4, '1', '1'})},
        {"remainder without a block", {0xA3, 0xA4, '3', 0}},
    };
    const std::vector<uint8_t> old(13, 'o');
    write(path("out.7z"), old);
    // The same destination serves every case, and each refusal must leave its 13 bytes.
    for (const Case& c : cases) {
        write(path("bad.lmv"), c.bytes);
        EXPECT_FALSE(DES::DecryptFile(wide(path("bad.lmv")), "pkgkey01", wide(path("out.7z")))) << c.what;
        EXPECT_EQ(read(path("out.7z")), old) << c.what;
    }
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"bad.lmv", "out.7z"}));
}

} // namespace
