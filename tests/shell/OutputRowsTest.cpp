// The output pane's rows: which rows jump where, the jump-mark colours, the
// bytes of a saved list and the find rows made from search hits.

#include "shell/core/OutputRows.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct RowCase {
    const char* name;
    std::u16string_view text;
    std::optional<JumpTarget> expected;
};

const RowCase kRowCases[] = {
    {"error row", u">错误:C:/p/src/main.t 行号:12 错误信息:缺少结束", JumpTarget{u"C:/p/src/main.t", 12, u"", false}},
    {"error row upper-case suffix", u">错误:/p/src/MAIN.T 行号:3 错误信息:x", JumpTarget{u"/p/src/MAIN.T", 3, u"", false}},
    {"error row of a module", u">错误:/p/src/lib.tll 行号:3 错误信息:x", std::nullopt},
    {"error row without line marker", u">错误:/p/src/a.t 错误信息:x", std::nullopt},
    {"find row", u"行号:( 7 ) -- var a = 1 -- C:/p/src/b.t", JumpTarget{u"C:/p/src/b.t", 7, u"var a = 1", true}},
    {"find row with tabs around the parts", u"行号:(\t9 ) --  \tx = 2\t -- /p/c.t ", JumpTarget{u"/p/c.t", 9, u"x = 2", true}},
    {"find row of a web file", u"行号:( 7 ) -- a -- /p/web/a.js", std::nullopt},
    {"find row without file part", u"行号:( 7 )", std::nullopt},
    {"pause row", u"程序暂停在 30 行 \t文件:C:/p/src/c.t", JumpTarget{u"C:/p/src/c.t", 30, u"", false}},
    {"pause row without file", u"程序暂停在 30 行", std::nullopt},
    {"runner output row", u"输出>>abc行号:44文件:/p/d.t", JumpTarget{u"/p/d.t", 44, u"", false}},
    {"plain message", u">开始生成...", std::nullopt},
    {"line -1 is no jump", u">错误:/p/a.t 行号:-1 错误信息:x", std::nullopt},
    {"empty row", u"", std::nullopt},
    {"number beyond 32 bits is cut", u">错误:/p/a.t 行号:99999999999999999999 错误信息:x",
     JumpTarget{u"/p/a.t", std::numeric_limits<int32_t>::max(), u"", false}},
    {"markers out of order", u">错误:/p/a.t 错误信息:x 行号:5", std::nullopt},
};

TEST(OutputRowsTest, JumpRowsAsTheirTextsSay)
{
    for (const RowCase& row : kRowCases) {
        const std::optional<JumpTarget> jump = ParseJumpRow(row.text);
        EXPECT_EQ(jump.has_value(), row.expected.has_value()) << row.name;
        if (jump && row.expected) {
            EXPECT_EQ(jump->path, row.expected->path) << row.name;
            EXPECT_EQ(jump->line, row.expected->line) << row.name;
            EXPECT_EQ(jump->word, row.expected->word) << row.name;
            EXPECT_EQ(jump->selectWord, row.expected->selectWord) << row.name;
        }
    }
}

TEST(OutputRowsTest, DecimalsAreReadAsTheCLibraryReadsThemAndCutTo32Bits)
{
    const struct {
        std::u16string_view text;
        int32_t value;
    } cases[] = {
        {u"  42abc", 42},   {u"-17", -17},       {u"+8", 8},         {u"x1", 0},
        {u"", 0},           {u"2147483647", 2147483647}, {u"2147483648", 2147483647},
        {u"-2147483648", std::numeric_limits<int32_t>::min()}, {u"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimal(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

TEST(OutputRowsTest, AFindRowKeepsItsHitWhenTheLineTextHoldsTheSeparator)
{
    ReferenceHit hit{u"/p/src/b.t", "  s = a -- b  ", 6, 2, 3};
    const std::u16string row = FormatFindRow(hit);
    EXPECT_EQ(row, u"行号:( 7 ) --   s = a -- b   -- /p/src/b.t");
    // Read back from its text alone, the row splits at the line's own "--".
    const std::optional<JumpTarget> parsed = ParseFindRow(row);
    EXPECT_FALSE(parsed && parsed->path == u"/p/src/b.t");
    // The hit itself jumps right.
    const std::optional<JumpTarget> jump = JumpOfReferenceHit(hit);
    ASSERT_TRUE(jump.has_value());
    EXPECT_EQ(*jump, (JumpTarget{u"/p/src/b.t", 7, u"s = a -- b", true, 2, 3}));

    EXPECT_EQ(FormatFindRow({u"/p/中.t", "变量 甲 = 1", 0, 0, 0}), u"行号:( 1 ) -- 变量 甲 = 1 -- /p/中.t");
    // A line found with its line end still makes a row of one line.
    EXPECT_EQ(FormatFindRow({u"/p/a.t", "功能 a()\n", 2, 0, 0}), u"行号:( 3 ) -- 功能 a() -- /p/a.t");
    EXPECT_EQ(FormatFindRow({u"/p/a.t", "x = 1\r\n", 2, 0, 0}), u"行号:( 3 ) -- x = 1 -- /p/a.t");
    EXPECT_FALSE(JumpOfReferenceHit({u"/p/a.tll", "x", 0, 0, 0}).has_value());
}

// The row of a long line's hit shows the piece around it with "…" where
// the line was cut; the jump selects the hit's match, or what the piece
// holds of the line where the match is not in the line any more.
TEST(OutputRowsTest, AFindRowOfACutLineShowsItsMarksAndJumpsToItsMatch)
{
    const ReferenceHit hit{u"/p/a.t", "… x = hit + 1…", 0, 15004, 15007};
    EXPECT_EQ(FormatFindRow(hit), u"行号:( 1 ) -- … x = hit + 1… -- /p/a.t");
    EXPECT_EQ(JumpOfReferenceHit(hit), (JumpTarget{u"/p/a.t", 1, u"x = hit + 1", true, 15004, 15007}));
}

TEST(OutputRowsTest, TheFirst128MarkedRowsAreDrawnInTheJumpColour)
{
    JumpMarkTable marks;
    // 130 marked rows, each after an unmarked one.
    int32_t row = 0;
    std::vector<int32_t> marked;
    for (int i = 0; i < 130; ++i) {
        ++row; // unmarked
        const bool recorded = marks.Record(row);
        EXPECT_EQ(recorded, i < 128) << i;
        marked.push_back(row++);
    }
    EXPECT_EQ(marks.Count(), 128u);
    for (int i = 0; i < 130; ++i)
        EXPECT_EQ(marks.ColourOf(marked[i]), i < 128 ? 0xCD3700u : 0x008000u) << i;
    EXPECT_EQ(marks.ColourOf(0), 0x008000u);
    EXPECT_EQ(marks.ColourOf(2), 0x008000u);

    marks.Clear();
    EXPECT_EQ(marks.ColourOf(marked[0]), 0x008000u);
    EXPECT_TRUE(marks.Record(0));
    EXPECT_EQ(marks.ColourOf(0), 0xCD3700u);
}

TEST(OutputRowsTest, TheSavedListIsUtf16LeWithByteOrderMarkAndCrLf)
{
    EXPECT_EQ(OutputListFileBytes({u"a", u"b"}),
              std::string("\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00\x0D\x00\x0A\x00", 14));
    // Generated with python3: (b'\xff\xfe' + '>错误:/p/src/主.t 行号:12 错误信息:x\r\n'.encode('utf-16-le'))
    EXPECT_EQ(OutputListFileBytes({u">错误:/p/src/主.t 行号:12 错误信息:x"}),
              std::string("\xFF\xFE\x3E\x00\x19\x95\xEF\x8B\x3A\x00\x2F\x00\x70\x00\x2F\x00\x73\x00\x72\x00\x63\x00"
                          "\x2F\x00\x3B\x4E\x2E\x00\x74\x00\x20\x00\x4C\x88\xF7\x53\x3A\x00\x31\x00\x32\x00\x20\x00"
                          "\x19\x95\xEF\x8B\xE1\x4F\x6F\x60\x3A\x00\x78\x00\x0D\x00\x0A\x00",
                          60));
    EXPECT_EQ(OutputListFileBytes({}), std::string("\xFF\xFE"));
    EXPECT_EQ(DefaultOutputFileName(u"演示"), u"演示.txt");
    EXPECT_EQ(DefaultOutputFileName(u""), u"未命名.txt");
}

} // namespace
