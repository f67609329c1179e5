// The editable list's commit and cancel rules and the shared drop-down's
// end of edit.

#include "support/controls/EditListState.h"

#include <gtest/gtest.h>

namespace {

// Rows are named p0, p1 and so on with a single digit, and every row's text is "text"; the digit
// scheme holds for up to ten rows.
EditListState ListWithRows(int count)
{
    EditListState list;
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)), u"text");
    list.SetRows(std::move(rows));
    return list;
}

TEST(EditListStateTest, AClickInColumnZeroEditsColumnOne)
{
    EditListState list = ListWithRows(2);
    // ListCell takes row, then column. A click on row 1, column 0 starts an edit of that row's
    // second column, the editor receives its text, and the commit writes back into row 1.
    ASSERT_TRUE(list.OnClick({1, 0}));
    const auto editor = list.OnBeginEdit(150, 470);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text, u"text");
    EXPECT_TRUE(list.OnEndEdit(u"new", false));
    EXPECT_EQ(list.Rows()[1], (std::pair<std::u16string, std::u16string>{u"p1", u"new"}));
}

TEST(EditListStateTest, ClicksBeyondColumnOneAreIgnored)
{
    EditListState list = ListWithRows(2);
    // Column 2 lies beyond the two columns, so nothing starts and the current cell keeps its
    // default.
    EXPECT_FALSE(list.OnClick({0, 2}));
    EXPECT_EQ(list.Current(), ListCell{});
}

TEST(EditListStateTest, ColumnFromTheClickedX)
{
    const std::vector<int> widths{150, 320};
    const struct {
        int x;
        int column;
    } cases[] = {{-1, -1}, {0, 0}, {149, 0}, {150, 1}, {469, 1}, {470, -1}, {2000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(EditListState::ColumnAt(c.x, widths), c.column) << c.x;
    EXPECT_EQ(EditListState::ColumnAt(0, {}), -1);
}

TEST(EditListStateTest, EditorIsNarrowerWithTenRows)
{
    EditListState nine = ListWithRows(9);
    nine.OnClick({0, 1});
    // With nine rows the editor spans from 150 + 2 to 470, so x is 152 and width 318. With ten
    // rows it is 17 narrower, at 301.
    EXPECT_EQ(nine.OnBeginEdit(150, 470)->width, 318);
    EXPECT_EQ(nine.OnBeginEdit(150, 470)->x, 152);
    EditListState ten = ListWithRows(10);
    ten.OnClick({0, 1});
    EXPECT_EQ(ten.OnBeginEdit(150, 470)->width, 301);
}

TEST(EditListStateTest, HoveringDuringAnEditNeverDiscardsTheText)
{
    EditListState list = ListWithRows(3);
    list.tooltipsOn = true;
    list.OnClick({0, 1});
    list.OnBeginEdit(150, 470);
    // Hovering over another cell during an edit changes the current cell. The commit still goes to
    // row 0, the edited cell, and afterwards no cell is current.
    EXPECT_TRUE(list.OnMouseMove({2, 3}, false));
    EXPECT_EQ(list.Current(), (ListCell{2, 3}));
    EXPECT_TRUE(list.OnEndEdit(u"typed", true));
    EXPECT_EQ(list.Rows()[0].second, u"typed");
    EXPECT_EQ(list.Rows()[2].second, u"text");
    EXPECT_EQ(list.Current(), ListCell{});
}

TEST(EditListStateTest, CancelKeepsTheEditedCellsOwnText)
{
    EditListState list = ListWithRows(3);
    list.tooltipsOn = true;
    list.OnClick({1, 1});
    list.OnBeginEdit(0, 100);
    list.OnMouseMove({2, 1}, false);
    // Ending without text returns false and leaves both the edited row and the hovered row
    // unchanged.
    EXPECT_FALSE(list.OnEndEdit(std::nullopt, false));
    EXPECT_EQ(list.Rows()[1].second, u"text");
    EXPECT_EQ(list.Rows()[2].second, u"text");
}

TEST(EditListStateTest, HoverTipsOnlyForWideSecondColumnCells)
{
    EditListState list = ListWithRows(2);
    // A tip text comes back only with tooltips on and on entering a new cell. The same cell again
    // gives nothing, while a first-column cell, or a call with the second argument false, gives an
    // empty string.
    EXPECT_FALSE(list.OnMouseMove({0, 1}, true)) << "tooltips off";
    list.tooltipsOn = true;
    EXPECT_EQ(list.OnMouseMove({0, 1}, true), std::optional<std::u16string>(u"text"));
    EXPECT_FALSE(list.OnMouseMove({0, 1}, true)) << "same cell";
    EXPECT_EQ(list.OnMouseMove({0, 0}, true), std::optional<std::u16string>(u""));
    EXPECT_EQ(list.OnMouseMove({1, 1}, false), std::optional<std::u16string>(u""));
}

TEST(InPlaceComboStateTest, EscapeReportsTheInitialTextOtherwiseTheShownOne)
{
    InPlaceComboState combo;
    combo.Open(3, 1, {u"a", u"b"}, u"a");
    // Close returns the shown text unless OnEscape came first; then it returns the text given to
    // Open, along with Open's row.
    EXPECT_EQ(combo.Close(u"b").text, u"b");
    combo.OnEscape();
    const auto end = combo.Close(u"b");
    EXPECT_EQ(end.text, u"a");
    EXPECT_EQ(end.row, 3);
    // A second opening without an initial text keeps the previous one and
    // forgets the escape.
    combo.Open(4, 1, {u"c"}, u"");
    EXPECT_EQ(combo.InitialText(), u"a");
    EXPECT_EQ(combo.Close(u"c").text, u"c");
}

} // namespace
