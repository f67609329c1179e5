// The parenthesis pair around a column of a line.

#include "editors/assist/BraceMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BraceCase {
    const char* line;
    std::size_t column;
    int open;
    int close;
};

class BraceMatchTest : public ::testing::TestWithParam<BraceCase> {};

TEST_P(BraceMatchTest, FindsThePairAroundTheColumn)
{
    const BraceCase& c = GetParam();
    const BracePair pair = FindBracePair(c.line, c.column);
    EXPECT_EQ(pair.found() ? pair.open : -1, c.open) << c.line << " @" << c.column;
    EXPECT_EQ(pair.found() ? pair.close : -1, c.close) << c.line << " @" << c.column;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BraceMatchTest,
    ::testing::Values(
        // The last ")" of f(a, g(b)) just typed (column 9): the pair of f.
        BraceCase{"f(a, g(b))", 9, 1, 9}, BraceCase{"f(a, g(b))\n", 9, 1, 9},
        // Behind the b of g(b): the next parenthesis closes g.
        BraceCase{"f(a, g(b))", 8, 6, 8},
        // At an opening parenthesis: the pair it opens.
        BraceCase{"f(a)", 1, 1, 3}, BraceCase{"(a, g(b))", 0, 0, 8},
        // The next parenthesis to the right closes: its pair.
        BraceCase{"(a b) (c)", 2, 0, 4},
        // The next one opens: the enclosing pair.
        BraceCase{"(a (b) c)", 2, 0, 8}, BraceCase{"(a, g(b))", 1, 0, 8},
        // Nothing encloses, nothing closes.
        BraceCase{"x (b)", 0, -1, -1}, BraceCase{"x = 1", 1, -1, -1}, BraceCase{"f(a", 1, -1, -1},
        BraceCase{"f(a)", 4, -1, -1},
        // Parentheses in strings and comments do not count.
        BraceCase{"f(\")\", a)", 1, 1, 8}, BraceCase{"f(a) // (b)", 1, 1, 3}, BraceCase{"x // (b)", 5, -1, -1},
        BraceCase{"s = \"(a)\"", 5, -1, -1}));

TEST(BraceMatchLimitTest, LongLinesAreNotExamined)
{
    const std::string longLine = "f(a)" + std::string(1020, ' ');
    EXPECT_FALSE(FindBracePair(longLine, 1).found());
    EXPECT_TRUE(FindBracePair(longLine.substr(0, 1023), 1).found());
}

} // namespace
