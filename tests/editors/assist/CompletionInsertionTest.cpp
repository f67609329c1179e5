// What a chosen completion entry becomes.

#include "AssistFixture.h"

#include "editors/assist/CompletionInsertion.h"

#include <gtest/gtest.h>

namespace {

using editorstest::AssistFixture;
using Kind = CompletionInsertion::Kind;

// The fixture's TipSource() supplies the catalogue prototypes and the project symbols that decide
// what each name becomes.
class CompletionInsertionTest : public AssistFixture {};

TEST_F(CompletionInsertionTest, CatalogueFunctionsGetParenthesesAndTheirCallTip)
{
    // The second argument is the indent given to a snippet's later lines. The third says whether a
    // "(" already follows the caret.
    const CompletionInsertion added = PlanCompletionInsertion("printf", 0, false, TipSource());
    EXPECT_EQ(added.kind, Kind::Function);
    EXPECT_EQ(added.replacement, "printf()");
    // 7 is the 6 bytes of "printf" plus the "(" that was added.
    EXPECT_EQ(added.caretOffset, 7); // between the parentheses
    EXPECT_TRUE(added.callTip);
    EXPECT_EQ(added.tipOffset, 7);
    EXPECT_EQ(added.prototype, "printf(format,value)");

    // A "(" already follows: the text stays, the caret goes behind it.
    const CompletionInsertion kept = PlanCompletionInsertion("printf", 0, true, TipSource());
    EXPECT_EQ(kept.replacement, "printf");
    EXPECT_EQ(kept.caretOffset, 7);
    // The tip opens at the existing "(", which is byte 6. The caret moves past it to 7, as if the
    // "(" had been inserted.
    EXPECT_EQ(kept.tipOffset, 6);

    const CompletionInsertion chinese = PlanCompletionInsertion("长度", 0, false, TipSource());
    EXPECT_EQ(chinese.replacement, "长度()");
    // The offsets are in UTF-8 bytes: "长度" is 6 bytes, plus "(" gives 7, as for printf.
    EXPECT_EQ(chinese.caretOffset, 7);
    EXPECT_EQ(chinese.prototype, "长度(文本)");
}

TEST_F(CompletionInsertionTest, ProjectFunctionsGetParenthesesWithoutATip)
{
    // These project symbols get "()" like catalogue functions, but no prototype, so no call tip.
    for (const char* name : {"primary", "prize"}) {
        const CompletionInsertion insertion = PlanCompletionInsertion(name, 0, false, TipSource());
        EXPECT_EQ(insertion.kind, Kind::Function) << name;
        EXPECT_EQ(insertion.replacement, std::string(name) + "()");
        EXPECT_FALSE(insertion.callTip);
    }
}

TEST_F(CompletionInsertionTest, SnippetsExpandIntoTheirBlock)
{
    const CompletionInsertion snippet = PlanCompletionInsertion("if()...end", 4, false, TipSource());
    EXPECT_EQ(snippet.kind, Kind::Snippet);
    // The indent of 4 prefixes the "end" line. The "..." becomes the line break.
    EXPECT_EQ(snippet.replacement, "if()\n    end");
    // Caret 3 falls between the parentheses of "if()".
    EXPECT_EQ(snippet.caretOffset, 3);
    const CompletionInsertion chinese = PlanCompletionInsertion("如果().结束", 0, false, TipSource());
    // A single "." separates the Chinese forms. With indent 0, "结束" starts its line.
    EXPECT_EQ(chinese.replacement, "如果()\n结束");
    EXPECT_EQ(chinese.caretOffset, 7);
}

TEST_F(CompletionInsertionTest, KeywordsGlobalsAndUnknownNamesStayAsInserted)
{
    // The empty entry is also left as it is.
    for (const char* entry : {"var", "prime", "中文", "nobody", ""})
        EXPECT_EQ(PlanCompletionInsertion(entry, 0, false, TipSource()).kind, Kind::None) << entry;
}

} // namespace
