// The shared text rules of the typing aids: string-or-comment columns,
// the completion prefix and the full-width punctuation mapping.

#include "editors/assist/TypingText.h"

#include <gtest/gtest.h>

namespace {

// One probe: column is a byte offset into line, and inert says whether IsInStringOrComment must
// report that offset as inside a string or comment.
struct InertCase {
    const char* line;
    std::size_t column;
    bool inert;
};

class InertColumnTest : public ::testing::TestWithParam<InertCase> {};

TEST_P(InertColumnTest, StringsAndCommentsAreInert)
{
    const InertCase& c = GetParam();
    // The streamed line and column name the failing row in the test output.
    EXPECT_EQ(IsInStringOrComment(c.line, c.column), c.inert) << c.line << " @" << c.column;
}

// On "s = \"ab\" + c", column 4 is the opening quote and column 6 the b, both inside; column 7 is
// the closing quote and already counts as outside. A column equal to the line's length counts as
// inert. A backslash-escaped quote keeps the string open, a // inside a string starts no comment,
// and slashes split by backslashes start none either.
INSTANTIATE_TEST_SUITE_P(
    Columns, InertColumnTest,
    ::testing::Values(InertCase{"x = 1", 2, false}, InertCase{"x = 1", 5, true}, // beyond the end
                      InertCase{"s = \"ab\" + c", 4, true},                     // the opening quote
                      InertCase{"s = \"ab\" + c", 6, true}, InertCase{"s = \"ab\" + c", 7, false}, // closing quote
                      InertCase{"s = \"ab\" + c", 11, false}, InertCase{"s = \"a\\\"b\" + c", 9, false},
                      InertCase{"s = \"a\\\"b\" + c", 7, true}, // escaped quote stays inside
                      InertCase{"x = 1 // (c)", 9, true}, InertCase{"x = 1 // (c)", 6, true},
                      InertCase{"x = 1 // (c)", 5, false}, InertCase{"s = \"//\" + f(a)", 13, false},
                      InertCase{"s = \"//\" + f(a)", 5, true}, InertCase{"a \\/\\/ b", 7, false}));

struct PrefixCase {
    const char16_t* word;
    const char16_t* prefix;
};

class CompletionPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

// CompletionPrefix strips blanks, line ends, leading delimiters such as '(', '!', '=', '"' or '[',
// and trailing ')' or ']'. Delimiters inside the word, such as '+' or '.', stay, and a word made
// only of delimiters gives an empty prefix.
TEST_P(CompletionPrefixTest, DelimitersAndBlanksAreStripped)
{
    EXPECT_EQ(CompletionPrefix(GetParam().word), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(Words, CompletionPrefixTest,
                         ::testing::Values(PrefixCase{u"pri", u"pri"}, PrefixCase{u"  pri ", u"pri"},
                                           PrefixCase{u"(pri", u"pri"}, PrefixCase{u"!=(\"pri", u"pri"},
                                           PrefixCase{u"pri)", u"pri"}, PrefixCase{u"(a+b)", u"a+b"},
                                           PrefixCase{u"((", u""}, PrefixCase{u"(", u""},
                                           PrefixCase{u"\r\n", u""}, PrefixCase{u"中文", u"中文"},
                                           PrefixCase{u"[x]", u"x"}, PrefixCase{u"x.y", u"x.y"}));

TEST(FullWidthPunctuationTest, EachMarkBecomesItsAsciiForm)
{
    // Each pair is a typed character and what ReplaceFullWidthPunctuation must return with the
    // flag false. The last three rows are a letter, a CJK character and a full-width mark outside
    // the mapping, and all three come back unchanged.
    const std::pair<char32_t, char32_t> table[] = {
        {U'\u201C', U'"'}, {U'\u201D', U'"'}, {U'\u3002', U'.'}, {U'\u300A', U'<'}, {U'\u300B', U'>'},
        {U'\u3010', U'['}, {U'\u3011', U']'}, {U'\uFF01', U'!'}, {U'\uFF08', U'('}, {U'\uFF09', U')'},
        {U'\uFF0C', U','}, {U'\uFF1A', U':'}, {U'\uFF1B', U';'}, {U'\uFFE5', U'%'},
        {U'a', U'a'}, {U'中', U'中'}, {U'\uFF1F', U'\uFF1F'}};
    for (const auto& [typed, expected] : table)
        EXPECT_EQ(ReplaceFullWidthPunctuation(typed, false), expected) << static_cast<unsigned>(typed);
    // This is the only mark in the test whose result depends on the flag: true gives a slash and
    // false a backslash.
    EXPECT_EQ(ReplaceFullWidthPunctuation(U'\u3001', true), U'/');
    EXPECT_EQ(ReplaceFullWidthPunctuation(U'\u3001', false), U'\\');
}

} // namespace
