// The web views' navigation history: recording edit places and stepping
// back and forth. The expected stacks are worked out by hand.

#include "editors/web/WebNavigation.h"

#include <gtest/gtest.h>

namespace {

// Entries are matched by path as well as line, so the same line in kOther is a separate place.
const std::u16string kFile = u"/w/a.css";
const std::u16string kOther = u"/w/b.js";

// Builds an edit with the line length fixed at 30; lineCount is the document's count after the
// edit, set against the count the caller passes by reference, which follows it.
EditPlace place(int32_t line, int32_t column, int32_t lineCount, bool atLineEnd = false,
                const std::u16string& path = kFile)
{
    EditPlace edit;
    edit.line = line;
    edit.column = column;
    edit.lineLength = 30;
    edit.lineCount = lineCount;
    edit.atLineEnd = atLineEnd;
    edit.path = path;
    return edit;
}

std::vector<int32_t> linesOf(const std::vector<NavigationEntry>& stack)
{
    std::vector<int32_t> lines;
    for (const NavigationEntry& entry : stack)
        lines.push_back(entry.line);
    return lines;
}

TEST(WebNavigationTest, EditsOnOneLineKeepOneEntry)
{
    NavigationHistory history;
    int32_t lineCount = 40;
    for (int32_t column : {3, 4, 5})
        RecordEditPlace(history, lineCount, place(10, column, 40));
    ASSERT_EQ(history.Back().size(), 1u);
    EXPECT_EQ(history.Back()[0].line, 10);
    EXPECT_EQ(history.Back()[0].column, 5);
    RecordEditPlace(history, lineCount, place(20, 0, 40));
    EXPECT_EQ(linesOf(history.Back()), (std::vector<int32_t>{10, 20}));
    // The same line of another file is another place.
    RecordEditPlace(history, lineCount, place(20, 0, 40, false, kOther));
    EXPECT_EQ(history.Back().size(), 3u);
}

TEST(WebNavigationTest, LineEndsMoveLaterEntriesAndRecordNothing)
{
    NavigationHistory history;
    history.Back() = {{2, 30, 1, kFile}, {8, 30, 1, kFile}, {8, 30, 1, kOther}};
    int32_t lineCount = 40;
    // The edit ends a line and takes the count from 40 to 41: the caller's count follows, kFile's
    // entry at 8 moves to 9, the one at 2 stays, kOther's 8 is untouched, and no entry is added.
    RecordEditPlace(history, lineCount, place(5, 4, 41, true));
    EXPECT_EQ(lineCount, 41);
    EXPECT_EQ(linesOf(history.Back()), (std::vector<int32_t>{2, 9, 8}));
}

TEST(WebNavigationTest, DeletedLinesTakeTheirEntries)
{
    NavigationHistory history;
    history.Back() = {{4, 30, 1, kFile}, {5, 30, 1, kFile}, {6, 30, 1, kFile}, {7, 30, 1, kFile},
                      {8, 30, 1, kFile}, {12, 30, 1, kFile}, {6, 30, 1, kOther}};
    history.Forward() = {{5, 30, 1, kFile}, {6, 30, 1, kFile}, {7, 30, 1, kFile}, {9, 30, 1, kFile}};
    int32_t lineCount = 40;
    RecordEditPlace(history, lineCount, place(5, 2, 37));
    // Back: 5, 6, 7 go; 8 and 12 move up by three; the other file stays;
    // then the edit itself is recorded.
    EXPECT_EQ(linesOf(history.Back()), (std::vector<int32_t>{4, 5, 9, 6, 5}));
    EXPECT_EQ(history.Back()[3].path, kOther);
    // Forward: the edited line's entry stays, 6 and 7 go, 9 moves up.
    EXPECT_EQ(linesOf(history.Forward()), (std::vector<int32_t>{5, 6}));
}

TEST(WebNavigationTest, FullStacksKeepTheirNewestFifty)
{
    NavigationHistory history;
    for (int32_t line = 0; line < 101; ++line)
        history.Back().push_back({line, 30, 0, kOther});
    int32_t lineCount = 0;
    RecordEditPlace(history, lineCount, place(3, 0, 0));
    ASSERT_EQ(history.Back().size(), 50u);
    EXPECT_EQ(history.Back().back().path, kFile);
    EXPECT_EQ(history.Back().front().line, 52);

    NavigationHistory exactlyFull;
    for (int32_t line = 0; line < 100; ++line)
        exactlyFull.Back().push_back({line, 30, 0, kOther});
    // From 100 old entries the stack reaches 101 uncut, while 101 old entries were cut to 50.
    RecordEditPlace(exactlyFull, lineCount, place(3, 0, 0));
    EXPECT_EQ(exactlyFull.Back().size(), 101u);
}

TEST(WebNavigationTest, BackFromTheNewestPlaceAndForwardAgain)
{
    NavigationHistory history;
    history.Back() = {{3, 30, 1, kFile}, {9, 30, 1, kFile}};
    // Every file is reported as existing, so the check holds no step back.
    const auto exists = [](std::u16string_view) { return true; };
    std::optional<NavigationEntry> entry =
        TakeNavigationStep(history, NavigationDirection::Back, kFile, 9, exists);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->line, 3);
    EXPECT_TRUE(history.Back().empty());
    EXPECT_EQ(linesOf(history.Forward()), (std::vector<int32_t>{9, 3}));

    entry = TakeNavigationStep(history, NavigationDirection::Forward, kFile, 3, exists);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->line, 9);
    EXPECT_EQ(linesOf(history.Back()), (std::vector<int32_t>{3, 9}));
    EXPECT_TRUE(history.Forward().empty());
    EXPECT_FALSE(TakeNavigationStep(history, NavigationDirection::Forward, kFile, 9, exists));
}

TEST(WebNavigationTest, AnEntryOfAMissingFileStaysWhereItIs)
{
    NavigationHistory history;
    history.Back() = {{3, 30, 1, kOther}};
    // The check says kOther is gone: the entry is still returned, but both stacks stay as they
    // were.
    const std::optional<NavigationEntry> entry = TakeNavigationStep(
        history, NavigationDirection::Back, kFile, 0, [](std::u16string_view) { return false; });
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->path, kOther);
    EXPECT_EQ(history.Back().size(), 1u);
    EXPECT_TRUE(history.Forward().empty());
}

} // namespace
