// Operator spacing of the whole-text formatter.

#include "editors/assist/OperatorSpacing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpacingCase {
    const char16_t* input;
    const char16_t* expected;
};

class OperatorSpacingTest : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(OperatorSpacingTest, SpacesAsTheLayoutRulesSay)
{
    // NormalizeOperatorSpacing edits its argument in place, so the row's input is first copied
    // into a string it may change.
    std::u16string text = GetParam().input;
    NormalizeOperatorSpacing(text);
    EXPECT_EQ(text, GetParam().expected);
}

// The rows show the rules. Binary operators get one blank on each side. A minus or ampersand after
// '=', '(', ',' or a word such as return or case stays unary and glued to its operand. Blanks
// inside brackets and before commas go, and "if (" loses its blank. Doubled blanks shrink to one,
// both line ends stay, and text inside a string or after // stays as typed, even when the string
// never closes.
INSTANTIATE_TEST_SUITE_P(
    Lines, OperatorSpacingTest,
    ::testing::Values(
        SpacingCase{u"x=a+b", u"x = a + b"}, SpacingCase{u"if (a==b)", u"if(a == b)"},
        SpacingCase{u"f( a , b )", u"f(a, b)"}, SpacingCase{u"x=-1", u"x = -1"},
        SpacingCase{u"return -1", u"return -1"}, SpacingCase{u"返回 -1", u"返回 -1"},
        SpacingCase{u"case -1", u"case -1"}, SpacingCase{u"i++", u"i++"}, SpacingCase{u"i--", u"i--"},
        SpacingCase{u"a&&!b", u"a && !b"}, SpacingCase{u"a||b", u"a || b"}, SpacingCase{u"a!=b", u"a != b"},
        SpacingCase{u"a<=b", u"a <= b"}, SpacingCase{u"a-b", u"a - b"}, SpacingCase{u"g(a,-1)", u"g(a, -1)"},
        SpacingCase{u"f(-1)", u"f(-1)"}, SpacingCase{u"f(!a)", u"f(!a)"}, SpacingCase{u"f(&a)", u"f(&a)"},
        SpacingCase{u"f(a,&b)", u"f(a, &b)"}, SpacingCase{u"s=a&b", u"s = a & b"},
        SpacingCase{u"a*(b+c)", u"a * (b + c)"}, SpacingCase{u"t[ 1 ]", u"t[1]"},
        SpacingCase{u"for(i=0;i<3;i++)", u"for(i = 0; i < 3; i++)"}, SpacingCase{u"x=1\n", u"x = 1\n"},
        SpacingCase{u"x  =  1\r\n", u"x = 1\r\n"},
        // Strings and comments are never touched.
        SpacingCase{u"s=\"a+b\"//x=1", u"s = \"a+b\"//x=1"}, SpacingCase{u"s=\"a\\\"+b\"+c", u"s = \"a\\\"+b\" + c"},
        SpacingCase{u"s=\"open+string", u"s = \"open+string"}, SpacingCase{u"a = b // c=d", u"a = b // c=d"},
        SpacingCase{u"变量 甲=乙+1", u"变量 甲 = 乙 + 1"}, SpacingCase{u"", u""}));

} // namespace
