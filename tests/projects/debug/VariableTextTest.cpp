/*
 * Tests for ParseVariableText, which turns the engine's variable text into name, type and value
 * rows plus a list of arrays. Every field ends with the separator S. An array's value is a list of
 * elements enclosed in the marker M, and each element also ends with S. A quoted string can hold S
 * inside its quotes. Text that breaks these rules gives an empty result.
 */
#include "projects/debug/VariableText.h"

#include <gtest/gtest.h>

namespace {

// The separator and the array marker of the engine's variable text.
const std::u16string S = u"\u00A5\u00A6";
const std::u16string M = u"\u00A9\u00AA";

TEST(VariableTextTest, ItemsOfEachTypeBecomeRows)
{
    // Every field ends with S, including the last value, so the text ends with S and no trailing
    // item is left over.
    const std::u16string text = u"n" + S + u"整型" + S + u"3" + S + u"s" + S + u"字符串" + S + u"\"hi\"" + S + u"b"
                                + S + u"逻辑型" + S + u"true" + S + u"d" + S + u"浮点型" + S + u"1.500000" + S
                                + u"z" + S + u"空类型" + S + u"null" + S;
    const auto content = ParseVariableText(text);
    ASSERT_TRUE(content);
    const std::vector<VariableRow> expected{{u"n", u"整型", u"3"},
                                            {u"s", u"字符串", u"\"hi\""},
                                            {u"b", u"逻辑型", u"true"},
                                            {u"d", u"浮点型", u"1.500000"},
                                            {u"z", u"空类型", u"null"}};
    ASSERT_EQ(content->rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(content->rows[i].name, expected[i].name);
        EXPECT_EQ(content->rows[i].type, expected[i].type);
        EXPECT_EQ(content->rows[i].value, expected[i].value);
    }
    EXPECT_TRUE(content->arrays.empty());
}

// The example of the engine's text: n = 3 and an array a with a["x"]=1 and
// a["0"]="hi".
TEST(VariableTextTest, ArraysKeepTheirEntries)
{
    // The array "e" is M followed directly by M, which is an array with no elements and no S
    // inside it.
    const std::u16string text = u"n" + S + u"整型" + S + u"3" + S + u"a" + S + u"数组" + S + M + u"a[\"x\"]=1" + S
                                + u"a[\"0\"]=\"hi\"" + S + M + u"e" + S + u"数组" + S + M + M;
    const auto content = ParseVariableText(text);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->rows.size(), 3u);
    EXPECT_EQ(content->rows[1].name, u"a");
    EXPECT_EQ(content->rows[1].type, u"数组");
    // The array's row value joins its elements with ", ", in order, without the separators.
    EXPECT_EQ(content->rows[1].value, u"a[\"x\"]=1, a[\"0\"]=\"hi\"");
    // An empty array gives an empty row value, yet it still appears in arrays (checked below).
    EXPECT_EQ(content->rows[2].value, u"");
    ASSERT_EQ(content->arrays.size(), 2u);
    EXPECT_EQ(content->arrays[0].name, u"a");
    EXPECT_EQ(content->arrays[0].elements, (std::vector<std::u16string>{u"a[\"x\"]=1", u"a[\"0\"]=\"hi\""}));
    EXPECT_TRUE(content->arrays[1].elements.empty());
}

// Strings are written unchanged, so they may hold the separator.
TEST(VariableTextTest, StringsHoldingTheSeparator)
{
    // The S between the quotes stays in the value, both in a plain string and inside an array
    // element.
    const std::u16string text = u"s" + S + u"字符串" + S + u"\"x" + S + u"y\"" + S + u"a" + S + u"数组" + S + M
                                + u"a[0]=\"p" + S + u"q\"" + S + M;
    const auto content = ParseVariableText(text);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->rows.size(), 2u);
    EXPECT_EQ(content->rows[0].value, u"\"x" + S + u"y\"");
    EXPECT_EQ(content->arrays[0].elements, (std::vector<std::u16string>{u"a[0]=\"p" + S + u"q\""}));
}

TEST(VariableTextTest, EmptyTextIsAnEmptyList)
{
    // Empty text is valid and gives a result with no rows.
    const auto content = ParseVariableText(u"");
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->rows.empty());
}

TEST(VariableTextTest, BrokenTextGivesNothing)
{
    // These cases cover a missing type, a missing value, a value with no final S, an array with no
    // opening M, an array with no closing M, an unclosed quote inside an array, and an unclosed
    // string.
    const std::u16string cases[] = {
        u"n",
        u"n" + S,
        u"n" + S + u"整型" + S + u"3",
        u"a" + S + u"数组" + S + u"no marker",
        u"a" + S + u"数组" + S + M + u"a[0]=1" + S,
        u"a" + S + u"数组" + S + M + u"a[0]=\"open" + S + M,
        u"s" + S + u"字符串" + S + u"\"unclosed" + S,
    };
    for (const std::u16string& text : cases)
        EXPECT_FALSE(ParseVariableText(text)) << text.size();
}

} // namespace
