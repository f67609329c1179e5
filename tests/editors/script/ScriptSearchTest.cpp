// Searching files on disk (lines, offsets behind a byte-order mark,
// overlapping hits, unreadable files) and the selection rule of replace.

#include "editors/script/ScriptSearch.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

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

} // namespace
