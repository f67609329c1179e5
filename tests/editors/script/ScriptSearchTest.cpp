// Searching files on disk (lines, offsets behind a byte-order mark,
// overlapping hits, unreadable files) and the selection rule of replace.

#include "editors/script/ScriptSearch.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using supporttest::TemporaryFolder;
using supporttest::WriteBytes;

namespace {

struct Hit {
    int64_t line, start, end;
    bool operator==(const Hit&) const = default;
};

std::vector<Hit> HitsOf(const std::vector<FindResult>& results)
{
    std::vector<Hit> hits;
    for (const FindResult& result : results)
        hits.push_back({result.line, result.start, result.end});
    return hits;
}

TEST(ScriptSearchTest, HitsOnDiskHaveOneBasedLinesAndEditorOffsets)
{
    EXPECT_EQ(HitsOf(FindInFileBytes("f.t", "abc\nxabc\n", "abc")), (std::vector<Hit>{{1, 0, 3}, {2, 5, 8}}));
    // Overlapping hits count; letter case counts.
    EXPECT_EQ(HitsOf(FindInFileBytes("f.t", "aaaA", "aa")), (std::vector<Hit>{{1, 0, 2}, {1, 1, 3}}));
    // Behind a byte-order mark the offsets are the editor's (the mark is
    // not in the editor), and the mark itself is never a hit.
    EXPECT_EQ(HitsOf(FindInFileBytes("f.t", "\xEF\xBB\xBFx\n变量", "变量")), (std::vector<Hit>{{2, 2, 8}}));
    EXPECT_TRUE(FindInFileBytes("f.t", "\xEF\xBB\xBFx", "\xEF\xBB").empty());
    EXPECT_TRUE(FindInFileBytes("f.t", "abc", "").empty());
    EXPECT_TRUE(FindInFileBytes("f.t", "ab", "abc").empty());
}

TEST(ScriptSearchTest, FilesAreSearchedInOrderAndUnreadableOnesLeftOut)
{
    TemporaryFolder folder;
    WriteBytes(folder / "a.t", "\xEF\xBB\xBFneedle\n");
    WriteBytes(folder / "b.t", "x\n\nneedle needle");
    const std::vector<FindResult> results =
        FindInFiles({(folder / "a.t").string(), (folder / "missing.t").string(), (folder / "b.t").string()}, "needle");
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].path, (folder / "a.t").string());
    EXPECT_EQ(HitsOf(results), (std::vector<Hit>{{1, 0, 6}, {3, 3, 9}, {3, 10, 16}}));
    EXPECT_TRUE(results[1].lineText.empty());
}

struct SelectionCase {
    const char* selection;
    const char* text;
    bool matchCase;
    bool counts;
};

TEST(ScriptSearchTest, TheSelectionCountsAsTheText)
{
    const SelectionCase cases[] = {
        {"abcd", "abc", true, true},  {"abc", "abc", true, true},   {"ab", "abc", true, false},
        {"ABC", "abc", true, false},  {"ABC", "abc", false, true},  {"abcd", "abc", false, false},
        {"变量", "变量", false, true}, {"", "abc", false, false},
    };
    for (const SelectionCase& test : cases)
        EXPECT_EQ(SelectionCountsAsText(test.selection, test.text, test.matchCase), test.counts)
            << test.selection << " / " << test.text << " / " << test.matchCase;
    // Selections of any length are compared whole.
    const std::string longText(5000, 'q');
    EXPECT_TRUE(SelectionCountsAsText(longText, longText, false));
    EXPECT_FALSE(SelectionCountsAsText(longText + "r", longText, false));
}

// A jump to a find hit selects the hit's recorded match while it lies in
// the line, else the word's first occurrence in the line, on any line
// length. The line "a = b + b" starts at position 100.
TEST(ScriptSearchTest, AJumpSelectsTheRecordedMatchInItsLineElseTheWord)
{
    const struct {
        const char* name;
        std::optional<TextMatch> recorded;
        const char* word;
        std::optional<TextMatch> selected;
    } cases[] = {
        {"recorded match", TextMatch{108, 109}, "b", TextMatch{108, 109}},
        {"recorded match at the line's start", TextMatch{100, 101}, "zz", TextMatch{100, 101}},
        {"recorded match at the line's end", TextMatch{108, 109}, "", TextMatch{108, 109}},
        {"no recorded match", std::nullopt, "b", TextMatch{104, 105}},
        {"recorded match past the line's end", TextMatch{108, 110}, "b", TextMatch{104, 105}},
        {"recorded match before the line", TextMatch{99, 101}, "b", TextMatch{104, 105}},
        {"empty recorded match", TextMatch{102, 102}, "b", TextMatch{104, 105}},
        {"word not in the line", std::nullopt, "c", std::nullopt},
        {"empty word", std::nullopt, "", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MatchToSelectInLine("a = b + b", 100, test.recorded, test.word), test.selected) << test.name;
    // A line of 30,000 bytes: the word at its end is found too.
    const std::string longLine = std::string(29'997, 'x') + "hit";
    EXPECT_EQ(MatchToSelectInLine(longLine, 0, std::nullopt, "hit"), (TextMatch{29'997, 30'000}));
}

// The editor's search as the find dialog uses it: letter case of ASCII
// letters aside unless asked, and a whole word bounded by bytes of another
// class (line end, blank, word: letters, digits, "_" and bytes from 128
// up, punctuation).
int ByteClass(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\n' || c == '\r')
        return 1;
    if (c <= ' ')
        return 0;
    if (std::isalnum(c) || c == '_' || c >= 128)
        return 2;
    return 3;
}

std::size_t EditorFind(std::string_view contents, std::string_view text, int flags, std::size_t from)
{
    const bool matchCase = (flags & kFindMatchCase) != 0;
    for (std::size_t at = from; at + text.size() <= contents.size(); ++at) {
        if (!SelectionCountsAsText(contents.substr(at, text.size()), text, matchCase))
            continue;
        const std::size_t end = at + text.size();
        if ((flags & kFindWholeWord) &&
            !((at == 0 || ByteClass(contents[at - 1]) != ByteClass(contents[at])) &&
              (end == contents.size() || ByteClass(contents[end - 1]) != ByteClass(contents[end]))))
            continue;
        return at;
    }
    return std::string_view::npos;
}

struct Replaced {
    std::string text;
    std::size_t count = 0;
    bool operator==(const Replaced&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Replaced& replaced)
{
    return out << '"' << replaced.text << "\" (" << replaced.count << ")";
}

// One change per match: each search starts after the replacement before it,
// in the text as changed so far.
Replaced ReplaceOneByOne(std::string contents, std::string_view text, std::string_view replacement, int flags)
{
    std::size_t count = 0;
    std::size_t at = EditorFind(contents, text, flags, 0);
    while (at != std::string_view::npos) {
        contents.replace(at, text.size(), replacement);
        ++count;
        at = EditorFind(contents, text, flags, at + replacement.size());
    }
    return {contents, count};
}

// The contents with the matches (in order, not overlapping) replaced.
std::string ReplaceMatches(std::string contents, const std::vector<TextMatch>& matches, std::string_view replacement)
{
    for (auto match = matches.rbegin(); match != matches.rend(); ++match)
        contents.replace(match->start, match->end - match->start, replacement);
    return contents;
}

// The matches are all found first, in the text as it stands, and then
// replaced.
Replaced ReplaceTheMatchesFoundFirst(std::string_view contents, std::string_view text, std::string_view replacement,
                                     int flags)
{
    const std::vector<TextMatch> matches =
        MatchesToReplace(contents, text, (flags & kFindMatchCase) != 0,
                         [&](std::size_t from) { return EditorFind(contents, text, flags, from); });
    return {ReplaceMatches(std::string(contents), matches, replacement), matches.size()};
}

struct ReplaceCase {
    const char* what;
    const char* contents;
    const char* text;
    const char* replacement;
    int flags;
    Replaced expected;
};

class ReplaceEveryMatchTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceEveryMatchTest, TheMatchesFoundFirstGiveTheTextOfASearchAfterEachChange)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceTheMatchesFoundFirst(c.contents, c.text, c.replacement, c.flags), c.expected) << c.what;
    EXPECT_EQ(ReplaceOneByOne(c.contents, c.text, c.replacement, c.flags), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceEveryMatchTest,
    ::testing::Values(
        ReplaceCase{"plain", "var a\nvar b\n", "var", "let", 0, {"let a\nlet b\n", 2}},
        ReplaceCase{"letter case aside", "Var VAR var", "var", "x", 0, {"x x x", 3}},
        ReplaceCase{"match case", "Var VAR var", "var", "x", kFindMatchCase, {"Var VAR x", 1}},
        ReplaceCase{"whole word", "ab abc ab_ ab.ab (ab)", "ab", "X", kFindWholeWord, {"X abc ab_ X.X (X)", 4}},
        ReplaceCase{"overlapping matches: the search goes on after each", "aaaaa", "aa", "b", 0, {"bba", 2}},
        ReplaceCase{"adjacent matches", "ababab", "ab", "x", 0, {"xxx", 3}},
        ReplaceCase{"nothing left", "ababab", "ab", "", 0, {"", 3}},
        ReplaceCase{"nothing found", "xyz", "ab", "c", 0, {"xyz", 0}},
        ReplaceCase{"the first and the last byte", "ab-ab", "ab", "c", 0, {"c-c", 2}},
        ReplaceCase{"Chinese text", "变量 a = 变量变量\n// 变量。", "变量", "值", kFindMatchCase,
                    {"值 a = 值值\n// 值。", 4}},
        ReplaceCase{"a Chinese whole word: Chinese characters are word bytes", "变量 变量s (变量)", "变量", "v",
                    kFindMatchCase | kFindWholeWord, {"v 变量s (v)", 2}},
        ReplaceCase{"a replacement holding the text is not searched again", "a b a", "a", "aa", 0,
                    {"aa b aa", 2}},
        ReplaceCase{"a replacement that forms the text with what follows", "aabb", "ab", "a", 0, {"aab", 1}},
        ReplaceCase{"a longer replacement in Chinese", "if x\nif y", "if", "如果", kFindWholeWord,
                    {"如果 x\n如果 y", 2}}));

// The matches are those of the text as it stood, as find all lists them:
// a replacement ending in a word byte does not stop the whole word right
// after it from being replaced, as it did when each match changed the text
// before the next was looked for.
TEST(ReplaceEveryMatchFoundFirstTest, WholeWordsRightAfterAMatchAreThoseOfTheTextAsItStood)
{
    EXPECT_EQ(ReplaceTheMatchesFoundFirst("a.a.", "a.", "b", kFindWholeWord), (Replaced{"bb", 2}));
    EXPECT_EQ(ReplaceOneByOne("a.a.", "a.", "b", kFindWholeWord), (Replaced{"ba.", 1}));
}

// A match the editor's search finds (its own, wider letter-case rule) but
// whose bytes do not count as the text is left, and the search goes on
// after it.
TEST(ReplaceEveryMatchFoundFirstTest, AMatchWhoseBytesDoNotCountAsTheTextIsLeft)
{
    const std::string contents = "k \xE2\x84\xAA k"; // the Kelvin sign between two k
    std::vector<std::size_t> searchedFrom;
    const std::vector<TextMatch> matches = MatchesToReplace(contents, "k", false, [&](std::size_t from) {
        searchedFrom.push_back(from);
        for (const std::size_t at : {0u, 2u, 6u})
            if (at >= from)
                return std::size_t{at};
        return std::string_view::npos;
    });
    EXPECT_EQ(matches, (std::vector<TextMatch>{{0, 1}, {6, 7}}));
    EXPECT_EQ(searchedFrom, (std::vector<std::size_t>{0, 1, 3, 7}));
    EXPECT_EQ(ReplaceMatches(contents, matches, "K"), "K \xE2\x84\xAA K");
}

} // namespace
