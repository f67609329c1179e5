/*
 * These tests cover the model behind the variables tab, which holds rows of name, type and value
 * plus named arrays, all given through SetContent. Hex display rewrites the values of integer rows
 * and converts them back as signed 32-bit decimals, so the original text is not kept. The copy and
 * hover texts are read from the rows as currently shown. The tab's menu items are enabled from an
 * OutputListsState filled from the model and the selection.
 */
#include "shell/core/OutputMenus.h"
#include "shell/core/VariableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// content builds a VariableListContent from the rows and the arrays, in that order.
VariableListContent content(std::vector<VariableRow> rows, std::vector<VariableArray> arrays = {})
{
    return {std::move(rows), std::move(arrays)};
}

// listOf returns a model that SetContent has already filled.
VariableListModel listOf(std::vector<VariableRow> rows, std::vector<VariableArray> arrays = {})
{
    VariableListModel model;
    model.SetContent(content(std::move(rows), std::move(arrays)));
    return model;
}

TEST(VariableListTest, ColumnsHaveTheirHeadersAndWidths)
{
    // The three columns and their widths are fixed, with the value column the widest.
    EXPECT_EQ(VariableListModel::ColumnAt(0).header, u"变量名");
    EXPECT_EQ(VariableListModel::ColumnAt(0).width, 80);
    EXPECT_EQ(VariableListModel::ColumnAt(1).header, u"类型");
    EXPECT_EQ(VariableListModel::ColumnAt(1).width, 80);
    EXPECT_EQ(VariableListModel::ColumnAt(2).header, u"值");
    EXPECT_EQ(VariableListModel::ColumnAt(2).width, 360);
}

// Expected digits computed by hand (two's complement for negatives).
TEST(VariableListTest, HexDisplayGoesThereAndBack)
{
    struct Case {
        std::u16string value, hex, back;
    };
    // A value is read as a decimal in 64 bits, skipping leading blanks and an optional sign and
    // stopping at the first non-digit. The low 32 bits are shown as lowercase hex after "#",
    // without leading zeros. For example, 12345678901 is 0x2DFDC1C35; keeping the low 32 bits
    // gives #dfdc1c35, which reads back as -539222987.
    const Case cases[] = {
        {u"255", u"#ff", u"255"},
        {u"-1", u"#ffffffff", u"-1"},
        {u"0", u"#0", u"0"},
        {u"2147483647", u"#7fffffff", u"2147483647"},
        {u"-2147483648", u"#80000000", u"-2147483648"},
        {u"not a number", u"#0", u"0"},
        {u"", u"#0", u"0"},
        {u"  42xyz", u"#2a", u"42"},
        {u"+7", u"#7", u"7"},
        // Beyond 32 bits: read in 64 bits, the low 32 bits kept.
        {u"4294967296", u"#0", u"0"},
        {u"4294967295", u"#ffffffff", u"-1"},
        {u"2147483648", u"#80000000", u"-2147483648"},
        {u"12345678901", u"#dfdc1c35", u"-539222987"},
    };
    for (const Case& c : cases) {
        VariableListModel model = listOf({{u"a", u"int", c.value}});
        // The toggle is allowed because the one row has an integer type.
        ASSERT_TRUE(model.CanToggleHexDisplay());
        model.ToggleHexDisplay();
        EXPECT_TRUE(model.HexDisplay());
        EXPECT_EQ(model.Row(0).value, c.hex) << std::string(c.value.begin(), c.value.end());
        model.ToggleHexDisplay();
        EXPECT_FALSE(model.HexDisplay());
        EXPECT_EQ(model.Row(0).value, c.back) << std::string(c.value.begin(), c.value.end());
    }
}

TEST(VariableListTest, HexDisplayTouchesOnlyIntegerRows)
{
    // Only the types "整型" and "int" count as integer; "Int", differing only in case, is left
    // alone. For a negative value, -16 shows as #fffffff0.
    VariableListModel model = listOf({{u"s", u"字符型", u"255"},
                                      {u"n", u"整型", u"16"},
                                      {u"d", u"浮点型", u"1.500000"},
                                      {u"i", u"int", u"-16"},
                                      {u"t", u"Int", u"10"}});
    model.ToggleHexDisplay();
    EXPECT_EQ(model.Row(0).value, u"255");
    EXPECT_EQ(model.Row(1).value, u"#10");
    EXPECT_EQ(model.Row(2).value, u"1.500000");
    EXPECT_EQ(model.Row(3).value, u"#fffffff0");
    EXPECT_EQ(model.Row(4).value, u"10");
}

TEST(VariableListTest, HexReadingTakesWhatScanningTakes)
{
    // The hex reading accepts an optional "0x" and a sign, stops at the first non-hex digit, and
    // keeps the low 32 bits. "123456789" is 0x123456789, which keeps 0x23456789.
    EXPECT_EQ(ScanHexLow32(u"ff"), 0xFFu);
    EXPECT_EQ(ScanHexLow32(u"0x1F"), 0x1Fu);
    EXPECT_EQ(ScanHexLow32(u"FFg"), 0xFFu);
    EXPECT_EQ(ScanHexLow32(u"-1"), 0xFFFFFFFFu);
    EXPECT_EQ(ScanHexLow32(u"g"), 0u);
    EXPECT_EQ(ScanHexLow32(u"123456789"), 0x23456789u);
    EXPECT_EQ(ScanDecimalLow32(u"-0"), 0u);
    // Far beyond 64 bits the value wraps in 64 bits first: 10^20 mod 2^64
    // is 7766279631452241920 (python3), whose low 32 bits are 0x63100000.
    EXPECT_EQ(ScanDecimalLow32(u"100000000000000000000"), 0x63100000u);
}

TEST(VariableListTest, NewContentFollowsTheHexDisplay)
{
    // Content set while hex display is on is shown in hex straight away, rows that are not
    // integers stay as given, and toggling back uses the new values.
    VariableListModel model = listOf({{u"a", u"int", u"1"}});
    model.ToggleHexDisplay();
    model.SetContent(content({{u"b", u"int", u"255"}, {u"c", u"数组", u"x"}}));
    EXPECT_EQ(model.Row(0).value, u"#ff");
    EXPECT_EQ(model.Row(1).value, u"x");
    model.ToggleHexDisplay();
    EXPECT_EQ(model.Row(0).value, u"255");
}

TEST(VariableListTest, CopyTextsOfARow)
{
    // The row text ends each of the three columns with a tab. The value is copied exactly, blanks
    // and quotes included, and a row index past the end gives empty text.
    const VariableListModel model = listOf({{u"名字", u"字符串", u" \"hi\" "}});
    EXPECT_EQ(model.CopyValueText(0), u" \"hi\" ");
    EXPECT_EQ(model.CopyRowText(0), u"名字\t字符串\t \"hi\" \t");
    EXPECT_EQ(model.CopyValueText(1), u"");
    EXPECT_EQ(model.CopyRowText(1), u"");
}

TEST(VariableListTest, HoverTexts)
{
    // For a plain row the tip is "name = value". For an array row it is the first array of that
    // name, one element per line, and it is empty when no array matches. Names match with case,
    // and with duplicate rows the first wins, so "a" gives 255, not 7.
    const VariableListModel model = listOf(
        {{u"a", u"int", u"255"}, {u"arr", u"数组", u"1, 2"}, {u"bare", u"数组", u""}, {u"a", u"int", u"7"},
         {u"名", u"整型", u"3"}},
        {{u"arr", {u"1", u"2"}}, {u"arr", {u"other"}}});
    EXPECT_EQ(model.GetVariableTipText("a"), u"a = 255");
    EXPECT_EQ(model.GetVariableTipText("arr"), u"1\n2");
    EXPECT_EQ(model.GetVariableTipText("bare"), u"");
    EXPECT_EQ(model.GetVariableTipText("A"), u"");
    EXPECT_EQ(model.GetVariableTipText("名"), u"名 = 3");
    EXPECT_EQ(model.GetVariableTipText(""), u"");
}

TEST(VariableListTest, HoverShowsTheHexForm)
{
    VariableListModel model = listOf({{u"a", u"int", u"255"}});
    model.ToggleHexDisplay();
    EXPECT_EQ(model.GetVariableTipText("a"), u"a = #ff");
}

TEST(VariableListTest, EmptyListDisablesTheMenuAndHasNoTips)
{
    // ClearVariables drops both the rows and the arrays, so the hex toggle is refused and no tips
    // are found.
    VariableListModel model = listOf({{u"a", u"int", u"1"}}, {{u"a", {u"x"}}});
    model.ClearVariables();
    EXPECT_EQ(model.RowCount(), 0u);
    EXPECT_TRUE(model.Arrays().empty());
    EXPECT_FALSE(model.CanToggleHexDisplay());
    EXPECT_EQ(model.GetVariableTipText("a"), u"");
    OutputListsState state;
    // With no selected row and no integer row left, the state leaves every item of the variables
    // menu disabled.
    state.variablesHasIntegerRow = model.CanToggleHexDisplay();
    for (int id : {CommandId::ID_VAR_COPY_VALUE, CommandId::ID_VAR_COPY_ROW, CommandId::ID_VAR_HEX_DISPLAY})
        EXPECT_FALSE(IsOutputMenuItemEnabled(id, state)) << id;
}

TEST(VariableListTest, MenuOfTheVariablesTab)
{
    // The entry with id 0 separates the copy items from the hex toggle.
    const auto menu = OutputMenuFor(kVariablesTabLabel);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].id, CommandId::ID_VAR_COPY_VALUE);
    EXPECT_EQ(menu[0].label, u"复制值(&C)");
    EXPECT_EQ(menu[1].id, CommandId::ID_VAR_COPY_ROW);
    EXPECT_EQ(menu[1].label, u"复制整行(&R)");
    EXPECT_EQ(menu[2].id, 0);
    EXPECT_EQ(menu[3].id, CommandId::ID_VAR_HEX_DISPLAY);
    EXPECT_EQ(menu[3].label, u"十六进制显示(&H)");
    OutputListsState state;
    // The copy items depend only on a selected row, and the hex item only on an integer row.
    state.variablesHasSelectedRow = true;
    EXPECT_TRUE(IsOutputMenuItemEnabled(CommandId::ID_VAR_COPY_VALUE, state));
    EXPECT_TRUE(IsOutputMenuItemEnabled(CommandId::ID_VAR_COPY_ROW, state));
    EXPECT_FALSE(IsOutputMenuItemEnabled(CommandId::ID_VAR_HEX_DISPLAY, state));
    state.variablesHasIntegerRow = true;
    EXPECT_TRUE(IsOutputMenuItemEnabled(CommandId::ID_VAR_HEX_DISPLAY, state));
}

} // namespace
