// The recording surface's lines: the pixels a pen of some width paints,
// worked out by hand as the union of the pen's squares at the points a
// line passes (its end point left out), clipped to the canvas.

#include "support/draw/RecordingSurface.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);

std::set<std::pair<int, int>> RedPixels(const RecordingSurface& surface)
{
    std::set<std::pair<int, int>> red;
    for (int y = 0; y < surface.Canvas().Height(); ++y)
        for (int x = 0; x < surface.Canvas().Width(); ++x)
            if (surface.ColourAt(x, y) == kRed)
                red.insert({x, y});
    return red;
}

std::set<std::pair<int, int>> Block(int left, int top, int right, int bottom)
{
    std::set<std::pair<int, int>> block;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            block.insert({x, y});
    return block;
}

} // namespace

TEST(RecordingSurface, WideLinesPaintTheirPenSquaresOnTheCanvas)
{
    struct Case {
        const char* name;
        DrawPoint from, to;
        int width;
        LineStyle style;
        std::set<std::pair<int, int>> painted;
    };
    const Case cases[] = {
        // Points x = -5..3 on y = 2; squares reach one pixel to each side.
        {"level, partly off the canvas", {-5, 2}, {4, 2}, 3, LineStyle::Solid, Block(0, 1, 5, 4)},
        // Points x = 4..-4.
        {"level, drawn right to left", {4, 2}, {-5, 2}, 3, LineStyle::Solid, Block(0, 1, 6, 4)},
        // Points y = 0..2; squares reach from y = -1 to 3.
        {"upright, down", {1, 0}, {1, 3}, 3, LineStyle::Solid, Block(0, 0, 3, 4)},
        {"upright, up", {1, 3}, {1, 0}, 1, LineStyle::Solid, Block(1, 1, 2, 4)},
        // Points (0,0) to (3,3); a width of 2 reaches one pixel right and down.
        {"diagonal, dashed",
         {0, 0},
         {4, 4},
         2,
         LineStyle::Dash,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 3}, {3, 4}, {4, 4}}},
        {"a single point", {2, 2}, {2, 2}, 5, LineStyle::Solid, {}},
        {"a pen wider than the canvas", {-3, 3}, {3, 3}, 10001, LineStyle::Solid, Block(0, 0, 6, 6)},
        {"a wide pen far off the canvas", {5002, 5037}, {15001, 5037}, 10000, LineStyle::Solid, {}},
        {"a wide dotted pen far off the canvas", {-9000, -9000}, {-1000, -8000}, 5000, LineStyle::Dot, {}},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(6, 6);
        surface.DrawLine(c.from, c.to, kRed, c.width, c.style);
        EXPECT_EQ(RedPixels(surface), c.painted) << c.name;
    }
}
