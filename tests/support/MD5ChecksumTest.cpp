/*
 * Checks CMD5Checksum::GetMD5, which reads a file by path and returns its digest as upper-case hex
 * text, by writing each message to a file and comparing the result. A path that cannot be read
 * must give empty text instead of a digest.
 */
#include "support/crypto/MD5Checksum.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using supporttest::TemporaryFolder;
using supporttest::U16;

// Every call writes to the same data.bin in the given folder, so one folder serves all cases of a
// test.
std::u16string md5OfFileHolding(const TemporaryFolder& folder, const std::string& bytes)
{
    const std::filesystem::path path = folder / "data.bin";
    supporttest::WriteBytes(path, bytes);
    return CMD5Checksum::GetMD5(U16(path));
}

TEST(MD5Checksum, GivesTheRfc1321ValuesInUpperCase)
{
    struct Case {
        std::string message;
        std::u16string digest;
    };
    const Case cases[] = {
        {"", u"D41D8CD98F00B204E9800998ECF8427E"},
        {"a", u"0CC175B9C0F1B6A831C399E269772661"},
        {"abc", u"900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", u"F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", u"C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         u"57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    TemporaryFolder folder;
    for (const Case& c : cases)
        EXPECT_EQ(md5OfFileHolding(folder, c.message), c.digest) << c.message;
}

TEST(MD5Checksum, HandlesInputsAcrossBlockAndBufferBoundaries)
{
    TemporaryFolder folder;
    // 55, 56 and 64 bytes sit at the padding limits; a million bytes spans
    // many read buffers.
    EXPECT_EQ(md5OfFileHolding(folder, std::string(55, 'a')), u"EF1772B6DFF9A122358552954AD0DF65");
    // 56 bytes is one past the longest message whose 0x80 marker and 8-byte length still fit one
    // 64-byte block (55+1+8=64), so it needs a second block.
    EXPECT_EQ(md5OfFileHolding(folder, std::string(56, 'a')), u"3B0C8AC703F828B04C6C197006D17218");
    EXPECT_EQ(md5OfFileHolding(folder, std::string(64, 'a')), u"014842D480B571495A4A0363793F7367");
    EXPECT_EQ(md5OfFileHolding(folder, std::string(1000000, 'a')), u"7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(MD5Checksum, FileThatCannotBeReadGivesEmptyText)
{
    TemporaryFolder folder;
    // Empty text is the failure signal; it differs from an empty file's digest, which is
    // D41D8CD98F00B204E9800998ECF8427E.
    EXPECT_EQ(CMD5Checksum::GetMD5(U16(folder / "missing.json")), u"");
    // A folder opens but cannot be read.
    EXPECT_EQ(CMD5Checksum::GetMD5(U16(folder.path())), u"");
}

} // namespace
