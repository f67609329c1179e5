// The block-keyword classifiers of script lines.

#include "editors/assist/BlockLines.h"

#include <gtest/gtest.h>

namespace {

// One script line with the answers expected from IsBlockOpenLine, IsBlockCloseLine and IsElseLine.
struct LineCase {
    const char16_t* line;
    bool opens;
    bool closes;
    // In the cases every else line (else, elseif, 否则, 否则如果) also opens and closes a block.
    bool elseLine;
};

class BlockLineTest : public ::testing::TestWithParam<LineCase> {};

// The three classifiers are checked independently on the same line.
TEST_P(BlockLineTest, ClassifiesByWholeKeywords)
{
    const LineCase& c = GetParam();
    // English and Chinese keyword spellings are expected to be classified alike.
    EXPECT_EQ(IsBlockOpenLine(c.line), c.opens);
    EXPECT_EQ(IsBlockCloseLine(c.line), c.closes);
    EXPECT_EQ(IsElseLine(c.line), c.elseLine);
}

// A keyword counts only as a whole word: opening keywords need something after them (if alone,
// function(a) and 功能(x) open nothing), closing ones may be followed by blanks, a line end or a //
// comment, and letter case matters, so End is nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, BlockLineTest,
    ::testing::Values(
        LineCase{u"if (a)", true, false, false}, LineCase{u"    if(a)\n", true, false, false},
        LineCase{u"if", false, false, false}, // the keyword alone opens nothing
        LineCase{u"ifx = 1", false, false, false}, LineCase{u"while (x)", true, false, false},
        LineCase{u"for(var i = 0; i < 3; i++)", true, false, false}, LineCase{u"foreach (k = v : a)", true, false, false},
        LineCase{u"format = 1", false, false, false}, LineCase{u"select (x)", true, false, false},
        LineCase{u"function f()", true, false, false}, LineCase{u"function(a)", false, false, false},
        LineCase{u"tllexport g(x)", true, false, false}, LineCase{u"end", false, true, false},
        LineCase{u"  end  \r\n", false, true, false}, LineCase{u"end // f", false, true, false},
        LineCase{u"endx = 2", false, false, false}, LineCase{u"else", true, true, true},
        LineCase{u"else // no", true, true, true}, LineCase{u"elseif (b)", true, true, true},
        LineCase{u"elseif(b)", true, true, true},
        // Names that merely begin with a keyword are no keywords.
        LineCase{u"elsewhere = 1", false, false, false}, LineCase{u"elseiffy = 1", false, false, false},
        LineCase{u"如果 (a)", true, false, false}, LineCase{u"如果(a)", true, false, false},
        LineCase{u"如果", false, false, false}, LineCase{u"循环(x)", true, false, false},
        LineCase{u"遍历(变量 i = 0; i < 3; i++)", true, false, false}, LineCase{u"数组遍历(k = v : a)", true, false, false},
        LineCase{u"选择 (x)", true, false, false}, LineCase{u"功能 入口()", true, false, false},
        LineCase{u"功能(x)", false, false, false}, LineCase{u"导出功能 f()", true, false, false},
        LineCase{u"结束", false, true, false}, LineCase{u"否则", true, true, true},
        LineCase{u"否则如果 (b)", true, true, true}, LineCase{u"否则如果(b)", true, true, true},
        LineCase{u"否则值 = 1", false, false, false}, LineCase{u"x = 1", false, false, false},
        LineCase{u"", false, false, false}, LineCase{u"End", false, false, false}));

// True only for a closing or else keyword followed by a // comment, with or without blanks
// between; a bare end, or // end after other text, gives false.
TEST(BlockCloseWithCommentTest, BlanksDoNotCountBeforeTheComment)
{
    EXPECT_TRUE(IsBlockCloseWithComment(u"end//x"));
    EXPECT_TRUE(IsBlockCloseWithComment(u"  end  // x"));
    EXPECT_TRUE(IsBlockCloseWithComment(u"else // x"));
    EXPECT_TRUE(IsBlockCloseWithComment(u"elseif// x"));
    EXPECT_TRUE(IsBlockCloseWithComment(u"结束 //"));
    EXPECT_TRUE(IsBlockCloseWithComment(u"否则如果 //"));
    EXPECT_FALSE(IsBlockCloseWithComment(u"end"));
    EXPECT_FALSE(IsBlockCloseWithComment(u"x = 1 // end"));
}

} // namespace
