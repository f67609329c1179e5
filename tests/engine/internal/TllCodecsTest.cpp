// The module codecs and what they stand on: Base64, the AES-256 core with
// both key expansions, and the head and body encodings.

#include "compiler/Aes256.h"
#include "compiler/Base64.h"

#include "../TestText.h"

#include <scrivcore/GlobalRunTime.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using scriv::Aes256;

std::vector<uint8_t> bytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string narrow(const std::u16string& ascii)
{
    return std::string(ascii.begin(), ascii.end());
}

// ---------------------------------------------------------------------------
// Base64

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(scriv::base64Encode(bytes), text);
        EXPECT_EQ(scriv::base64Decode(text), std::optional<std::string>(bytes)) << text;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<char>(value));
    for (std::size_t length : {254u, 255u, 256u})
        EXPECT_EQ(scriv::base64Decode(scriv::base64Encode(bytes.substr(0, length))), bytes.substr(0, length));
}

TEST(Base64, UnpaddedLastGroupIsReadAsFarAsItGoes)
{
    EXPECT_EQ(scriv::base64Decode("Zg"), std::optional<std::string>("f"));
    EXPECT_EQ(scriv::base64Decode("Zm9vYmE"), std::optional<std::string>("fooba"));
}

TEST(Base64, RefusesMalformedText)
{
    const char* refused[] = {
        "Zm9v!",     // outside the alphabet
        "Zm9v\n",    // no line breaks
        "Zm 9v",     // no spaces
        "Zm9vY",     // a last group of one character
        "Z",         //
        "=",         // padding alone
        "====",      //
        "Z===",      // too much padding
        "Zg=",       // padding without a whole group
        "Zg=v",      // "=" before a digit
        "Zg==Zm8=",  // padding inside the text
        "Zm=v",      //
        "Zm9v\xC3\xA9", // a non-ASCII byte
    };
    for (const char* text : refused)
        EXPECT_EQ(scriv::base64Decode(text), std::nullopt) << text;
}

// ---------------------------------------------------------------------------
// AES-256

TEST(Aes256, StandardExpansionMatchesFips197)
{
    // Appendix C.3: the AES-256 example cipher.
    std::array<uint8_t, 32> key{};
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> plain = bytesFromHex("00112233445566778899aabbccddeeff");
    std::array<uint8_t, 16> cipher{};
    Aes256(key.data(), Aes256::KeyExpansion::Standard).encryptBlock(plain.data(), cipher.data());
    const std::vector<uint8_t> expected = bytesFromHex("8ea2b7ca516745bfeafc49904b496089");
    EXPECT_TRUE(std::equal(cipher.begin(), cipher.end(), expected.begin()));

    // Appendix A.3: the key expansion of a 256-bit key.
    const std::vector<uint8_t> expansionKey =
        bytesFromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto words = Aes256(expansionKey.data(), Aes256::KeyExpansion::Standard).keyWords();
    const uint32_t expectedWords[] = {0x9ba35411, 0x8e6925af, 0xa51a8b5f, 0x2067fcde,
                                      0xa8b09c1a, 0x93d194cd, 0xbe49846e, 0xb75d5b9a};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(words[8 + i], expectedWords[i]) << "w" << 8 + i;
    EXPECT_EQ(words[59], 0x706c631eu);
}

TEST(Aes256, ModuleVariantExpansion)
{
    const std::vector<uint8_t> key =
        bytesFromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto standard = Aes256(key.data(), Aes256::KeyExpansion::Standard).keyWords();
    const auto variant = Aes256(key.data(), Aes256::KeyExpansion::ModuleVariant).keyWords();

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(variant[i], standard[i]);
    // w[8] differs from the standard's only in its last byte, S(b1) for S(b0).
    EXPECT_EQ(variant[8] >> 8, standard[8] >> 8);
    EXPECT_NE(variant[8], standard[8]);

    // The variant's own rule: every 8th word adds S(b1) ^ Rcon, S(b2), S(b3), S(b1),
    // so its first byte (after Rcon) equals its last; words not at i mod 8 = 0 or 4
    // are plain sums of w[i-8] and w[i-1].
    uint8_t roundConstant = 0x01;
    for (int i = 8; i < Aes256::kKeyWords; ++i) {
        const uint32_t added = variant[i] ^ variant[i - 8];
        if (i % 8 == 0) {
            EXPECT_EQ(((added >> 24) ^ roundConstant) & 0xFF, added & 0xFF) << "w" << i;
            roundConstant = static_cast<uint8_t>((roundConstant << 1) ^ ((roundConstant & 0x80) ? 0x1B : 0));
        } else if (i % 8 != 4) {
            EXPECT_EQ(added, variant[i - 1]) << "w" << i;
        }
    }

    // Known answers of an independent implementation of the variant.
    const uint32_t expectedWords[] = {0x9ba354ea, 0x8e692554, 0xa51a8ba4, 0x2067fc25,
                                      0xa8b09c38, 0x93d194ef, 0xbe49844c, 0xb75d5bb8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(variant[8 + i], expectedWords[i]) << "w" << 8 + i;
    EXPECT_EQ(variant[59], 0x489da0d3u);

    std::array<uint8_t, 32> c3Key{};
    for (int i = 0; i < 32; ++i)
        c3Key[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> plain = bytesFromHex("00112233445566778899aabbccddeeff");
    std::array<uint8_t, 16> cipher{};
    Aes256(c3Key.data(), Aes256::KeyExpansion::ModuleVariant).encryptBlock(plain.data(), cipher.data());
    const std::vector<uint8_t> expected = bytesFromHex("6a6ae5ef36642e20a554e9f3db3516c5");
    EXPECT_TRUE(std::equal(cipher.begin(), cipher.end(), expected.begin()));
}

// ---------------------------------------------------------------------------
// The codecs

TEST(TllCodecs, EmptyTextGivesEmptyText)
{
    EXPECT_EQ(GlobalRunTime::TllHeadEncode(u""), u"");
    EXPECT_EQ(GlobalRunTime::TllHeadDecode(u""), u"");
    EXPECT_EQ(GlobalRunTime::TllBodyEncode(u""), u"");
    const char16_t* none = nullptr;
    EXPECT_EQ(GlobalRunTime::TllHeadEncode(none), u"");
    EXPECT_EQ(GlobalRunTime::TllHeadDecode(none), u"");
    EXPECT_EQ(GlobalRunTime::TllBodyEncode(none), u"");
}

// Base64 characters for n UTF-8 bytes padded to whole blocks.
std::size_t encodedLength(std::size_t utf8Bytes, std::size_t blockSize)
{
    const std::size_t padded = (utf8Bytes + blockSize - 1) / blockSize * blockSize;
    return (padded + 2) / 3 * 4;
}

TEST(TllCodecs, EncodedLengthsFollowTheBlocks)
{
    const std::u16string eight = GlobalRunTime::TllHeadEncode(u"abcdefgh");
    ASSERT_EQ(eight.size(), 12u);
    EXPECT_NE(eight[10], u'=');
    EXPECT_EQ(eight[11], u'=');

    std::u16string text;
    for (std::size_t length = 1; length <= 40; ++length) {
        text.push_back(static_cast<char16_t>(u'a' + length % 26));
        EXPECT_EQ(GlobalRunTime::TllHeadEncode(text).size(), encodedLength(length, 8)) << length;
        EXPECT_EQ(GlobalRunTime::TllBodyEncode(text).size(), encodedLength(length, 16)) << length;
    }
    // Six Chinese characters are 18 UTF-8 bytes: three head blocks, two body blocks.
    EXPECT_EQ(GlobalRunTime::TllHeadEncode(u"模块导出函数").size(), encodedLength(18, 8));
    EXPECT_EQ(GlobalRunTime::TllBodyEncode(u"模块导出函数").size(), encodedLength(18, 16));
}

TEST(TllCodecs, BodyOfWholeBlocksHasNoPaddingBlock)
{
    const auto decodedSize = [](const std::u16string& encoded) {
        const auto bytes = scriv::base64Decode(narrow(encoded));
        return bytes ? bytes->size() : std::size_t{0};
    };
    EXPECT_EQ(decodedSize(GlobalRunTime::TllBodyEncode(u"0123456789abcdef")), 16u);
    EXPECT_EQ(decodedSize(GlobalRunTime::TllBodyEncode(u"0123456789abcdef0123456789abcdef")), 32u);
    EXPECT_EQ(decodedSize(GlobalRunTime::TllBodyEncode(u"0123456789abcdefg")), 32u);
    EXPECT_EQ(decodedSize(GlobalRunTime::TllBodyEncode(u"函数名称")), 16u); // 12 bytes
    EXPECT_EQ(decodedSize(GlobalRunTime::TllBodyEncode(u"函数名称abcd")), 16u); // 16 bytes
}

TEST(TllCodecs, HeadRoundTrip)
{
    std::u16string longText;
    for (int i = 0; i < 300; ++i)
        longText += u"函数 f" + testtext::fromUtf8(std::to_string(i)) + u"(a,b)\n";
    const std::u16string texts[] = {
        u"x",
        u"abcdefgh",                  // 8 bytes
        u"汉字ab",                    // 8 bytes
        u"模块说明:计算器模块,版本1", // Chinese and ASCII
        u"一二三四五六七八",          // 24 bytes
        u"表情 \U0001F600 与代理对",  // a surrogate pair
        u"add(a,b)\nsub(a,b)\n",      // an export list
        longText,
    };
    for (const std::u16string& text : texts) {
        const std::u16string encoded = GlobalRunTime::TllHeadEncode(text);
        EXPECT_NE(encoded, text);
        EXPECT_EQ(GlobalRunTime::TllHeadDecode(encoded), text) << testtext::toUtf8(text);
        EXPECT_EQ(GlobalRunTime::TllHeadDecode(encoded.c_str()), text);
    }
}

// These texts lock the module format: modules written by any build must be
// readable by every other, so the keys and the ciphers may never change.
TEST(TllCodecs, KnownEncodings)
{
    EXPECT_EQ(GlobalRunTime::TllHeadEncode(u"模块说明"), u"+kHjHUC+0nLkcQx4iwWOfA==");
    EXPECT_EQ(GlobalRunTime::TllHeadEncode(u"add(a,b)"), u"quuNwbNUe3w=");
    EXPECT_EQ(GlobalRunTime::TllHeadDecode(u"+kHjHUC+0nLkcQx4iwWOfA=="), u"模块说明");
    EXPECT_EQ(GlobalRunTime::TllBodyEncode(u"函数 主函数()\n返回 1\n"),
              u"/7IjZmOhPhDzGTx8OD7M665Yj+0dGTL/Eg50l5Dtwos=");
    EXPECT_EQ(GlobalRunTime::TllBodyEncode(u"0123456789abcdef"), u"HPbgyCB37sjm0WPUEtXF3g==");
}

TEST(TllCodecs, HeadDecodeRefusesBadBase64)
{
    const std::u16string valid = GlobalRunTime::TllHeadEncode(u"模块说明");
    const std::u16string refused[] = {
        u"abc!",
        u"====",
        u"A",
        u"中文",
        valid + u"\n",
        valid + u"AA==",
        valid.substr(0, 10) + u"=" + valid.substr(11),
        std::u16string(u"quuN\0bNUe3w=", 12), // a U+0000 inside
    };
    for (const std::u16string& text : refused)
        EXPECT_EQ(GlobalRunTime::TllHeadDecode(text), u"") << testtext::toUtf8(text);
}

// Well-formed Base64 that no encoder made: any length, including a last
// group shorter than a block. The decoder must stay inside its buffers
// (the sanitizer build checks) and return some text.
TEST(TllCodecs, HeadDecodeOfForeignDataStaysInBounds)
{
    std::mt19937 random(105);
    for (std::size_t length = 1; length <= 70; ++length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(static_cast<char>(random()));
        const std::string encoded = scriv::base64Encode(bytes);
        const std::u16string decoded = GlobalRunTime::TllHeadDecode(std::u16string(encoded.begin(), encoded.end()));
        EXPECT_LE(decoded.size(), (length + 7) / 8 * 8) << length;
    }
    // A valid text cut after 32 characters (24 bytes, three whole blocks)
    // still gives its first three blocks.
    const std::u16string encoded = GlobalRunTime::TllHeadEncode(u"abcdefgh12345678ABCDEFGHijklmnop87654321");
    EXPECT_EQ(GlobalRunTime::TllHeadDecode(encoded.substr(0, 32)), u"abcdefgh12345678ABCDEFGH");
}

// The codecs keep no shared state: a module query on one thread and a build
// on another must not disturb each other.
TEST(TllCodecs, ConcurrentCallsDoNotDisturbEachOther)
{
    const std::u16string texts[] = {u"模块说明", u"add(a,b)\nsub(a,b)\n", u"0123456789abcdefXYZ", u"描述"};
    std::vector<std::u16string> heads, bodies;
    for (const auto& text : texts) {
        heads.push_back(GlobalRunTime::TllHeadEncode(text));
        bodies.push_back(GlobalRunTime::TllBodyEncode(text));
    }
    std::array<int, 4> mismatches{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 400; ++round) {
                if (GlobalRunTime::TllHeadEncode(texts[t]) != heads[t] ||
                    GlobalRunTime::TllHeadDecode(heads[t]) != texts[t] ||
                    GlobalRunTime::TllBodyEncode(texts[t]) != bodies[t])
                    ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, (std::array<int, 4>{}));
}

} // namespace
