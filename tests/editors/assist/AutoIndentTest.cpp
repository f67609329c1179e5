// Indentation after Enter, worked on a small in-memory text: the text is
// the state just after Enter, the caret at the start of the new line.

#include "editors/assist/AutoIndent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Text {
    std::vector<std::string> lines; // without line ends
    std::string eol = "\n";
    int start(int line) const
    {
        int position = 0;
        for (int i = 0; i < line; ++i)
            position += static_cast<int>(lines[static_cast<std::size_t>(i)].size() + eol.size());
        return position;
    }
    int indent(int line) const
    {
        if (line < 0)
            return 0;
        const std::string& text = lines[static_cast<std::size_t>(line)];
        return static_cast<int>(text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                                 : text.find_first_not_of(' '));
    }
    std::string joined() const
    {
        std::string all;
        for (std::size_t i = 0; i < lines.size(); ++i)
            all += lines[i] + (i + 1 < lines.size() ? eol : "");
        return all;
    }
};

struct Result {
    AutoIndentEdit::Outcome outcome;
    std::string text;
    int caret;
};

// Runs the rule for the caret on `line` and applies its edit. The rule is
// handed what the editor view hands it: the line before the caret line
// with its line end, as it stands in the text.
Result enterOn(const Text& text, int line, int unit = 4)
{
    std::string all = text.joined();
    const std::string previous =
        all.substr(static_cast<std::size_t>(text.start(line - 1)), static_cast<std::size_t>(text.start(line) - text.start(line - 1)));
    const std::string& current = text.lines[static_cast<std::size_t>(line)];
    AutoIndentInput input;
    input.unit = unit;
    input.previousIndent = text.indent(line - 1);
    input.indentBeforePrevious = text.indent(line - 2);
    input.previousText = previous;
    input.currentText = current;
    input.previousStart = text.start(line - 1);
    input.currentStart = text.start(line);
    input.currentEnd = input.currentStart + static_cast<int>(current.size());
    const AutoIndentEdit edit = PlanAutoIndent(input);
    if (edit.outcome == AutoIndentEdit::Outcome::Replace)
        all.replace(static_cast<std::size_t>(edit.start), static_cast<std::size_t>(edit.end - edit.start), edit.text);
    return {edit.outcome, all, edit.caret};
}

struct IndentCase {
    std::vector<std::string> lines;
    int caretLine;
    std::string expected;
    int expectedCaret;
};

class AutoIndentTest : public ::testing::TestWithParam<IndentCase> {};

TEST_P(AutoIndentTest, IndentsTheNewLineAndMovesClosingLines)
{
    const IndentCase& c = GetParam();
    const Result result = enterOn(Text{c.lines}, c.caretLine);
    EXPECT_EQ(result.outcome, AutoIndentEdit::Outcome::Replace);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.caret, c.expectedCaret);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoIndentTest,
    ::testing::Values(
        // One level deeper after an opening line; the caret behind the indentation.
        IndentCase{{"    if (a)", ""}, 1, "    if (a)\n        ", 11 + 8},
        IndentCase{{"if(a)", ""}, 1, "if(a)\n    ", 6 + 4},
        IndentCase{{"功能 入口()", ""}, 1, "功能 入口()\n    ", 16 + 4},
        // The same depth after an ordinary line.
        IndentCase{{"    x = 1", ""}, 1, "    x = 1\n    ", 10 + 4},
        IndentCase{{"    if", ""}, 1, "    if\n    ", 7 + 4},
        IndentCase{{"    elsewhere = 1", ""}, 1, "    elsewhere = 1\n    ", 18 + 4},
        // Text carried onto the new line keeps no blanks of its own.
        IndentCase{{"    x = 1", "  \ty = 2  "}, 1, "    x = 1\n    y = 2", 10 + 4},
        // "end" moves back to its block's depth; the new line follows it.
        IndentCase{{"    if (a)", "        x = 1", "        end", ""}, 3,
                   "    if (a)\n        x = 1\n    end\n    ", 25 + 8 + 4},
        // A block at column 0: the closing line keeps its place (computed 0).
        IndentCase{{"if (a)", "    x = 1", "    end", ""}, 3, "if (a)\n    x = 1\n    end\n", 25},
        // "else" moves back, and the new line is one level inside it.
        IndentCase{{"    if (a)", "        x = 1", "        else", ""}, 3,
                   "    if (a)\n        x = 1\n    else\n        ", 25 + 9 + 8},
        IndentCase{{"if (a)", "    x = 1", "else", ""}, 3, "if (a)\n    x = 1\nelse\n    ", 17 + 5 + 4},
        IndentCase{{"    如果 (a)", "        x = 1", "        结束", ""}, 3,
                   "    如果 (a)\n        x = 1\n    结束\n    ", 15 + 14 + 15}));

// A closing line two blocks deep moves back and keeps its own line end,
// whichever kind the text uses.
TEST(AutoIndentClosingLineTest, KeepsTheLineEndOfTheLineItMovesBack)
{
    struct Case {
        std::string closing;
        std::string movedBack;
        int newIndent;
    };
    const Case cases[] = {
        {"end", "    end", 4},
        {"结束", "    结束", 4},
        {"else", "    else", 8},
        {"否则", "    否则", 8},
        {"elseif (b)", "    elseif (b)", 8},
    };
    for (const std::string eol : {"\n", "\r\n"}) {
        for (const Case& c : cases) {
            const Text text{{"function f()", "    if (a)", "        x = 1", "        " + c.closing, ""}, eol};
            const Result result = enterOn(text, 4);
            const std::string expected = "function f()" + eol + "    if (a)" + eol + "        x = 1" + eol + c.movedBack +
                                         eol + std::string(static_cast<std::size_t>(c.newIndent), ' ');
            EXPECT_EQ(result.outcome, AutoIndentEdit::Outcome::Replace) << c.closing;
            EXPECT_EQ(result.text, expected) << c.closing;
            EXPECT_EQ(result.caret, static_cast<int>(expected.size())) << c.closing;
        }
    }
}

TEST(AutoIndentLimitsTest, LongLinesStopTheTypingAids)
{
    const std::string longLine = "    " + std::string(1016, 'x');
    EXPECT_EQ(enterOn(Text{{longLine, ""}}, 1).outcome, AutoIndentEdit::Outcome::TooLong);
    const std::string justFits = std::string(1018, 'x');
    EXPECT_EQ(enterOn(Text{{justFits, ""}}, 1).outcome, AutoIndentEdit::Outcome::Replace);
    // The line end counts: 1019 bytes of text indented by 3 make 1023
    // with a line feed and 1024 with a carriage return before it.
    const std::string edge = "   " + std::string(1016, 'x');
    EXPECT_EQ(enterOn(Text{{edge, ""}}, 1).outcome, AutoIndentEdit::Outcome::Replace);
    EXPECT_EQ(enterOn(Text{{edge, ""}, "\r\n"}, 1).outcome, AutoIndentEdit::Outcome::TooLong);
    // The carried text with the new indentation would pass the limit.
    EXPECT_EQ(enterOn(Text{{"    if (a)", std::string(1021, 'y')}}, 1).outcome, AutoIndentEdit::Outcome::TooLong);
}

TEST(AutoIndentLimitsTest, ClosingAtTheFirstLevelBelowZeroChangesNothing)
{
    // "end" on the second line: the line before it has no indentation.
    const Result result = enterOn(Text{{"x = 1", "end", ""}}, 2);
    EXPECT_EQ(result.outcome, AutoIndentEdit::Outcome::Unchanged);
}

} // namespace
