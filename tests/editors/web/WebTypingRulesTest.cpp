// The typing rules of the web views: full-width punctuation with the slash
// key's state asked only when it matters, the blanks of a new line, and the
// word handed to the lexer.

#include "editors/web/WebTypingRules.h"

#include "editors/assist/BraceMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(WebTypingRulesTest, FullWidthPunctuationFollowsTheSettingAndTheSlashKey)
{
    int asked = 0;
    bool slashDown = false;
    const std::function<bool()> slashKey = [&] {
        ++asked;
        return slashDown;
    };
    struct Case {
        char32_t typed;
        bool replaceSign;
        std::optional<char32_t> expected;
    };
    const Case cases[] = {
        {U'\uFF08', true, U'('},   {U'\uFF09', true, U')'},  {U'\uFF08', false, std::nullopt},
        {U'\u201C', true, U'"'},   {U'\u3002', true, U'.'},  {U'\uFFE5', true, U'%'},
        {U'\uFF1B', true, U';'},   {U'\u3010', true, U'['},  {U'a', true, std::nullopt},
        {U'(', true, std::nullopt}, {U'\u4E2D', true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebTypedReplacement(c.typed, c.replaceSign, slashKey), c.expected) << std::hex << static_cast<uint32_t>(c.typed);
    EXPECT_EQ(asked, 0);

    EXPECT_EQ(WebTypedReplacement(U'\u3001', true, slashKey), U'\\');
    slashDown = true;
    EXPECT_EQ(WebTypedReplacement(U'\u3001', true, slashKey), U'/');
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(WebTypedReplacement(U'\u3001', false, slashKey), std::nullopt);
    EXPECT_EQ(WebTypedReplacement(U'\u3001', true, {}), U'\\');
}

TEST(WebTypingRulesTest, ANewLineGetsBlanksNeverMoreThanALineHolds)
{
    EXPECT_EQ(WebAutoIndentText(8), "        ");
    EXPECT_EQ(WebAutoIndentText(0), "");
    EXPECT_EQ(WebAutoIndentText(-4), "");
    EXPECT_EQ(WebAutoIndentText(1023), std::string(1023, ' '));
    EXPECT_EQ(WebAutoIndentText(5000), std::string(1023, ' '));
}

TEST(WebTypingRulesTest, OperatorPrefixesGoOnceEachInTheirOrder)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"foo", "foo"},     {"  \tfoo", "foo"}, {"\r\n(foo", "foo"}, {"(foo", "foo"},
        {">=foo", "foo"},   // ">" and then "="
        {"==foo", "=foo"},  // "=" once; "==" is tested on what is left
        {"!=foo", "foo"},   {"&&foo", "&foo"}, {"+=foo", "foo"},     {",foo", "foo"},
        {"[foo", "foo"},    {"%foo", "foo"},   {"(+foo", "foo"},     {"+(foo", "(foo"},
        {"(", ""},          {"   ", ""},
    };
    for (const auto& [span, expected] : cases)
        EXPECT_EQ(StripCaretWordPrefixes(span), expected) << span;
}

TEST(WebTypingRulesTest, TheCaretWordSkipsBlanksStringsCommentsAndLongText)
{
    EXPECT_EQ(WebCaretWord("foo", "a = foo", 6), "foo");
    EXPECT_EQ(WebCaretWord("(foo", "f(foo", 4), "foo");
    EXPECT_EQ(WebCaretWord("a ", "a = ", 3), "");          // a blank before the caret
    EXPECT_EQ(WebCaretWord("foo", "s = \"foo\"", 7), "");  // in a string
    EXPECT_EQ(WebCaretWord("foo", "// foo", 5), "");       // in a comment
    EXPECT_EQ(WebCaretWord("", "foo", 2), "");
    EXPECT_EQ(WebCaretWord("foo", "foo", -1), "");         // the caret at the line's start
    EXPECT_EQ(WebCaretWord("foo", "foo", 3), "");          // beyond the line
    EXPECT_EQ(WebCaretWord(std::string(1024, 'x'), std::string(1024, 'x'), 10), "");
    EXPECT_EQ(WebCaretWord("x", std::string(1024, 'x'), 10), "");
}

// The web views highlight the pair the script editor's rule finds. With the
// caret before an opening parenthesis the pair is the one it opens, even
// when unmatched closing parentheses follow.
TEST(WebTypingRulesTest, ThePairAroundTheCaret)
{
    BracePair opened = FindBracePair("((a))))", 0);
    EXPECT_EQ(opened.open, 0);
    EXPECT_EQ(opened.close, 4);
    opened = FindBracePair("((()()))(", 1);
    EXPECT_EQ(opened.open, 1);
    EXPECT_EQ(opened.close, 6);
    BracePair pair = FindBracePair("f(a)", 2);
    EXPECT_EQ(pair.open, 1);
    EXPECT_EQ(pair.close, 3);
    pair = FindBracePair("(a, g(b))", 1);
    EXPECT_EQ(pair.open, 0);
    EXPECT_EQ(pair.close, 8);
    EXPECT_FALSE(FindBracePair("s = \"(a)\"", 5).found());
    EXPECT_FALSE(FindBracePair("x // (a)", 5).found());
}

} // namespace
