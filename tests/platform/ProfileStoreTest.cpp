/*
 * Tests that ProfileStore reads and writes profile files through real files in a temporary folder.
 * A new file takes the encoding the caller asks for, and an existing file keeps its own. A failed
 * write sets errno and leaves the old bytes and no extra file behind. A file that did not decode
 * cleanly is never rewritten. Two threads writing at once both keep all their keys.
 */
#include "platform/profile/ProfileStore.h"

#include "support/PermissionChecks.h"
#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::ProfileEncoding;
using platform::ProfileStore;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// Widens each char to one char16_t, so it gives the right text only for ASCII input, which is all
// this file passes.
std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

TEST(ProfileStoreTest, CreatesAMissingFileInTheAskedEncodingAndKeepsAnExistingOnesEncoding)
{
    TemporaryFolder folder;
    // With no file yet, the requested UTF-8 is used: a byte-order mark, then CRLF line ends.
    ASSERT_TRUE(ProfileStore::Write(folder / "new.ini", u"A", u"k", u"v", ProfileEncoding::Utf8));
    EXPECT_EQ(ReadBytes(folder / "new.ini"), "\xEF\xBB\xBF[A]\r\nk=v\r\n");

    WriteBytes(folder / "ansi.ini", "[A]\r\nk=old\r\n");
    // The file has no byte-order mark, so it stays in the ANSI code page and the Utf16LE argument
    // is ignored. The value is stored in that code page, not as UTF-16.
    ASSERT_TRUE(ProfileStore::Write(folder / "ansi.ini", u"A", u"k", u"新", ProfileEncoding::Utf16LE));
    EXPECT_EQ(ReadBytes(folder / "ansi.ini"), "[A]\r\nk=\xD0\xC2\r\n");
}

TEST(ProfileStoreTest, MissingFileSectionOrKeyReadsAsNothing)
{
    TemporaryFolder folder;
    EXPECT_FALSE(ProfileStore::Read(folder / "none.ini", u"A", u"k").has_value());
    // Only a UTF-16LE byte-order mark, so the file exists but holds no section and no key.
    WriteBytes(folder / "s.ini", "\xFF\xFE");
    EXPECT_FALSE(ProfileStore::Read(folder / "s.ini", u"A", u"k").has_value());
    EXPECT_FALSE(ProfileStore::HasSection(folder / "s.ini", u"A"));
}

TEST(ProfileStoreTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TemporaryFolder folder;
    const auto file = folder / "s.ini";
    // A UTF-16LE file holding just the header "[A]". The literal suffix keeps its embedded zero
    // bytes.
    WriteBytes(file, "\xFF\xFE[\0A\0]\0"s);
    // A value with a line break cannot be stored as one line, so the write is refused.
    EXPECT_FALSE(ProfileStore::Write(file, u"A", u"k", u"two\nlines"));
    // A folder in the file's place cannot be read, so it is never replaced.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_FALSE(ProfileStore::Write(folder / "dir.ini", u"A", u"k", u"v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.ini"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    // Only s.ini and dir.ini remain, so neither failed write left a temporary file in the folder.
    EXPECT_EQ(entries, 2u);
}

// A write that cannot be done says why in errno, for the caller's
// message, and leaves the file as it was: a file its owner made
// read-only is not replaced either, as the user asked.
TEST(ProfileStoreTest, AWriteThatCannotBeDoneSaysWhy)
{
    // Each case damages a file that was first written successfully, then expects the next write to
    // fail with the given errno.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path& file)> prepare;
        std::u16string value;
        int error;
    } cases[] = {
        {"a read-only file",
         [](const std::filesystem::path& file) {
             std::filesystem::permissions(file, std::filesystem::perms::owner_read);
         },
         u"v", EACCES},
        {"a folder that cannot be written",
         [](const std::filesystem::path& file) {
             std::filesystem::permissions(file.parent_path(),
                                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         u"v", EACCES},
        {"a value of two lines", [](const std::filesystem::path&) {}, u"two\nlines", EINVAL},
        {"a file that did not decode cleanly",
         [](const std::filesystem::path& file) { WriteBytes(file, "[A]\r\nk=\xE6\x9D\x8E\r\n"); }, u"v", EILSEQ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        // The file sits in its own subfolder, so that folder's mode can be changed without
        // touching the temporary folder itself.
        const auto file = folder / "data" / "MainSettings.ini";
        std::filesystem::create_directory(folder / "data");
        ASSERT_TRUE(ProfileStore::Write(file, u"A", u"k", u"old"));
        bool written = true;
        int error = 0;
        std::string before;
        {
            const supporttest::PermissionChecksForRoot checks;
            // If the modes do not hold, the read-only cases would be written anyway, so the test
            // stops here.
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            c.prepare(file);
            before = ReadBytes(file);
            // Cleared so that a value left over from earlier calls cannot pass for the one Write
            // sets.
            errno = 0;
            written = ProfileStore::Write(file, u"A", u"k", c.value);
            // Read at once, before leaving the scope runs further code that could change errno.
            error = errno;
        }
        // Restores the folder's permissions so the file can be compared and the temporary folder
        // removed.
        std::filesystem::permissions(folder / "data", std::filesystem::perms::owner_all);
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST(ProfileStoreTest, AFileThatDidNotDecodeCleanlyIsNeverRewritten)
{
    // UTF-8 without byte-order mark reads as the ANSI code page (936), in
    // which the bytes of "李" are not all valid: a rewrite would make them "?".
    const std::string original = "[Recent File List]\r\nFile1=/home/\xE6\x9D\x8E/a.t\r\n[Settings]\r\n";
    // Each edit would need a full rewrite, so each must fail and leave the bytes exactly as they
    // were.
    const struct {
        const char* name;
        bool (*edit)(const std::filesystem::path&);
    } edits[] = {
        {"Write", [](const std::filesystem::path& file) {
             return ProfileStore::Write(file, u"Settings", u"X", u"1", ProfileEncoding::Utf8);
         }},
        {"RemoveKey", [](const std::filesystem::path& file) {
             return ProfileStore::RemoveKey(file, u"Recent File List", u"File1");
         }},
        {"EnsureSection", [](const std::filesystem::path& file) {
             return ProfileStore::EnsureSection(file, u"New", ProfileEncoding::Utf8);
         }},
    };
    TemporaryFolder folder;
    const auto file = folder / "MainSettings.ini";
    WriteBytes(file, original);
    for (const auto& edit : edits) {
        EXPECT_FALSE(edit.edit(file)) << edit.name;
        EXPECT_EQ(ReadBytes(file), original) << edit.name;
    }
    // What needs no rewrite still succeeds, and the file still reads.
    EXPECT_TRUE(ProfileStore::RemoveKey(file, u"Settings", u"Missing"));
    EXPECT_TRUE(ProfileStore::EnsureSection(file, u"Settings"));
    EXPECT_TRUE(ProfileStore::HasSection(file, u"Settings"));
    EXPECT_EQ(ReadBytes(file), original);
}

TEST(ProfileStoreTest, RemovingAKeyFromAFileThatCannotBeReadFails)
{
    TemporaryFolder folder;
    EXPECT_TRUE(ProfileStore::RemoveKey(folder / "none.ini", u"A", u"k")) << "a missing file holds no key";
    // A folder in the file's place is there but cannot be read.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_FALSE(ProfileStore::RemoveKey(folder / "dir.ini", u"A", u"k"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.ini"));
    // Removing a key from a missing file succeeds without creating the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "none.ini"));
}

TEST(ProfileStoreTest, TwoThreadsWritingAtOnceLoseNoKey)
{
    TemporaryFolder folder;
    const auto file = folder / "MainSettings.ini";
    // Starts as an empty UTF-16LE file, so every write keeps UTF-16LE, which is checked at the
    // end.
    WriteBytes(file, "\xFF\xFE");
    constexpr int kWrites = 60;
    auto writer = [&](const std::string& section) {
        for (int i = 0; i < kWrites; ++i)
            ASSERT_TRUE(ProfileStore::Write(file, ascii(section), ascii("Key" + std::to_string(i)),
                                            ascii(std::to_string(i))));
    };
    std::thread first(writer, "First");
    std::thread second(writer, "Second");
    first.join();
    second.join();
    for (const char* section : {"First", "Second"}) {
        // Exactly kWrites keys per section means neither thread's write overwrote the other's.
        ASSERT_EQ(ProfileStore::Keys(file, ascii(section)).size(), static_cast<std::size_t>(kWrites)) << section;
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(Utf8(ProfileStore::Read(file, ascii(section), ascii("key" + std::to_string(i))).value_or(u"-")),
                      std::to_string(i));
    }
    EXPECT_TRUE(ReadBytes(file).starts_with("\xFF\xFE[\0"s));
}
