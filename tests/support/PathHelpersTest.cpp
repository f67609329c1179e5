/*
 * Tests the path helpers: IsSamePath compares text after trimming white space, while IsSameFile
 * asks whether two spellings reach one file, following symbolic links, hard links, dot segments
 * and doubled slashes. Paths to files that do not exist fall back to a comparison of their
 * spelling. FindSubFolder and FindFileInFolder need the exact letter case and the right kind of
 * entry. On failure they leave the output string as it was.
 */
#include "support/text/PathHelpers.h"
#include "support/text/SameFile.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using supporttest::TemporaryFolder;
using supporttest::U16;

TEST(IsSamePath, TrimsWhiteSpaceAndComparesExactly)
{
    struct Case {
        std::u16string first;
        std::u16string second;
        bool same;
    };
    const Case cases[] = {
        {u" /Work/A ", u"/Work/A", true},
        {u"\t/Work/A\r\n", u"\u3000/Work/A\u00A0", true},
        {u"/Work/A", u"/work/a", false}, // the file system keeps letter case
        {u"/a", u"/a/", false},          // no normalisation
        {u"/a/./b", u"/a/b", false},
        {u"/Ä", u"/ä", false},
        {u"", u"  ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSamePath(c.first, c.second), c.same)
            << supporttest::Utf8(c.first) << " | " << supporttest::Utf8(c.second);
    }
}

// One file however its path is spelled; two files never, whatever their
// names have in common.
TEST(IsSameFile, FindsOneFileBehindEverySpellingOfItsPath)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "src");
    supporttest::WriteBytes(folder / "src/TextTools.t", "a");
    // Two files that differ only in the case of one letter can exist together only on a
    // case-sensitive file system, which the case test relies on.
    supporttest::WriteBytes(folder / "src/textTools.t", "b");
    std::filesystem::create_symlink(folder / "src/TextTools.t", folder / "linked.t");
    std::filesystem::create_directory_symlink(folder / "src", folder / "sources");
    // A hard link shares the file's inode, so only the file's identity, not its spelling, can
    // match it.
    std::filesystem::create_hard_link(folder / "src/TextTools.t", folder / "hard.t");
    const std::u16string root = U16(folder.path());
    const std::u16string file = root + u"/src/TextTools.t";
    struct Case {
        std::u16string other;
        bool same;
    };
    const Case cases[] = {
        {u" " + file + u"\n", true},
        {root + u"/src/./TextTools.t", true},
        {root + u"//src//TextTools.t", true},
        {root + u"/sources/TextTools.t", true},
        {root + u"/linked.t", true},
        {root + u"/hard.t", true},
        {root + u"/src/../src/TextTools.t", true},
        {root + u"/src/textTools.t", false}, // letter case counts
        {root + u"/src/Missing.t", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameFile(file, c.other), c.same) << supporttest::Utf8(c.other);
    // Files that are not there (yet, or any more) compare by their spelling.
    EXPECT_TRUE(IsSameFile(root + u"/gone/./a.t", root + u"//gone/a.t"));
    EXPECT_FALSE(IsSameFile(root + u"/gone/a.t", root + u"/gone/A.t"));
    // Unlike IsSamePath, where "" and "  " match, empty paths never name the same file.
    EXPECT_FALSE(IsSameFile(u"", u" "));
}

TEST(JoinPath, AddsOneSeparator)
{
    EXPECT_EQ(JoinPath(u"/a", u"b"), u"/a/b");
    // A trailing separator on the base is not doubled.
    EXPECT_EQ(JoinPath(u"/a/", u"b"), u"/a/b");
    // An empty base gives the second part unchanged, with no leading slash.
    EXPECT_EQ(JoinPath(u"", u"b"), u"b");
}

class FolderSearch : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(m_folder / "proj");
        std::filesystem::create_directory(m_folder / "中文目录");
        // The file "Proj" sits beside the folder "proj", so each lookup must check both exact case
        // and entry kind.
        supporttest::WriteBytes(m_folder / "Proj", "file");
        supporttest::WriteBytes(m_folder / "notes.txt", "x");
    }
    std::u16string folder() const { return U16(m_folder.path()); }

    TemporaryFolder m_folder;
};

TEST_F(FolderSearch, SubFolderMustMatchExactlyAndBeAFolder)
{
    // This sentinel shows whether a lookup wrote to the output.
    std::u16string found = u"unchanged";
    EXPECT_TRUE(FindSubFolder(u"proj", folder(), found));
    EXPECT_EQ(found, u"proj");
    EXPECT_TRUE(FindSubFolder(u"中文目录", folder(), found));
    EXPECT_EQ(found, u"中文目录");

    found = u"unchanged";
    EXPECT_FALSE(FindSubFolder(u"PROJ", folder(), found));     // case counts
    EXPECT_FALSE(FindSubFolder(u"notes.txt", folder(), found)); // a file
    // Neither failed lookup touched the output, so the sentinel is still there.
    EXPECT_EQ(found, u"unchanged");
}

TEST_F(FolderSearch, FileMustMatchExactlyAndNotBeAFolder)
{
    std::u16string found = u"unchanged";
    EXPECT_TRUE(FindFileInFolder(u"Proj", folder(), found)); // the file, not the folder proj
    EXPECT_EQ(found, u"Proj");

    found = u"unchanged";
    EXPECT_FALSE(FindFileInFolder(u"proj", folder(), found)); // a folder
    EXPECT_FALSE(FindFileInFolder(u"NOTES.TXT", folder(), found));
    EXPECT_EQ(found, u"unchanged");
}

TEST_F(FolderSearch, MissingFolderFindsNothing)
{
    std::u16string found = u"unchanged";
    EXPECT_FALSE(FindSubFolder(u"proj", folder() + u"/missing", found));
    EXPECT_FALSE(FindFileInFolder(u"Proj", folder() + u"/missing", found));
    EXPECT_EQ(found, u"unchanged");
}

} // namespace
