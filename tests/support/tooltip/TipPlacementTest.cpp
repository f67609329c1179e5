// Placement of the rich tip: anchor flips at the edges of the virtual
// screen, anchor points, and the region of body and anchor. Expected values
// are worked out by hand for a 100 x 50 body with a 12 x 16 anchor at 16
// pixels from the corner.

#include "CaseNames.h"

#include "support/tooltip/TipPlacement.h"
#include "support/tooltip/TipScreen.h"
#include "support/tooltip/ToolInfo.h"

#include <gtest/gtest.h>

namespace {

const DrawRect kBody{0, 0, 100, 50};
const DrawRect kText{12, 12, 88, 38};
const DrawRect kScreen{0, 0, 1000, 800};

struct PlacementCase {
    const char* name;
    DrawPoint point;
    int direction;
    DrawRect screen;
    int expectedDirection;
    DrawPoint expectedAnchor;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTable, SettlesDirectionAndAnchor)
{
    const PlacementCase& c = GetParam();
    const TipPlacement placement = PlaceTooltip(c.point, c.direction, kBody, kText, TipShapeSettings{}, c.screen);
    EXPECT_EQ(placement.direction, c.expectedDirection) << c.name;
    EXPECT_EQ(placement.anchor, c.expectedAnchor) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Directions, PlacementTable,
    ::testing::Values(
        PlacementCase{"top-left fits", {500, 400}, 0x00, kScreen, 0x00, {16, 0}},
        PlacementCase{"top-left at right edge flips to right end", {950, 400}, 0x00, kScreen, 0x01, {84, 0}},
        PlacementCase{"neither end fits: centred", {60, 400}, 0x00, {0, 0, 120, 800}, 0x02, {50, 0}},
        PlacementCase{"right end at left edge flips to left end", {30, 400}, 0x01, kScreen, 0x00, {16, 0}},
        PlacementCase{"centred at left edge: left end, kept on screen", {10, 400}, 0x02, kScreen, 0x00, {10, 0}},
        PlacementCase{"centred bottom at right edge", {990, 400}, 0x12, kScreen, 0x11, {90, 66}},
        PlacementCase{"bottom side near the top flips to top", {500, 30}, 0x10, kScreen, 0x00, {16, 0}},
        PlacementCase{"top side near the bottom flips to bottom", {500, 780}, 0x00, kScreen, 0x10, {16, 66}},
        PlacementCase{"left side at right edge flips to right side", {950, 400}, 0x20, kScreen, 0x30, {116, 16}},
        PlacementCase{"right side at left edge flips to left side", {50, 400}, 0x30, kScreen, 0x20, {0, 16}},
        PlacementCase{"left side near the bottom: bottom end", {500, 790}, 0x20, kScreen, 0x21, {0, 40}},
        PlacementCase{"centred left side near the top", {500, 5}, 0x22, kScreen, 0x20, {0, 5}},
        // Two monitors: the left one at a negative origin. The virtual
        // screen's right edge is its left plus its width.
        PlacementCase{"negative origin, centred near the far left", {-1240, 400}, 0x02, {-1280, 0, 1920, 1024}, 0x02,
                      {40, 0}},
        PlacementCase{"negative origin, right edge at left + width", {1900, 400}, 0x00, {-1280, 0, 1920, 1024}, 0x01,
                      {84, 0}},
        PlacementCase{"negative origin, no flip in the middle", {-30, 400}, 0x00, {-1280, 0, 1920, 1024}, 0x00,
                      {16, 0}}),
    CaseName());

TEST(TipPlacement, WindowGrowsByTheAnchorAndBodyMovesPastIt)
{
    const TipPlacement top = PlaceTooltip({500, 400}, 0x00, kBody, kText, TipShapeSettings{}, kScreen);
    EXPECT_EQ(top.window, (DrawRect{0, 0, 100, 66}));
    EXPECT_EQ(top.bodyRect, (DrawRect{0, 16, 100, 66}));
    EXPECT_EQ(top.textRect, (DrawRect{12, 28, 88, 54}));

    const TipPlacement bottom = PlaceTooltip({500, 400}, 0x10, kBody, kText, TipShapeSettings{}, kScreen);
    EXPECT_EQ(bottom.bodyRect, kBody);

    const TipPlacement left = PlaceTooltip({500, 400}, 0x20, kBody, kText, TipShapeSettings{}, kScreen);
    EXPECT_EQ(left.window, (DrawRect{0, 0, 116, 50}));
    EXPECT_EQ(left.bodyRect, (DrawRect{16, 0, 116, 50}));
}

TEST(TipRegion, BodyAnchorAndCorners)
{
    const TipRegion region = BuildTipRegion(100, 66, 0x00, {16, 0}, TipShapeSettings{});
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {
        {16, 1, true},   // near the apex
        {27, 15, true},  // inside the triangle near its base
        {40, 5, false},  // beside the anchor, above the body
        {50, 40, true},  // body
        {0, 16, false},  // cut off by the rounded corner
        {8, 24, true},   // corner ellipse centre
        {50, 66, true},  // the bottom row of the box is part of it
        {100, 40, true}, // so is the right column
        {101, 40, false},
        {50, 67, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(region.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(TipRegion, NoTriangleWithoutAnchorAndShadowCopy)
{
    TipShapeSettings flat;
    flat.anchorWidth = 0;
    flat.anchorHeight = 0;
    flat.cornerWidth = 2;
    flat.cornerHeight = 2;
    TipRegion region = BuildTipRegion(60, 30, 0x00, {0, 0}, flat);
    EXPECT_TRUE(region.Contains(0, 0));
    EXPECT_TRUE(region.Contains(60, 30));
    TipRegion window = region;
    window.UniteMoved(region, 5, 5);
    EXPECT_FALSE(region.Contains(64, 34));
    EXPECT_TRUE(window.Contains(64, 34));
    EXPECT_EQ(window.Bounds(), (DrawRect{0, 0, 66, 36}));
}

TEST(TipRegion, RunsAndFrameOfARectangle)
{
    TipRegion region;
    region.AddRoundRect({1, 1, 5, 4}, 0, 0);
    const std::vector<RegionRun> runs = region.Runs(6, 5);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (RegionRun{1, 1, 5}));
    EXPECT_EQ(runs[2], (RegionRun{3, 1, 5}));
    // A 4 x 3 block framed one pixel wide: full top and bottom rows, the two
    // ends of the middle row.
    const std::vector<RegionRun> frame = region.FrameRuns(6, 5, 1, 1);
    const std::vector<RegionRun> expected{{1, 1, 5}, {2, 1, 2}, {2, 4, 5}, {3, 1, 5}};
    EXPECT_EQ(frame, expected);
}

TEST(TipRegion, TriangleOnTheRightSide)
{
    TipShapeSettings shape;
    const TipRegion region = BuildTipRegion(116, 50, 0x30, {116, 16}, shape);
    EXPECT_TRUE(region.Contains(114, 16));  // near the apex
    EXPECT_FALSE(region.Contains(110, 40)); // beside the anchor
    EXPECT_TRUE(region.Contains(50, 25));
}

TEST(TipScreen, KeepInsideAndNearestMonitor)
{
    TipScreenLayout screens{{TipMonitor{{0, 0, 1280, 1024}, {0, 0, 1280, 994}},
                             TipMonitor{{-1920, 0, 0, 1080}, {-1920, 30, 0, 1080}}}};
    EXPECT_EQ(screens.VirtualScreen(), (DrawRect{-1920, 0, 1280, 1080}));
    EXPECT_EQ(screens.NearestTo({-5, 500}).work, (DrawRect{-1920, 30, 0, 1080}));
    EXPECT_EQ(screens.NearestTo({2000, 500}).full, (DrawRect{0, 0, 1280, 1024}));
    EXPECT_EQ(KeepInside({-50, 10}, 100, 40, {-1920, 30, 0, 1080}), (DrawPoint{-100, 30}));
    EXPECT_EQ(KeepInside({1250, 990}, 100, 40, {0, 0, 1280, 994}), (DrawPoint{1180, 954}));
}

} // namespace
