/*
 * Tests ConfigStore, a static store that keeps keys as sections of an INI file with name/value
 * pairs in them. SetUp points the store at a temporary folder, and TearDown resets it with an
 * empty path. The tests check where the file lives, that key names ignore case, the exact bytes
 * written, how whole integers are read, deletion, and that a file found without a byte-order mark
 * or holding GBK lines comes out as valid UTF-8.
 */
#include "platform/config/ConfigStore.h"

#include "support/SupportTestUtil.h"
#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

using platform::ConfigStore;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::Utf8;

class ConfigStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ConfigStore::SetConfigFolder(m_folder.path()); }
    void TearDown() override { ConfigStore::SetConfigFolder({}); }
    TemporaryFolder m_folder;
};

TEST_F(ConfigStoreTest, KeysAreSectionsOfAUtf8FileInTheConfigFolder)
{
    EXPECT_EQ(ConfigStore::FilePath(), m_folder / "LmvDeveloper" / "Lumivaret.ini");
    EXPECT_FALSE(ConfigStore::KeyExists(u"Settings"));
    ASSERT_TRUE(ConfigStore::CreateKey(u"Settings"));
    // The key was created as "Settings", so finding it as "settings" shows that key names ignore
    // case.
    EXPECT_TRUE(ConfigStore::KeyExists(u"settings"));
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File1", u"/home/用户/a.lmvproj"));
    ASSERT_TRUE(ConfigStore::WriteInt(u"Workspace", u"ApplicationLook", 216));
    EXPECT_EQ(Utf8(ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"-")), "/home/用户/a.lmvproj");
    EXPECT_EQ(ConfigStore::ReadInt(u"Workspace", u"ApplicationLook"), 216);
    // The expected bytes show a UTF-8 byte-order mark, sections in the order they were created,
    // CRLF line ends, and an empty header written for a key that holds no values.
    EXPECT_EQ(ReadBytes(ConfigStore::FilePath()),
              "\xEF\xBB\xBF[Settings]\r\n[Recent File List]\r\nFile1=/home/用户/a.lmvproj\r\n"
              "[Workspace]\r\nApplicationLook=216\r\n");
}

TEST_F(ConfigStoreTest, IntegersThatDoNotReadWholeAreMissing)
{
    // "21x" has a trailing character and so reads as missing; "-5" reads as a negative number; C
    // is never written and is also missing.
    ASSERT_TRUE(ConfigStore::WriteValue(u"Workspace", u"A", u"21x"));
    ASSERT_TRUE(ConfigStore::WriteValue(u"Workspace", u"B", u"-5"));
    EXPECT_FALSE(ConfigStore::ReadInt(u"Workspace", u"A").has_value());
    EXPECT_EQ(ConfigStore::ReadInt(u"Workspace", u"B"), -5);
    EXPECT_FALSE(ConfigStore::ReadInt(u"Workspace", u"C").has_value());
}

TEST_F(ConfigStoreTest, DeletesValuesAndListsTheRest)
{
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File1", u"/a"));
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File2", u"/b"));
    ASSERT_TRUE(ConfigStore::DeleteValue(u"Recent File List", u"File1"));
    const auto names = ConfigStore::ValueNames(u"Recent File List");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Utf8(names[0]), "File2");
}

// A file saved without the byte-order mark would be taken for the ANSI code
// page and the next value written into it in GBK; one that already holds
// GBK lines is mended. Either way the file comes out valid UTF-8 and every
// value, the dock layout with its Chinese caption included, reads back.
TEST_F(ConfigStoreTest, TheFileStaysUtf8WhateverItWasFound)
{
    const std::string layout = "layout2|name=properties;caption=属性;state=2099196|dock_size(2,1,0)=242|";
    const std::string gbkLine = "File2=/home/\xD3\xC3\xBB\xA7/b.lmvproj\r\n"; // 用户 in GBK
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 without the mark", "[Recent File List]\r\nFile1=/home/用户/a.lmvproj\r\n"},
        {"UTF-8 with GBK lines", "\xEF\xBB\xBF[Recent File List]\r\nFile1=/home/用户/a.lmvproj\r\n" + gbkLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The config subfolder may not exist yet, so it is created before each case writes its
        // starting bytes.
        std::filesystem::create_directories(ConfigStore::FilePath().parent_path());
        supporttest::WriteBytes(ConfigStore::FilePath(), c.bytes);
        ASSERT_TRUE(ConfigStore::WriteValue(u"Workspace", u"DockLayout", support::FromUtf8(layout)));

        const std::string file = ReadBytes(ConfigStore::FilePath());
        EXPECT_TRUE(file.starts_with("\xEF\xBB\xBF"));
        // Decoding and then re-encoding returns the same bytes only if the file was valid UTF-8 to
        // begin with.
        EXPECT_EQ(support::ToUtf8(support::FromUtf8(file)), file) << "not valid UTF-8";
        EXPECT_EQ(Utf8(ConfigStore::ReadValue(u"Workspace", u"DockLayout").value_or(u"-")), layout);
        EXPECT_EQ(Utf8(ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"-")), "/home/用户/a.lmvproj");
        // Only the case that contains the GBK line has a File2 to read back.
        if (c.bytes.find(gbkLine) != std::string::npos) {
            EXPECT_EQ(Utf8(ConfigStore::ReadValue(u"Recent File List", u"File2").value_or(u"-")), "/home/用户/b.lmvproj");
        }
    }
}
