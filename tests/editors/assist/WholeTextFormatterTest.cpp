// The whole-text formatter: indentation by block depth, blank lines,
// operator spacing, the fold state carried over and the long-line refusal.

#include "editors/assist/WholeTextFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formats with an empty line-state callback, so only the text and options matter. Default options
// keep spacing and blank lines as typed.
WholeTextFormatResult formatted(const std::string& text, WholeTextFormatOptions options = {})
{
    return FormatWholeText(text, {}, options);
}

// name becomes the gtest case name through the lambda at the end of the instantiation, so it must
// be a valid identifier.
struct IndentCase {
    const char* name;
    const char* input;
    const char* expected;
};

class IndentationTest : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentationTest, ReindentsByBlockDepth)
{
    const WholeTextFormatResult result = formatted(GetParam().input);
    // Zero means no line was refused.
    EXPECT_EQ(result.tooLongLine, 0);
    EXPECT_EQ(result.text, GetParam().expected);
}

// Each opener (if, while, function, foreach, select and their Chinese forms) raises the level by
// one indent unit, four blanks by default. An end drops the level before its own line, while else
// and elseif sit one level out. A function header returns to column zero and drops any block left
// open. case opens nothing. Old leading tabs and blanks are replaced, every line end including a
// lone CR is kept, blank lines get the blanks of their level, and a surplus end stays at zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, IndentationTest,
    ::testing::Values(
        IndentCase{"IfBlock", "if (a)\nx = 1\nend", "if (a)\n    x = 1\nend"},
        IndentCase{"ElseOutAndIn", "if (a)\nx = 1\n        else\ny = 2\nend\n",
                   "if (a)\n    x = 1\nelse\n    y = 2\nend\n"},
        IndentCase{"ElseifChain", "if (a)\nx\nelseif (b)\ny\nelse\nz\nend\n",
                   "if (a)\n    x\nelseif (b)\n    y\nelse\n    z\nend\n"},
        IndentCase{"EndWithComment", "while (a)\nx\nend // loop\n", "while (a)\n    x\nend // loop\n"},
        IndentCase{"EndGluedToComment", "while (a)\nx\nend// loop\n", "while (a)\n    x\nend// loop\n"},
        IndentCase{"Nested", "function f()\nif (a)\nwhile (b)\nx = 1\nend\nend\nend\n",
                   "function f()\n    if (a)\n        while (b)\n            x = 1\n        end\n    end\nend\n"},
        IndentCase{"Chinese", "功能 主()\n如果 (a)\nx = 1\n否则\ny = 2\n结束\n结束\n",
                   "功能 主()\n    如果 (a)\n        x = 1\n    否则\n        y = 2\n    结束\n结束\n"},
        // A block left open in one function does not shift the next one.
        IndentCase{"HeaderAfterUnclosedBlock", "function f()\nif (a)\nx = 1\n    function g()\ny = 2\nend\n",
                   "function f()\n    if (a)\n        x = 1\nfunction g()\n    y = 2\nend\n"},
        IndentCase{"ChineseHeaderAfterUnclosedBlock", "功能 甲()\n循环 (a)\n\t功能 乙()\ny\n结束\n",
                   "功能 甲()\n    循环 (a)\n功能 乙()\n    y\n结束\n"},
        IndentCase{"LineEndsKept", "if (a)\r\nx = 1\r\nend\r\n", "if (a)\r\n    x = 1\r\nend\r\n"},
        IndentCase{"LoneCarriageReturnEndsALine", "if (a)\rx\rend", "if (a)\r    x\rend"},
        IndentCase{"TabsAndBlanksReplaced", "\t\tif (a)\n\t \tx = 1\n  end", "if (a)\n    x = 1\nend"},
        IndentCase{"BlankLinesGetTheirLevel", "if (a)\n\n  \t\nend", "if (a)\n    \n    \nend"},
        IndentCase{"SurplusEndStaysAtZero", "end\nx\n", "end\nx\n"},
        // Names that only begin with a keyword open and close nothing.
        IndentCase{"KeywordPrefixes", "ifx = 1\nendCount = 2\nelsewhere = 3\n",
                   "ifx = 1\nendCount = 2\nelsewhere = 3\n"},
        IndentCase{"ForeachAndSelect", "foreach (k : a)\nselect (k)\ncase 1\nx\nend\nend\n",
                   "foreach (k : a)\n    select (k)\n        case 1\n        x\n    end\nend\n"},
        IndentCase{"EmptyText", "", ""}),
    [](const ::testing::TestParamInfo<IndentCase>& info) { return std::string(info.param.name); });

TEST(WholeTextFormatterTest, IndentUnitComesFromTheOptions)
{
    WholeTextFormatOptions options;
    options.indentUnit = 2;
    // With an indent unit of 2, x at depth two gets four blanks.
    EXPECT_EQ(formatted("if (a)\nif (b)\nx\nend\nend", options).text, "if (a)\n  if (b)\n    x\n  end\nend");
}

TEST(WholeTextFormatterTest, ExportHeadersAreHeadersOnlyInModuleProjects)
{
    const std::string text = "function f()\nif (a)\ntllexport g()\nx\n导出功能 乙()\ny";
    WholeTextFormatOptions module;
    module.moduleProject = true;
    // With moduleProject set, an export header in either language goes back to column zero like a
    // function header, so the open if is dropped.
    EXPECT_EQ(formatted(text, module).text, "function f()\n    if (a)\ntllexport g()\n    x\n导出功能 乙()\n    y");
    // Elsewhere an export line is an ordinary opener.
    EXPECT_EQ(formatted(text).text,
              "function f()\n    if (a)\n        tllexport g()\n            x\n            导出功能 乙()\n                y");
}

struct BlankLineCase {
    const char* input;
    const char* expected;
};

class DropBlankLinesTest : public ::testing::TestWithParam<BlankLineCase> {};

// A line holding only blanks and tabs is removed, and so is the text's final line end: "x = 1\n"
// gives "x = 1". A CR LF between two kept lines stays.
TEST_P(DropBlankLinesTest, DropsLinesOfBlanksAndTabs)
{
    WholeTextFormatOptions options;
    options.dropBlankLines = true;
    EXPECT_EQ(formatted(GetParam().input, options).text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DropBlankLinesTest,
    ::testing::Values(BlankLineCase{"if (a)\n\n \t \nx\nend\n", "if (a)\n    x\nend"},
                      BlankLineCase{"x = 1\n", "x = 1"}, BlankLineCase{"x = 1\r\n  \t", "x = 1"},
                      BlankLineCase{"x = 1\r\n\r\ny = 2", "x = 1\r\ny = 2"},
                      BlankLineCase{"\n\n", ""}, BlankLineCase{"x", "x"}));

TEST(WholeTextFormatterTest, SpacingIsNormalisedOnlyWhenAsked)
{
    const std::string text = "if (a==b)\nx=a+b // c=d\ns = \"p+q\"\nend\n";
    WholeTextFormatOptions options;
    options.normaliseSpacing = true;
    // Only with normaliseSpacing does the operator spacing run. The comment after // and the
    // quoted p+q stay as typed in both results.
    EXPECT_EQ(formatted(text, options).text, "if(a == b)\n    x = a + b // c=d\n    s = \"p+q\"\nend\n");
    EXPECT_EQ(formatted(text).text, "if (a==b)\n    x=a+b // c=d\n    s = \"p+q\"\nend\n");
}

// The formatter must have no fixed line buffer. The input line "y=" plus 1001 bytes is 1003 bytes,
// under the refusal limit. Spacing grows it to 2005 bytes, and 160 blanks of indent bring it to
// 2165.
TEST(WholeTextFormatterTest, LinesGrowPastAnyBufferSize)
{
    // 1 + 2 * 500 bytes before spacing, 4 * 500 + 1 after, then indented
    // twenty levels of eight blanks.
    std::string expression = "a";
    std::string spaced = "a";
    for (int i = 0; i < 500; ++i) {
        expression += "+a";
        spaced += " + a";
    }
    std::string text;
    std::string expected;
    for (int level = 0; level < 20; ++level) {
        text += "if (x)\n";
        // Header number n sits at n times 8 blanks. It also reads "if(x)", because
        // normaliseSpacing removes the blank after if.
        expected += std::string(static_cast<std::size_t>(level) * 8, ' ') + "if(x)\n";
    }
    // The empty last line gets the blanks of its level too.
    text += "y=" + expression + "\n";
    expected += std::string(160, ' ') + "y = " + spaced + "\n" + std::string(160, ' ');
    WholeTextFormatOptions options;
    options.indentUnit = 8;
    options.normaliseSpacing = true;
    const WholeTextFormatResult result = formatted(text, options);
    // ASSERT stops here on refusal. Passing shows that the limit is measured on the input line,
    // not on the longer output.
    ASSERT_EQ(result.tooLongLine, 0);
    EXPECT_EQ(result.text, expected);
}

struct LongLineCase {
    std::string text;
    // The 1-based number of the first refused line, or 0 when every line fits.
    int tooLongLine;
};

class LongLineTest : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineTest, RefusesLinesOf1024BytesOrMore)
{
    const WholeTextFormatResult result = formatted(GetParam().text);
    EXPECT_EQ(result.tooLongLine, GetParam().tooLongLine);
    // A refused text yields no text and no fold levels, so callers must check tooLongLine before
    // using either.
    if (GetParam().tooLongLine) {
        EXPECT_TRUE(result.text.empty());
        EXPECT_TRUE(result.foldLevels.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongLineTest,
    ::testing::Values(LongLineCase{"x\n" + std::string(1023, 'a') + "\ny\n", 2},
                      LongLineCase{"x\n" + std::string(1022, 'a') + "\ny\n", 0},
                      LongLineCase{std::string(1022, 'a') + "\r\n", 1},
                      LongLineCase{std::string(1024, 'a'), 1},
                      LongLineCase{std::string(1023, 'a'), 0},
                      // 341 three-byte characters and a line feed: 1024 bytes.
                      LongLineCase{[] {
                                       std::string line;
                                       for (int i = 0; i < 341; ++i)
                                           line += "中";
                                       return "a\nb\n" + line + "\n";
                                   }(),
                                   3}));

TEST(WholeTextFormatterTest, TooLongLineMessageNamesFileAndLine)
{
    // The message carries the UTF-16 path and the line number exactly as given.
    EXPECT_EQ(FormatLineTooLongMessage(u"/p/源/a.t", 12),
              u">错误:/p/源/a.t 行号:12 错误信息:单行的代码长度超过Lumivaret限制的代码长度(1024).");
}

TEST(WholeTextFormatterTest, FoldStateFollowsTheWrittenLines)
{
    // Line 1 is a header whose fold (lines 2 and 3) is contracted, line 6
    // another one (line 7); the blank line 5 is dropped.
    const std::string text = "a\nfunction f()\nx\ny\nend\n\nfunction g()\nz\nend";
    // visible[i] says whether source line i is shown. The callback gives line i a fold level of
    // 1000 + i.
    const std::vector<bool> visible{true, true, false, false, true, true, true, false, true};
    WholeTextFormatOptions options;
    options.dropBlankLines = true;
    const WholeTextFormatResult result = FormatWholeText(
        text, [&](int line) { return FormatLineState{1000 + line, visible[static_cast<std::size_t>(line)]}; },
        options);
    // Fold levels follow the written lines, so the dropped blank line loses its level 1005.
    // collapsedHeaders counts output lines: the source header at index 6 becomes 5 once the blank
    // line before it is gone. In these rows a header is a visible line followed by a hidden one.
    EXPECT_EQ(result.foldLevels, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1006, 1007, 1008}));
    EXPECT_EQ(result.collapsedHeaders, (std::vector<int>{1, 5}));
}

TEST(WholeTextFormatterTest, HiddenFirstLineNamesNoHeader)
{
    const WholeTextFormatResult result
        = FormatWholeText("x\ny", [](int line) { return FormatLineState{0, line != 0}; }, {});
    EXPECT_TRUE(result.collapsedHeaders.empty());
    EXPECT_EQ(result.foldLevels.size(), 2u);
}

} // namespace
