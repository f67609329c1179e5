// The progress bar's geometry and caption, computed by hand for a 104 x 24
// client area (inner area 2..102 x 2..22).

#include "support/controls/ProgressBarLayout.h"

#include <gtest/gtest.h>

namespace {

// 0.445 gives 44.5 per cent, which rounds up to 45, and 0.444 gives 44.4, which rounds down. When
// the last argument is false, the prefix comes back with no percentage.
TEST(ProgressBarLayoutTest, CaptionRoundsHalfUp)
{
    EXPECT_EQ(ProgressCaption(u"上传 ", 0.0, true), u"上传 0% ");
    EXPECT_EQ(ProgressCaption(u"上传 ", 1.0, true), u"上传 100% ");
    EXPECT_EQ(ProgressCaption(u"", 0.445, true), u"45% ");
    EXPECT_EQ(ProgressCaption(u"", 0.444, true), u"44% ");
    EXPECT_EQ(ProgressCaption(u"x", 0.5, false), u"x");
}

// Equal bounds yield 0 rather than dividing by zero. Positions past either bound clamp to 1 or 0,
// and 15 in 10..20 is half way.
TEST(ProgressBarLayoutTest, EqualBoundsAndOutOfRangePositions)
{
    EXPECT_EQ(ProgressFraction(50, 50, 50), 0.0);
    EXPECT_EQ(ProgressFraction(0, 100, 150), 1.0);
    EXPECT_EQ(ProgressFraction(0, 100, -5), 0.0);
    EXPECT_DOUBLE_EQ(ProgressFraction(10, 20, 15), 0.5);
}

TEST(ProgressBarLayoutTest, HorizontalBarAndCaptionPositions)
{
    ProgressBarInput input;
    input.width = 104;
    input.height = 24;
    input.position = 45;
    struct Case {
        CaptionAlignment alignment;
        int x;
    } cases[] = {{CaptionAlignment::Start, 2}, {CaptionAlignment::Centre, 2 + (102 - 30 - 2) / 2}, {CaptionAlignment::End, 72}};
    for (const auto& c : cases) {
        input.alignment = c.alignment;
        const ProgressBarLayout layout = LayOutProgressBar(input, 30, 10);
        EXPECT_EQ(layout.textX, c.x);
        EXPECT_EQ(layout.textY, 2 + (22 - 10 - 2) / 2);
        EXPECT_EQ(layout.bar, (BarRect{2, 2, 2 + 45, 22}));
    }
    input.position = 100;
    EXPECT_EQ(LayOutProgressBar(input, 30, 10).bar, (BarRect{2, 2, 102, 22}));
}

TEST(ProgressBarLayoutTest, VerticalBarFillsFromTheBottom)
{
    ProgressBarInput input;
    input.width = 24;
    input.height = 104;
    input.vertical = true;
    input.position = 25;
    const ProgressBarLayout layout = LayOutProgressBar(input, 40, 10);
    EXPECT_EQ(layout.bar, (BarRect{2, 102 - 25, 22, 102}));
    // The caption's 40 units run along y here. Centred, it starts at 102 - 30 = 72, and End puts
    // it at 42 so that it stops at the top inner edge 2.
    EXPECT_EQ(layout.textY, 102 - (102 - 40 - 2) / 2);
    EXPECT_EQ(layout.textX, 2 + (22 - 10 - 2) / 2);
    input.alignment = CaptionAlignment::End;
    EXPECT_EQ(LayOutProgressBar(input, 40, 10).textY, 42);
}

} // namespace
