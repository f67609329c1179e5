// Comment and uncomment plans: which lines change, where the selection
// goes, empty lines, blanks and tabs before "//", a selection that ends at
// the start of a line, and the line length limit.

#include "editors/script/CommentLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Applies a plan to the text, as the editor view does it line by line.
std::string Apply(std::string text, const CommentPlan& plan)
{
    for (const LineEdit& edit : plan.edits) {
        const StringTextLines lines(text);
        // The offset is line start plus column, and removal always takes exactly two bytes, so an
        // uncomment edit's column must point at the first "/" of the pair.
        const auto at = static_cast<std::size_t>(lines.LineStart(edit.line) + edit.column);
        if (edit.insert)
            text.insert(at, "//");
        else
            text.erase(at, 2);
    }
    return text;
}

// The selection offsets refer to the original text, with the caret at one of its ends, while the
// expected selection is read from the result between the plan's new bounds.
struct PlanCase {
    const char* name;
    bool comment;
    std::string text;
    int64_t selectionStart, selectionEnd, caret;
    std::string expectedText;
    std::string expectedSelection; // the selected text afterwards
};

TEST(CommentLinesTest, PlansChangeTheSelectedLinesAndKeepTheSelection)
{
    const PlanCase cases[] = {
        {"three lines, the middle one empty", true, "a\n\nc\nd", 0, 4, 4, "//a\n\n//c\nd", "//a\n\n//c"},
        {"a selection ending at a line start leaves that line", true, "a\nb\nc", 0, 4, 4, "//a\n//b\nc", "//a\n//b\n"},
        {"a selection inside one line", true, "x = 1\ny", 2, 3, 3, "//x = 1\ny", "="},
        {"an empty selection in the middle of a line", true, "abc", 1, 1, 1, "//abc", ""},
        {"uncomment after four blanks keeps the blanks", false, "    // x\n", 0, 8, 8, "     x\n", "     x"},
        {"uncomment leaves a tab line as it is", false, "\t// x\n// y", 0, 10, 10, "\t// x\n y", "\t// x\n y"},
        {"uncomment leaves lines without //", false, "a\n//b\n  c", 0, 9, 9, "a\nb\n  c", "a\nb\n  c"},
        {"uncomment from a line start before the blanks stays on that line", false, "p\n  //x", 2, 7, 7, "p\n  x",
         "  x"},
        {"uncomment with the selection starting inside the //", false, "//abc", 1, 5, 5, "abc", "abc"},
        {"comment and crlf lines", true, "a\r\nb\r\n", 0, 4, 4, "//a\r\n//b\r\n", "//a\r\n//b"},
    };
    for (const PlanCase& test : cases) {
        const StringTextLines lines(test.text);
        const CommentPlan plan = test.comment ? PlanComment(lines, test.selectionStart, test.selectionEnd, test.caret)
                                              : PlanUncomment(lines, test.selectionStart, test.selectionEnd, test.caret);
        const std::string result = Apply(test.text, plan);
        EXPECT_EQ(result, test.expectedText) << test.name;
        // A failed ASSERT returns from the whole test, so a selection out of range stops the run
        // before substr could throw.
        ASSERT_LE(plan.selectionStart, plan.selectionEnd) << test.name;
        ASSERT_LE(plan.selectionEnd, static_cast<int64_t>(result.size())) << test.name;
        EXPECT_EQ(result.substr(static_cast<std::size_t>(plan.selectionStart),
                                static_cast<std::size_t>(plan.selectionEnd - plan.selectionStart)),
                  test.expectedSelection)
            << test.name;
        // No text here comes near the line limit, so the plan must not report a long line.
        EXPECT_FALSE(plan.tooLongLine) << test.name;
    }
}

TEST(CommentLinesTest, TheCaretKeepsItsEndOfTheSelection)
{
    const StringTextLines lines("abc\ndef");
    // The caret at the selection start (1) sets caretAtStart; at the end (6) it does not; an empty
    // selection, where the caret equals both ends, reports false.
    EXPECT_TRUE(PlanComment(lines, 1, 6, 1).caretAtStart);
    EXPECT_FALSE(PlanComment(lines, 1, 6, 6).caretAtStart);
    EXPECT_FALSE(PlanUncomment(lines, 2, 2, 2).caretAtStart);
}

TEST(CommentLinesTest, ALineOverTheLimitEndsThePlanAfterTheLinesBeforeIt)
{
    const std::string longest(1023, 'x');
    const std::string tooLong(1024, 'y');
    for (const bool comment : {true, false}) {
        const std::string text = "//a\n" + longest + "\n" + tooLong + "\n//b";
        const StringTextLines lines(text);
        const int64_t end = static_cast<int64_t>(text.size());
        const CommentPlan plan = comment ? PlanComment(lines, 0, end, end) : PlanUncomment(lines, 0, end, end);
        ASSERT_TRUE(plan.tooLongLine);
        EXPECT_EQ(*plan.tooLongLine, 2);
        // The two lines before it are planned (the 1023-byte line is allowed;
        // uncomment finds no "//" on it), the last line is not reached.
        ASSERT_EQ(plan.edits.size(), comment ? 2u : 1u);
        EXPECT_EQ(plan.edits.back().line, comment ? 1 : 0);
    }
    EXPECT_EQ(LineTooLongMessage(), "单行的代码长度超过了Lumivaret限定的最大值(1024)!");
}

TEST(StringTextLinesTest, LinesAndPositions)
{
    const StringTextLines lines("ab\r\ncd\ref\n");
    EXPECT_EQ(lines.LineCount(), 4);
    EXPECT_EQ(lines.LineFromPosition(0), 0);
    EXPECT_EQ(lines.LineFromPosition(3), 0);
    EXPECT_EQ(lines.LineFromPosition(4), 1);
    EXPECT_EQ(lines.LineStart(2), 7);
    EXPECT_EQ(lines.LineEnd(0), 2);
    EXPECT_EQ(lines.LineText(2), "ef");
    EXPECT_EQ(lines.LineText(3), "");
}

} // namespace
