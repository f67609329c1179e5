// The go-to-line dialog's rules: its label and first value, and which
// numbers move the caret.

#include "editors/script/GoToLineRules.h"

#include <gtest/gtest.h>

namespace {

TEST(GoToLineRulesTest, OpensWithTheRangeAndTheCaretLine)
{
    // The first argument is the line count, shown in the label as the range 1 to 120; the second
    // is the caret line, which becomes the initial text.
    const GoToLineRules rules(120, 7);
    EXPECT_EQ(rules.Label(), "行号:(1 - 120)");
    EXPECT_EQ(rules.InitialText(), "7");
}

TEST(GoToLineRulesTest, WithoutAScriptViewTheTemplateStaysAndOkOnlyCloses)
{
    const GoToLineRules rules(std::nullopt, 0);
    EXPECT_EQ(rules.Label(), "行号(1~100):");
    EXPECT_EQ(rules.InitialText(), "");
    const GoToLineRules::Outcome outcome = rules.Confirm("5");
    EXPECT_TRUE(outcome.close);
    EXPECT_EQ(outcome.line, 0);
}

struct ConfirmCase {
    const char* text;
    bool close;
    int line;
    const char* message;
};

TEST(GoToLineRulesTest, AcceptsOneToTheLineCount)
{
    const ConfirmCase cases[] = {
        {"120", true, 120, ""},
        {"1", true, 1, ""},
        {" +15", true, 15, ""},
        {"12abc", true, 12, ""},
        {"121", false, 0, "跳转失败,原因:\n指定行数(121)已超出最大行数(120)!"},
        {"", false, 0, "跳转失败,原因:\n指定行数(0)已超出最大行数(120)!"},
        {"abc", false, 0, "跳转失败,原因:\n指定行数(0)已超出最大行数(120)!"},
        {"0", false, 0, "跳转失败,原因:\n指定行数(0)已超出最大行数(120)!"},
        {"-3", false, 0, "跳转失败,原因:\n指定行数(-3)已超出最大行数(120)!"},
        {"99999999999", false, 0, "跳转失败,原因:\n指定行数(2147483647)已超出最大行数(120)!"},
    };
    const GoToLineRules rules(120, 1);
    for (const ConfirmCase& test : cases) {
        const GoToLineRules::Outcome outcome = rules.Confirm(test.text);
        EXPECT_EQ(outcome.close, test.close) << test.text;
        EXPECT_EQ(outcome.line, test.line) << test.text;
        EXPECT_EQ(outcome.message, test.message) << test.text;
    }
}

TEST(GoToLineRulesTest, AViewWithoutLinesRefusesEveryNumber)
{
    // A count of 0 falls back to the template label and empty text, and no number lies within
    // 1..0, so every confirmation is refused.
    const GoToLineRules rules(0, 1);
    EXPECT_EQ(rules.Label(), "行号(1~100):");
    EXPECT_EQ(rules.InitialText(), "");
    EXPECT_FALSE(rules.Confirm("1").close);
}

} // namespace
