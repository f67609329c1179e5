// What the gutter shows: the rows of the visible lines, where their labels
// go, and the colour layout. Expected rows are worked out by hand.

#include "linenum/LineNumberGutter.h"

#include <gtest/gtest.h>

using namespace marginpaint;

namespace {

std::vector<int> Numbers(const std::vector<GutterRow>& rows)
{
    std::vector<int> numbers;
    for (const GutterRow& row : rows)
        numbers.push_back(row.number);
    return numbers;
}

std::vector<int> Tops(const std::vector<GutterRow>& rows)
{
    std::vector<int> tops;
    for (const GutterRow& row : rows)
        tops.push_back(row.top);
    return tops;
}

} // namespace

TEST(LineNumberGutterTest, RowsOfOneHeightFollowTheFirstVisibleLine)
{
    const struct {
        int first;
        int count;
        int rowHeight;
        int gutterHeight;
        std::vector<int> numbers;
    } cases[] = {
        // Five rows of 16 fit from y = 5 in 85 pixels: 5, 21, 37, 53, 69.
        {9, 100, 16, 85, {10, 11, 12, 13, 14}},
        // y = 85 would be the sixth row's top; it starts below the bottom.
        {9, 100, 16, 86, {10, 11, 12, 13, 14, 15}},
        {0, 3, 16, 400, {1, 2, 3}},
        {0, 1, 16, 400, {1}},
        {2, 3, 16, 400, {3}},
        {3, 3, 16, 400, {}},
        {0, 10, 16, 5, {}},
        {0, 10, 16, 6, {1}},
    };
    for (const auto& c : cases) {
        const std::vector<GutterRow> rows = VisibleRows(c.first, c.count, c.rowHeight, c.gutterHeight);
        EXPECT_EQ(Numbers(rows), c.numbers) << c.first << " " << c.count << " " << c.gutterHeight;
    }
    EXPECT_EQ(Tops(VisibleRows(9, 100, 16, 85)), (std::vector<int>{5, 21, 37, 53, 69}));
}

TEST(LineNumberGutterTest, RowsOfVaryingHeightStartWhereTheLineStarts)
{
    // A first line scrolled half out of view, then a wrapped line of two rows.
    const std::vector<int> heights{20, 40, 20, 20, 20};
    const std::vector<GutterRow> rows =
        VisibleRows(0, 5, 70, -10, [&](int line) { return heights.at(static_cast<std::size_t>(line)); });
    EXPECT_EQ(Numbers(rows), (std::vector<int>{1, 2, 3}));
    // Tops: -10, -10 + 20 = 10, 10 + 40 = 50; line 4 at 70 is already below.
    EXPECT_EQ(Tops(rows), (std::vector<int>{-10, 10, 50}));
}

TEST(LineNumberGutterTest, ABrokenHeightCannotStallTheRows)
{
    const std::vector<GutterRow> rows = VisibleRows(0, 1000000, 0, 3, 0);
    EXPECT_EQ(Numbers(rows), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(VisibleRows(-4, 2, 16, 100).front().number == 1) << "a negative first line starts at line 1";
}

TEST(LineNumberGutterTest, LabelsAreRightAlignedFivePixelsShortOfTheEdge)
{
    const LabelBox box = LabelRect({12, 37, 16}, 48);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 37);
    EXPECT_EQ(box.right, 43);
    EXPECT_EQ(box.bottom, 53);
    EXPECT_EQ(LineLabel(1), "1");
    EXPECT_EQ(LineLabel(10), "10");
    EXPECT_EQ(LineLabel(123456), "123456");
}

TEST(LineNumberGutterTest, ColoursKeepRedInTheLowByteAndWidthsAreNeverNegative)
{
    EXPECT_EQ(FromColorRef(0x00FF8040), (Rgb{0x40, 0x80, 0xFF}));
    EXPECT_EQ(FromColorRef(0xAA000000), (Rgb{0, 0, 0})) << "the top byte is not a colour";
    EXPECT_EQ(GutterWidth(40), 40);
    EXPECT_EQ(GutterWidth(0), 0);
    EXPECT_EQ(GutterWidth(-7), 0);
}
