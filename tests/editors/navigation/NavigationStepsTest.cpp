// The navigation history's arithmetic over a small stand-in editor.

#include "editors/navigation/NavigationSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines of text ending in "\n" (the last without), a caret, folds.
class FakeEditor final : public INavigationEditor {
public:
    FakeEditor(std::u16string path, int lineCount) : m_path(std::move(path))
    {
        for (int i = 0; i < lineCount; ++i)
            m_lines.push_back("line" + std::to_string(i) + (i + 1 < lineCount ? "\n" : ""));
    }

    int CurrentPos() const override { return m_caret; }
    int LineFromPosition(int position) const override
    {
        int line = 0;
        while (line + 1 < LineCount() && PositionFromLine(line + 1) <= position)
            ++line;
        return line;
    }
    // The length counts the "\n", unlike the entries' lineLength, which the tests expect without
    // it.
    int LineLength(int line) const override { return static_cast<int>(m_lines[static_cast<std::size_t>(line)].size()); }
    int LineCount() const override { return static_cast<int>(m_lines.size()); }
    // Line starts are summed from the current lines on each call, so every edit below shifts later
    // positions with no other bookkeeping.
    int PositionFromLine(int line) const override
    {
        int position = 0;
        for (int i = 0; i < line; ++i)
            position += LineLength(i);
        return position;
    }
    // This is the position before the "\n", or the full length on the last line, which has none.
    int LineEndPosition(int line) const override
    {
        const std::string& text = m_lines[static_cast<std::size_t>(line)];
        return PositionFromLine(line) + static_cast<int>(text.size()) - (text.ends_with('\n') ? 1 : 0);
    }
    // Returns the byte as 0 to 255, and 0 at a column past the line's text, which can only happen
    // at the end of the last line.
    int CharAt(int position) const override
    {
        const int line = LineFromPosition(position);
        const std::string& text = m_lines[static_cast<std::size_t>(line)];
        const auto column = static_cast<std::size_t>(position - PositionFromLine(line));
        return column < text.size() ? static_cast<unsigned char>(text[column]) : 0;
    }
    // UTF-8: the next byte that is no continuation byte.
    int PositionAfter(int position) const override
    {
        // end is the text's total length, and the result never passes it.
        const int end = PositionFromLine(LineCount() - 1) + LineLength(LineCount() - 1);
        int next = position + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so from the first byte of
        // "\xE9\x97\xAE" at p this returns p + 3.
        while (next < end && (CharAt(next) & 0xC0) == 0x80)
            ++next;
        return std::min(next, end);
    }
    std::u16string Path() const override { return m_path; }
    // The fold state comes from the public sets the tests fill. ToggleFold only records the line,
    // so folds never really change.
    bool LineVisible(int line) const override { return !hidden.contains(line); }
    bool FoldExpanded(int line) const override { return !contracted.contains(line); }
    void ToggleFold(int line) override { toggled.push_back(line); }
    // moves lets a test tell a real caret move from none, for example when the place is in another
    // file.
    void GotoPos(int position) override
    {
        m_caret = position;
        moves.push_back(position);
    }
    void Focus() override { ++focused; }

    // Types a character at (line, column): the text changes and the caret
    // stands on the new character, as when the editor reports an insertion.
    void Type(int line, int column, char c)
    {
        // The caret is put on the inserted character, not after it, so a recorded place names that
        // character's column.
        std::string& text = m_lines[static_cast<std::size_t>(line)];
        text.insert(static_cast<std::size_t>(column), 1, c);
        m_caret = PositionFromLine(line) + column;
    }
    // Types a text at (line, column), the caret on its first byte.
    void TypeText(int line, int column, std::string_view typed)
    {
        m_lines[static_cast<std::size_t>(line)].insert(static_cast<std::size_t>(column), typed);
        m_caret = PositionFromLine(line) + column;
    }
    // Splits the line so the line count grows by one, which is what RecordNavigationPoint compares
    // with the count it was given.
    void InsertLineEnd(int line, int column)
    {
        std::string& text = m_lines[static_cast<std::size_t>(line)];
        const std::string tail = text.substr(static_cast<std::size_t>(column));
        text.erase(static_cast<std::size_t>(column));
        text += '\n';
        m_lines.insert(m_lines.begin() + line + 1, tail);
        m_caret = PositionFromLine(line) + column;
    }
    // Deletes lines after `line` (joined into it) with the caret behind
    // the character before `column`, as a backspace leaves it.
    void DeleteLinesAfter(int line, int count, int column)
    {
        // The deleted lines' text is dropped rather than appended to `line`. The tests depend only
        // on the count that goes and on the caret.
        m_lines.erase(m_lines.begin() + line + 1, m_lines.begin() + line + 1 + count);
        m_caret = PositionFromLine(line) + column;
    }
    void SetLine(int line, std::string text) { m_lines[static_cast<std::size_t>(line)] = std::move(text); }
    void SetCaret(int line, int column) { m_caret = PositionFromLine(line) + column; }

    std::set<int> hidden;
    std::set<int> contracted;
    std::vector<int> toggled;
    std::vector<int> moves;
    int focused = 0;

private:
    std::u16string m_path;
    std::vector<std::string> m_lines;
    int m_caret = 0;
};

// Fields follow the aggregate's order: line, line length, column, path. The default length 5 is
// that of "lineN" without its end.
NavigationEntry entry(int line, std::u16string path, int column = 0, int length = 5)
{
    return {line, length, column, std::move(path)};
}

// Compares stacks by line alone, ignoring path and column.
std::vector<int> linesOf(const std::vector<NavigationEntry>& stack)
{
    std::vector<int> lines;
    for (const NavigationEntry& e : stack)
        lines.push_back(e.line);
    return lines;
}

class NavigationStepsTest : public ::testing::Test {
protected:
    // The fixture's line count goes in so the recording can compare it with the editor's. The
    // line-end test shows it comes back updated.
    void Record(bool deletion = false) { RecordNavigationPoint(m_history, m_editor, m_lastLineCount, deletion); }

    // Only "/gone.t" counts as missing. A place in another file is collected in m_elsewhere
    // instead of being navigated to.
    NavigationWorld World()
    {
        NavigationWorld world;
        world.fileExists = [](std::u16string_view path) { return path != u"/gone.t"; };
        world.navigateElsewhere = [this](const NavigationEntry& e) { m_elsewhere.push_back(e); };
        return world;
    }

    FakeEditor m_editor{u"/p/a.t", 30};
    // Starts equal to the editor's 30 lines, so the first Record sees no change in line count.
    int m_lastLineCount = 30;
    NavigationHistory m_history;
    std::vector<NavigationEntry> m_elsewhere;
};

TEST_F(NavigationStepsTest, TypingOnOneLineKeepsOneEntry)
{
    // Line 10 is "line10\n": typing "xyz" at its end.
    for (int i = 0; i < 3; ++i) {
        // Columns 6, 7 and 8 each land just after the previous character, so every Record sees the
        // same line and keeps the single entry up to date.
        m_editor.Type(10, 6 + i, "xyz"[i]);
        Record();
    }
    ASSERT_EQ(m_history.Back().size(), 1u);
    const NavigationEntry& top = m_history.Back().back();
    EXPECT_EQ(top.line, 10);
    EXPECT_EQ(top.column, 8); // the last character typed
    // "line10xyz" is 9 bytes without its line end.
    EXPECT_EQ(top.lineLength, 9);
    EXPECT_EQ(top.path, u"/p/a.t");

    m_editor.Type(20, 0, 'q');
    Record();
    EXPECT_EQ(linesOf(m_history.Back()), (std::vector<int>{10, 20}));
    // A new place on another line adds an entry and leaves the forward stack empty.
    EXPECT_TRUE(m_history.Forward().empty());
}

TEST_F(NavigationStepsTest, LineEndRecordsNothingButMovesEntriesBelow)
{
    m_history.Back() = {entry(5, u"/p/a.t"), entry(20, u"/p/a.t"), entry(20, u"/p/b.t")};
    m_history.Forward() = {entry(15, u"/p/a.t")};
    m_editor.InsertLineEnd(10, 2);
    Record();
    EXPECT_EQ(linesOf(m_history.Back()), (std::vector<int>{5, 21, 20}));
    EXPECT_EQ(linesOf(m_history.Forward()), (std::vector<int>{16}));
    EXPECT_EQ(m_lastLineCount, 31);
}

TEST_F(NavigationStepsTest, DeletedLinesTakeTheirEntriesWithThem)
{
    m_history.Back() = {entry(5, u"/p/a.t"), entry(6, u"/p/a.t"),  entry(7, u"/p/a.t"),
                        entry(8, u"/p/a.t"), entry(12, u"/p/a.t"), entry(6, u"/p/b.t")};
    m_history.Forward() = {entry(5, u"/p/a.t"), entry(6, u"/p/a.t"), entry(7, u"/p/a.t"), entry(9, u"/p/a.t")};
    // Three lines go, so the file has 27 lines. Entries of this file that remain below move up
    // three, as 12 becomes 9 and the forward 9 becomes 6.
    m_editor.DeleteLinesAfter(5, 3, 3);
    Record(true);
    // The back stack loses lines 5 to 7, the forward stack 6 and 7 only;
    // later lines of the file move up by three; then the place is pushed.
    EXPECT_EQ(linesOf(m_history.Back()), (std::vector<int>{5, 9, 6, 5}));
    EXPECT_EQ(m_history.Back()[2].path, u"/p/b.t");
    // With deletion set, the place is recorded one column before the caret: caret column 3, entry
    // column 2.
    EXPECT_EQ(m_history.Back().back().column, 2);
    EXPECT_EQ(linesOf(m_history.Forward()), (std::vector<int>{5, 6}));
}

TEST_F(NavigationStepsTest, NothingIsRecordedAtTheStartOfTheText)
{
    // The caret is at position 0.
    m_editor.Type(0, 0, 'a');
    m_lastLineCount = 12;
    Record();
    EXPECT_TRUE(m_history.Back().empty());
    // The count stays 12 although the editor has 30 lines, so this case returns before the count
    // is stored.
    EXPECT_EQ(m_lastLineCount, 12);
}

TEST_F(NavigationStepsTest, LongLinesAreNeverRecorded)
{
    // 1023 bytes and the line end once the character is typed.
    m_editor.SetLine(3, std::string(1022, 'a') + "\n");
    m_editor.Type(3, 10, 'b');
    Record();
    EXPECT_TRUE(m_history.Back().empty());
    m_editor.SetLine(3, std::string(1021, 'a') + "\n");
    // Now the line is 1023 bytes with its end after the typing, and it is recorded.
    m_editor.Type(3, 10, 'b');
    Record();
    EXPECT_EQ(m_history.Back().size(), 1u);
}

struct CapacityCase {
    std::size_t before;
    std::size_t after;
};

class NavigationCapacityTest : public NavigationStepsTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(NavigationCapacityTest, FullStacksKeepTheirNewestEntries)
{
    for (std::size_t i = 0; i < GetParam().before; ++i) {
        m_history.Back().push_back(entry(static_cast<int>(i), u"/p/other.t"));
        m_history.Forward().push_back(entry(static_cast<int>(i), u"/p/other.t"));
    }
    m_editor.Type(4, 0, 'x');
    Record();
    EXPECT_EQ(m_history.Back().size(), GetParam().after);
    EXPECT_EQ(m_history.Back().back().path, u"/p/a.t");
    // The forward stack is cut by the same rule (nothing is pushed there).
    EXPECT_EQ(m_history.Forward().size(), GetParam().before > 100 ? 50u : GetParam().before);
    if (GetParam().before > 100) {
        EXPECT_EQ(m_history.Back().front().line, static_cast<int>(GetParam().before + 1 - 50));
    }
}

// The cases straddle the limit: 99 and 100 grow by one, while 101 and 150 fall to the newest 50.
INSTANTIATE_TEST_SUITE_P(Sizes, NavigationCapacityTest,
                         ::testing::Values(CapacityCase{99, 100}, CapacityCase{100, 101}, CapacityCase{101, 50},
                                           CapacityCase{150, 50}));

TEST_F(NavigationStepsTest, BackFromTheNewestPlaceThenForwardAgain)
{
    m_history.Back() = {entry(3, u"/p/a.t", 2, 5), entry(20, u"/p/a.t", 1, 6)};
    m_editor.SetCaret(20, 4);
    ASSERT_TRUE(CanGoBack(m_history));
    GoBack(m_history, m_editor, World());
    // Line 3 is "line3\n" (length 5): end 5 - 5 + 2 + 1 = column 3.
    EXPECT_EQ(m_editor.CurrentPos(), m_editor.PositionFromLine(3) + 3);
    EXPECT_EQ(m_editor.focused, 1);
    // Both entries leave the back stack. Forward holds 20 then 3, and GoForward undoes the step in
    // the same order.
    EXPECT_TRUE(m_history.Back().empty());
    EXPECT_EQ(linesOf(m_history.Forward()), (std::vector<int>{20, 3}));

    GoForward(m_history, m_editor, World());
    // Line 20 is "line20\n" (length 6): column 6 - 6 + 1 + 1 = 2.
    EXPECT_EQ(m_editor.CurrentPos(), m_editor.PositionFromLine(20) + 2);
    EXPECT_EQ(linesOf(m_history.Back()), (std::vector<int>{3, 20}));
    EXPECT_TRUE(m_history.Forward().empty());
    EXPECT_FALSE(CanGoForward(m_history));
}

TEST_F(NavigationStepsTest, PlaceInAnotherFileGoesThroughTheFrame)
{
    // No caret move takes place in this editor. The entry still moves to the forward stack once
    // the frame is asked.
    m_history.Back() = {entry(7, u"/p/b.t", 1, 4)};
    GoBack(m_history, m_editor, World());
    ASSERT_EQ(m_elsewhere.size(), 1u);
    EXPECT_EQ(m_elsewhere[0].path, u"/p/b.t");
    EXPECT_EQ(m_elsewhere[0].line, 7);
    EXPECT_TRUE(m_editor.moves.empty());
    EXPECT_EQ(linesOf(m_history.Forward()), (std::vector<int>{7}));
}

TEST_F(NavigationStepsTest, PlaceOfAVanishedFileStays)
{
    // fileExists answers false for this path, so the step is refused and the entry stays where it
    // was.
    m_history.Back() = {entry(7, u"/gone.t")};
    GoBack(m_history, m_editor, World());
    EXPECT_TRUE(m_elsewhere.empty());
    EXPECT_TRUE(m_editor.moves.empty());
    EXPECT_EQ(m_history.Back().size(), 1u);
    EXPECT_TRUE(m_history.Forward().empty());
}

TEST_F(NavigationStepsTest, EmptyStacksDoNothing)
{
    GoBack(m_history, m_editor, World());
    GoForward(m_history, m_editor, World());
    EXPECT_TRUE(m_editor.moves.empty());
    EXPECT_FALSE(CanGoBack(m_history));
}

TEST_F(NavigationStepsTest, TargetStaysInsideItsLine)
{
    // A place recorded on a longer line than the line now is.
    m_editor.SetLine(2, "ab\n");
    EXPECT_EQ(NavigationTargetPosition(m_editor, entry(2, u"/p/a.t", 0, 40)), m_editor.PositionFromLine(2));
    // 2 − 2 + 9 + 1 = 10 clamps to the line's end at column 2.
    EXPECT_EQ(NavigationTargetPosition(m_editor, entry(2, u"/p/a.t", 9, 2)), m_editor.LineEndPosition(2));
    // A line past the end of the text is the last line.
    EXPECT_EQ(NavigationTargetPosition(m_editor, entry(500, u"/p/a.t", 0, 0)), m_editor.LineEndPosition(29));
}

TEST_F(NavigationStepsTest, HiddenLineOpensTheFoldAboveIt)
{
    m_editor.hidden = {5};
    m_editor.contracted = {4};
    RevealLine(m_editor, 5);
    EXPECT_EQ(m_editor.toggled, (std::vector<int>{3}));

    m_editor.toggled.clear();
    RevealLine(m_editor, 7); // visible
    EXPECT_TRUE(m_editor.toggled.empty());

    // Line 0 is never examined.
    m_editor.hidden = {2};
    m_editor.contracted = {1, 0};
    RevealLine(m_editor, 2);
    EXPECT_TRUE(m_editor.toggled.empty());
}

TEST_F(NavigationStepsTest, LeftPlaceIsPushedAsItIs)
{
    m_history.Back() = {entry(4, u"/p/a.t")};
    m_editor.SetCaret(4, 3);
    // Unlike Record on the same line, this adds a second entry rather than updating the first.
    // lineLength 5 is "line4" without its end.
    PushLeftPlace(m_history, m_editor);
    ASSERT_EQ(m_history.Back().size(), 2u);
    EXPECT_EQ(m_history.Back().back().column, 3);
    EXPECT_EQ(m_history.Back().back().lineLength, 5);
}

} // namespace

// A place recorded at a character of several bytes is gone back to
// behind that whole character, never inside its bytes, where a typed key
// would split it.
struct WholeCharacterCase {
    const char* name;
    const char* before; // the line before the typing
    int column;         // where the text is typed
    const char* typed;
    int expectedColumn; // where a back step puts the caret
};

class NavigationWholeCharacterTest : public ::testing::TestWithParam<WholeCharacterCase> {};

TEST_P(NavigationWholeCharacterTest, ABackStepLandsBehindTheWholeCharacterTyped)
{
    const WholeCharacterCase& c = GetParam();
    FakeEditor editor{u"/p/a.t", 3};
    // On the second line: nothing is recorded at the text's start.
    editor.SetLine(1, std::string(c.before) + "\n");
    NavigationHistory history;
    int lastLineCount = 3;
    // TypeText leaves the caret on the typed text's first byte, which is the column recorded.
    editor.TypeText(1, c.column, c.typed);
    RecordNavigationPoint(history, editor, lastLineCount, false);
    editor.SetCaret(2, 0);
    NavigationWorld world;
    world.fileExists = [](std::u16string_view) { return true; };
    GoBack(history, editor, world);
    // "ab()" with 问 typed at 2 becomes "ab问()": the caret lands at 5, behind all three bytes.
    // "abc" with x at 1 gives 2, just behind the x.
    EXPECT_EQ(editor.CurrentPos(), editor.PositionFromLine(1) + c.expectedColumn) << c.name;
    // The caret stands where a character starts or ends.
    EXPECT_NE(editor.CharAt(editor.CurrentPos()) & 0xC0, 0x80) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, NavigationWholeCharacterTest,
    ::testing::Values(WholeCharacterCase{"ascii", "abc", 1, "x", 2},
                      WholeCharacterCase{"chinese at the line start", "", 0, "\xE9\x97\xAE", 3},
                      WholeCharacterCase{"chinese before chinese", "\xE5\x80\x99", 0, "\xE9\x97\xAE", 3},
                      WholeCharacterCase{"chinese after a name", "ab()", 2, "\xE9\x97\xAE", 5},
                      WholeCharacterCase{"ascii before chinese", "\xE5\x80\x99", 0, "x", 1},
                      WholeCharacterCase{"four bytes", "z", 0, "\xF0\x9F\x98\x80", 4}),
    [](const ::testing::TestParamInfo<WholeCharacterCase>& info) {
        // Spaces are replaced so each case's name is made only of letters and underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
