// The find dialog's rules without an editor: the search flags, the project
// scope's files, the byte search of project files and the find row.

#include "editors/find/ProjectSearch.h"

#include "support/SupportTestUtil.h"
#include "support/text/ProjectReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

struct FlagCase {
    const char16_t* text;
    bool matchCase;
    bool wholeWord;
    int flags;
};

void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << "flags " << c.flags;
}

class SearchFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(SearchFlags, FollowTheOptionsAndTheTextsCharacters)
{
    EXPECT_EQ(FindFlagsFor(GetParam().text, GetParam().matchCase, GetParam().wholeWord), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchFlags,
                         testing::Values(FlagCase{u"abc", false, false, 0}, FlagCase{u"abc", true, false, kFindMatchCase},
                                         FlagCase{u"abc", false, true, kFindWholeWord},
                                         FlagCase{u"abc", true, true, kFindMatchCase | kFindWholeWord},
                                         // A Chinese character always searches with case.
                                         FlagCase{u"变量a", false, false, kFindMatchCase},
                                         // U+00DF is the last character that does not.
                                         FlagCase{u"\u00DF", false, false, 0},
                                         FlagCase{u"\u00E0", false, false, kFindMatchCase}));

struct WordCase {
    const char* contents;
    std::vector<int64_t> starts;
};

void PrintTo(const WordCase& c, std::ostream* os)
{
    *os << c.contents;
}

class WholeWordSearch : public testing::TestWithParam<WordCase> {};

TEST_P(WholeWordSearch, FindsTheTextOnlyBetweenOtherByteClasses)
{
    std::vector<int64_t> starts;
    for (const FindResult& hit : SearchProjectFileBytes("f.t", GetParam().contents, "ab", kFindWholeWord | kFindMatchCase))
        starts.push_back(hit.start);
    EXPECT_EQ(starts, GetParam().starts) << GetParam().contents;
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeWordSearch,
                         testing::Values(WordCase{"abc", {}}, WordCase{"_ab", {}}, WordCase{"(ab)", {1}},
                                         WordCase{"ab+c", {0}}, WordCase{"x ab", {2}}, WordCase{"ab", {0}},
                                         WordCase{"1ab", {}}, WordCase{"\xE4\xB8\xAD" "ab", {}},
                                         WordCase{"ab\nab", {0, 3}}));

TEST(ProjectSearch, WithoutMatchCaseComparesAndShowsLowerCase)
{
    const std::vector<FindResult> hits = SearchProjectFileBytes("/p/a.t", "Var A = 1\r\nvar b\n", "VAR", 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].lineText, "var a = 1");
    EXPECT_EQ(hits[0].line, 0);
    EXPECT_EQ(hits[0].start, 0);
    EXPECT_EQ(hits[0].end, 3);
    EXPECT_EQ(hits[1].lineText, "var b");
    EXPECT_EQ(hits[1].line, 1);
    EXPECT_EQ(hits[1].start, 11);
    EXPECT_EQ(hits[1].path, "/p/a.t");
    EXPECT_TRUE(SearchProjectFileBytes("a.t", "Var A", "VAR", kFindMatchCase).empty());
}

TEST(ProjectSearch, CountsOverlappingHitsAndTheLastLineWithoutBreak)
{
    const std::vector<FindResult> hits = SearchProjectFileBytes("a.t", "x\ny\naaa", "aa", kFindMatchCase);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].start, 4);
    EXPECT_EQ(hits[1].start, 5);
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_EQ(hits[0].lineText, "aaa");
    EXPECT_EQ(hits[1].lineText, "aaa");
}

// A hit keeps the piece of its line around it that its row shows: the
// whole of a short line, a bounded piece of a long one with "…" where it
// was cut, never split inside a character.
struct PieceCase {
    const char* name;
    std::string contents;
    std::string text;
    std::vector<std::string> pieces;
};

void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinePieces : public testing::TestWithParam<PieceCase> {};

TEST_P(LinePieces, AreTheLineAroundEachHitCutWithAMark)
{
    std::vector<std::string> pieces;
    for (const FindResult& hit : SearchProjectFileBytes("f.t", GetParam().contents, GetParam().text, kFindMatchCase))
        pieces.push_back(hit.lineText);
    EXPECT_EQ(pieces, GetParam().pieces);
}

const std::string k60(60, 'a');
const std::string k200(200, 'b');

INSTANTIATE_TEST_SUITE_P(
    Cases, LinePieces,
    testing::Values(
        PieceCase{"short lines whole, without their ends", "x hit y\r\nhit\n\nz hit", "hit", {"x hit y", "hit", "z hit"}},
        PieceCase{"a hit far into a line: 40 bytes before it", k60 + "hit" + k60 + "\n", "hit",
                  {"…" + std::string(40, 'a') + "hit" + k60}},
        PieceCase{"a long line after the hit is cut", "hit" + k200, "hit", {"hit" + std::string(157, 'b') + "…"}},
        PieceCase{"cut on both sides", k60 + "hit" + k200, "hit",
                  {"…" + std::string(40, 'a') + "hit" + std::string(117, 'b') + "…"}},
        PieceCase{"never inside a character",
                  // 14 characters of 3 bytes before the hit: the cut 40
                  // bytes before it falls inside the first; 160 bytes
                  // from there fall inside the 40th character after it.
                  [] {
                      std::string line;
                      for (int i = 0; i < 14; ++i)
                          line += "\xE4\xB8\xAD";
                      line += "hit";
                      for (int i = 0; i < 60; ++i)
                          line += "\xE6\x96\x87";
                      return line;
                  }(),
                  "hit",
                  {[] {
                      std::string piece = "…";
                      for (int i = 0; i < 13; ++i)
                          piece += "\xE4\xB8\xAD";
                      piece += "hit";
                      for (int i = 0; i < 39; ++i)
                          piece += "\xE6\x96\x87";
                      return piece + "…";
                  }()}}),
    [](const testing::TestParamInfo<PieceCase>& info) { return "Case" + std::to_string(info.index); });

// A line of a megabyte with a hit every 16 KB: each hit keeps a bounded
// piece, not the rest of the line (which once cost k·L/2 for k hits).
TEST(ProjectSearch, HitsOfOneLongLineKeepABoundedPieceEach)
{
    std::string line(std::size_t{1} << 20, 'x');
    for (std::size_t at = 0; at + 3 <= line.size(); at += std::size_t{16} << 10)
        line.replace(at, 3, "hit");
    const std::vector<FindResult> hits = SearchProjectFileBytes("f.t", line, "hit", 0);
    ASSERT_EQ(hits.size(), 64u);
    std::size_t kept = 0;
    for (const FindResult& hit : hits)
        kept += hit.lineText.size();
    EXPECT_LE(kept, hits.size() * (kLinePieceBytes + 2 * kLinePieceCutMark.size()));
    EXPECT_EQ(hits[1].lineText, "…" + std::string(40, 'x') + "hit" + std::string(117, 'x') + "…");
}

TEST(ProjectSearch, OffsetsAfterAByteOrderMarkAreEditorPositions)
{
    const std::vector<FindResult> hits = SearchProjectFileBytes("a.t", "\xEF\xBB\xBF" "ab\nab", "ab", kFindMatchCase);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].start, 0);
    EXPECT_EQ(hits[0].end, 2);
    EXPECT_EQ(hits[1].start, 3);
    EXPECT_EQ(hits[1].line, 1);
    // The mark itself is never a hit.
    EXPECT_TRUE(SearchProjectFileBytes("a.t", "\xEF\xBB\xBF", "\xEF\xBB", kFindMatchCase).empty());
}

TEST(ProjectSearch, ReadsReadOnlyFilesAndSkipsMissingOnes)
{
    TemporaryFolder folder;
    const auto locked = folder / "locked.t";
    WriteBytes(locked, "find me");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::vector<FindResult> hits
        = SearchProjectFiles(kFindMatchCase, {(folder / "missing.t").string(), locked.string()}, "me",
                             U16(folder.path()));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, locked.string());
    EXPECT_EQ(hits[0].start, 5);
    // The file is still there as it was.
    EXPECT_EQ(supporttest::ReadBytes(locked), "find me");
}

TEST(ProjectSearch, ProjectFilesAreTheScriptAndDataFilesOfTheSourceFolder)
{
    TemporaryFolder folder;
    for (const char* name : {"a.t", "B.T", "c.XML", "d.twin", "e.txt", "f.tt", "g.t.bak"})
        WriteBytes(folder / name, "x");
    std::filesystem::create_directory(folder / "sub");
    WriteBytes(folder / "sub" / "h.t", "x");
    std::filesystem::create_directory(folder / "dir.t");
    const std::vector<std::u16string> files = CollectProjectSearchFiles(U16(folder.path()));
    const std::u16string base = U16(folder.path()) + u"/";
    EXPECT_EQ(files, (std::vector<std::u16string>{base + u"B.T", base + u"a.t", base + u"c.XML", base + u"d.twin"}));
    EXPECT_TRUE(CollectProjectSearchFiles(u"").empty());
    EXPECT_TRUE(CollectProjectSearchFiles(U16(folder / "none")).empty());
}

// "查找" in the project: a name that is not UTF-8 ("\xff.t") is never
// searched (by its UTF-16 path the IDE would read "\xef\xbf\xbd.t") and is
// named by its bytes; the U+FFFD name beside it is searched as any other.
TEST(ProjectSearch, ANameThatIsNotUtf8IsRefusedByItsBytesAndTheOtherSearched)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "src");
    WriteBytes(folder / "src/\xff.t", "unseen");
    WriteBytes(folder / "src/\xef\xbf\xbd.t", "seen");
    WriteBytes(folder / "src/\xff.txt", "not searched either way");
    std::vector<std::u16string> refused;
    const std::u16string base = U16(folder / "src") + u"/";
    EXPECT_EQ(CollectProjectSearchFiles(U16(folder / "src"), &refused),
              (std::vector<std::u16string>{base + u"\uFFFD.t"}));
    EXPECT_EQ(refused, (std::vector<std::u16string>{base + u"\\xff.t：" + support::ContentRefusalText(EILSEQ)}));
}

TEST(ProjectSearch, HitsReachTheFrameWithTheirPathLineAndRange)
{
    const ReferenceHit hit = ToReferenceHit({"/p/中.t", "变量 x\n", 6, 10, 16});
    EXPECT_EQ(hit.path, u"/p/中.t");
    EXPECT_EQ(hit.lineText, "变量 x\n");
    EXPECT_EQ(hit.line, 6);
    EXPECT_EQ(hit.start, 10);
    EXPECT_EQ(hit.end, 16);
}

} // namespace
