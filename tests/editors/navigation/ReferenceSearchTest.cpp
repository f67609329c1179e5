// Find all references: the files searched and the hits listed.

#include "editors/navigation/ReferenceSearch.h"

#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each process gets its own folder under the temporary directory. It is emptied before each test
// and removed after it.
class ReferenceSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("lumivaret-refs-" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process id may have left.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "sub");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the file holds all the
        // bytes before a search reads it.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }
    // Ends in "/" so that names can be appended and the result compared with the collected paths.
    std::u16string Folder() const { return support::FromUtf8(m_folder.string() + "/"); }
    std::u16string PathOf(const std::string& name) const { return support::FromUtf8((m_folder / name).string()); }

    fs::path m_folder;
};

TEST_F(ReferenceSearchTest, SearchesScriptAndXmlFilesOfTheFolderOnly)
{
    for (const char* name : {"b.t", "a.T", "c.xml", "d.XML", "e.txt", "f.tt", "主.t", "sub/g.t"})
        Write(name, "x");
    fs::create_directories(m_folder / "dir.t");
    std::vector<std::u16string> files;
    CollectReferenceFiles(Folder(), files);
    // Only direct children are listed: a.T, the .txt and .tt files, sub/g.t and the folder dir.t
    // are left out. The order is by bytes, so 主.t comes last.
    EXPECT_EQ(files, (std::vector<std::u16string>{PathOf("b.t"), PathOf("c.xml"), PathOf("d.XML"), PathOf("主.t")}));
}

// F4: a name that is not UTF-8 ("\xff.t") is never searched (by its
// UTF-16 path the IDE would read "\xef\xbf\xbd.t") and is named by its
// bytes; the U+FFFD name beside it is searched as any other.
TEST_F(ReferenceSearchTest, ANameThatIsNotUtf8IsRefusedByItsBytesAndTheOtherSearched)
{
    Write("\xff.t", "unseen");
    Write("\xef\xbf\xbd.t", "seen");
    std::vector<std::u16string> files;
    std::vector<std::u16string> refused;
    CollectReferenceFiles(Folder(), files, &refused);
    EXPECT_EQ(files, (std::vector<std::u16string>{Folder() + u"\uFFFD.t"}));
    // The refusal names the file with its byte written as "\xff", then a full-width colon and the
    // text for EILSEQ.
    EXPECT_EQ(refused, (std::vector<std::u16string>{Folder() + u"\\xff.t：" + support::ContentRefusalText(EILSEQ)}));
}

TEST_F(ReferenceSearchTest, MissingFolderGivesNoFiles)
{
    // The list starts non-empty to show that collecting appends and leaves earlier entries alone.
    std::vector<std::u16string> files{u"/kept.t"};
    CollectReferenceFiles(Folder() + u"missing/", files);
    EXPECT_EQ(files, (std::vector<std::u16string>{u"/kept.t"}));
}

TEST_F(ReferenceSearchTest, HitsCarryZeroBasedLinesAndTheWord)
{
    Write("a.t", "foo(x)\nbar = foo + foofoo\n");
    Write("b.t", "\xEF\xBB\xBF" "x\n功能 foo()\n");
    const std::vector<ReferenceHit> hits
        = SearchFilesForReferences({PathOf("a.t"), PathOf("missing.t"), PathOf("b.t")}, u"foo");
    struct Expected {
        std::string file;
        int line;
        int start;
    };
    // Offsets by hand: "foo(x)\n" is 7 bytes; "bar = " 6 more; " + " 3 more.
    const std::vector<Expected> expected{{"a.t", 0, 0},  {"a.t", 1, 13}, {"a.t", 1, 19},
                                         {"a.t", 1, 22}, {"b.t", 1, 9}};
    ASSERT_EQ(hits.size(), expected.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].path, PathOf(expected[i].file)) << i;
        EXPECT_EQ(hits[i].line, expected[i].line) << i;
        EXPECT_EQ(hits[i].start, expected[i].start) << i;
        EXPECT_EQ(hits[i].end, expected[i].start + 3) << i;
        // lineText holds the word found, not the line around it, and the missing file adds no hit.
        EXPECT_EQ(hits[i].lineText, "foo") << i;
    }
}

TEST_F(ReferenceSearchTest, OverlappingAndChineseHitsCount)
{
    Write("a.t", "aaa\n变量 名字 = 名字名字\n");
    // "aaa" holds "aa" at 0 and at 1.
    EXPECT_EQ(SearchFilesForReferences({PathOf("a.t")}, u"aa").size(), 2u);
    const std::vector<ReferenceHit> hits = SearchFilesForReferences({PathOf("a.t")}, u"名字");
    ASSERT_EQ(hits.size(), 3u);
    // "aaa\n" is 4 bytes and "变量 " 7 more. 名字 is two 3-byte characters, so the end is 6 bytes on.
    // "名字名字" gives the other two hits.
    EXPECT_EQ(hits[0].start, 4 + 7);
    EXPECT_EQ(hits[0].end, 4 + 7 + 6);
    EXPECT_EQ(hits[0].lineText, "名字");
}

TEST_F(ReferenceSearchTest, EmptyWordFindsNothing)
{
    Write("a.t", "anything");
    EXPECT_TRUE(SearchFilesForReferences({PathOf("a.t")}, u"").empty());
}

} // namespace
