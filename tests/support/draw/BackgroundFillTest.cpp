/*
 * Checks how CPPDrawManager fills a rectangle of a RecordingSurface for each background effect,
 * reading back both the recorded calls and the resulting colours. Gradient effects come out as one
 * FillRect per band, and solid or unrecognised effect values as a single FillRect in the start
 * colour. Texture effects are built by RenderTexture into a 256-entry palette canvas, reachable
 * through TextureCanvas, with noise taken from the per-thread TextureRandom sequence. Areas a
 * texture cannot take fall back to a plain start-colour fill.
 */
#include "support/draw/DrawManager.h"
#include "support/draw/RecordingSurface.h"
#include "support/draw/TextureRandom.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Keeps only the FillRect calls in recorded order, which lets the tests pick out a fill by its
// band index.
std::vector<RecordingSurface::Call> Fills(const RecordingSurface& surface)
{
    return surface.CallsOf(RecordingSurface::CallKind::FillRect);
}

} // namespace

TEST(TextureRandom, FollowsTheLinearCongruentialSequenceFromOnePerThread)
{
    // The first numbers of state x 214013 + 2531011 from state 1, bits 16-30.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    std::vector<int> drawn;
    // A fresh thread starts from state 1, so the result does not depend on numbers other tests
    // drew: 1 x 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    std::thread([&] {
        for (int i = 0; i < 5; ++i)
            drawn.push_back(TextureRandom::Next());
    }).join();
    EXPECT_EQ(drawn, std::vector<int>(std::begin(expected), std::end(expected)));
}

TEST(FillBands, BlackToWhiteOverSixtyFourColumns)
{
    CPPDrawManager manager;
    RecordingSurface surface(64, 4);
    manager.FillBackground(surface, {0, 0, 64, 4}, kBackgroundHGradient, kBlack, 0, kWhite, 5, 0);
    const auto fills = Fills(surface);
    ASSERT_EQ(fills.size(), 64u);
    // Each column c gets 255 x c / 64, truncated: column 1 is 3.98 and so 3, column 32 is 127.5
    // and so 127, and column 63 is exactly 251.
    const std::pair<int, unsigned> columns[] = {{0, 0}, {1, 3}, {2, 7}, {32, 127}, {63, 251}};
    for (const auto& [column, grey] : columns) {
        EXPECT_EQ(fills[column].rect, (DrawRect{column, 0, column + 1, 4}));
        EXPECT_EQ(surface.ColourAt(column, 2), MakeColour(grey, grey, grey)) << column;
    }
}

TEST(FillBands, NarrowAreasSkipEmptyBands)
{
    CPPDrawManager manager;
    RecordingSurface surface(32, 8);
    manager.FillBackground(surface, {0, 0, 32, 8}, kBackgroundHGradient, kBlack, 0, kWhite, 5, 0);
    // With 64 bands over 32 columns, some bands cover no whole column and draw nothing; only 32
    // fills remain.
    EXPECT_EQ(Fills(surface).size(), 32u);
    // Vertical bands span the full width.
    RecordingSurface tall(8, 128);
    manager.FillBackground(tall, {0, 0, 8, 128}, kBackgroundVGradient, kBlack, 0, kWhite, 5, 0);
    const auto vertical = Fills(tall);
    ASSERT_EQ(vertical.size(), 64u);
    // 128 rows in 64 bands gives 2 rows each, so band 1 runs from row 2 to row 4.
    EXPECT_EQ(vertical[1].rect, (DrawRect{0, 2, 8, 4}));
    // Empty or reversed rectangles draw nothing.
    RecordingSurface empty(8, 8);
    manager.FillBackground(empty, {5, 5, 5, 9}, kBackgroundHGradient, kBlack, 0, kWhite, 5, 0);
    manager.FillBackground(empty, {5, 5, 2, 9}, kBackgroundVCGradient, kBlack, 0, kWhite, 5, 0);
    EXPECT_TRUE(Fills(empty).empty());
}

TEST(FillBackground, CentredAndThreeColourGradientsSplitAtTheHalf)
{
    CPPDrawManager manager;
    constexpr Colour kMiddle = MakeColour(0, 200, 0);
    RecordingSurface odd(5, 1);
    // Odd width: the first half has 2 columns, the second, running back, 3.
    // Of 64 bands over 2 columns, band 31 is the last to cover column 0:
    // 255 x 31 / 64 = 123; over 3 columns band 21 of white to black covers
    // column 2: 255 x 43 / 64 = 171.
    manager.FillBackground(odd, {0, 0, 5, 1}, kBackgroundHCGradient, kBlack, kMiddle, kWhite, 5, 0);
    EXPECT_EQ(odd.ColourAt(0, 0), MakeColour(123, 123, 123));
    EXPECT_EQ(odd.ColourAt(2, 0), MakeColour(171, 171, 171));
    const auto fills = Fills(odd);
    // The halves together span every column from 0 to 5, with no gap where the odd width splits.
    EXPECT_EQ(fills.front().rect.left, 0);
    EXPECT_EQ(fills.back().rect.right, 5);

    RecordingSurface three(1, 128);
    manager.FillBackground(three, {0, 0, 1, 128}, kBackground3VGradient, kBlack, kMiddle, kWhite, 5, 0);
    // The three-colour gradient begins in the start colour and reaches the middle colour exactly
    // at row 64, half of 128.
    EXPECT_EQ(three.ColourAt(0, 0), kBlack);
    EXPECT_EQ(three.ColourAt(0, 64), kMiddle);
}

TEST(FillBackground, SolidAndUnknownEffectsFillWithTheStartColour)
{
    // All four values give one FillRect of the start colour over exactly the given rectangle.
    for (int effect : {0, 16, -1, 1000}) {
        CPPDrawManager manager;
        RecordingSurface surface(4, 4);
        manager.FillBackground(surface, {1, 1, 3, 3}, effect, MakeColour(9, 8, 7), 0, 0, 5, 0);
        const auto fills = Fills(surface);
        ASSERT_EQ(fills.size(), 1u) << effect;
        EXPECT_EQ(fills[0].rect, (DrawRect{1, 1, 3, 3}));
        EXPECT_EQ(fills[0].colour, MakeColour(9, 8, 7));
    }
}

TEST(RenderTexture, PaletteRampsFromEndThroughMiddleToStart)
{
    CPPDrawManager manager;
    // Entry 0 takes the end colour (black here), entry 128 the middle grey and entry 255 the start
    // colour (white), with linear steps between. So entry 64 is half way to 128, and entry 129 is
    // one step past it.
    ASSERT_TRUE(manager.RenderTexture({0, 0, 4, 4}, kBackgroundNoise, 0, 0, kWhite, MakeColour(128, 128, 128), kBlack));
    const auto& palette = manager.TextureCanvas().Palette();
    EXPECT_EQ(palette[0].red, 0);
    EXPECT_EQ(palette[64].green, 64);
    // Entry 128 is written twice; the second ramp leaves (127 x 128 + 255) / 128.
    EXPECT_EQ(palette[128].blue, 128);
    EXPECT_EQ(palette[129].red, 129);
    EXPECT_EQ(palette[255].red, 255);
    EXPECT_EQ(palette[255].reserved, 0);
    // A 4-pixel-wide texture gives a stride of 4 and a full 256-colour table.
    EXPECT_EQ(manager.TextureCanvas().Stride(), 4);
    EXPECT_EQ(manager.TextureCanvas().ColourCount(), 256);
}

TEST(RenderTexture, GranularityZeroMeansNoNoise)
{
    CPPDrawManager manager;
    // With the noise scaled to nothing, every index sits at the palette middle, 128.
    ASSERT_TRUE(manager.RenderTexture({0, 0, 37, 23}, kBackgroundNoise, 0, 0, kWhite, kBlack, kBlack));
    const CCeXDib& dib = manager.TextureCanvas();
    for (int r = 0; r < dib.Height(); ++r)
        for (int x = 0; x < dib.Width(); ++x) {
            const int value = dib.RowFromBottom(r)[x];
            ASSERT_TRUE(value == 128 || value == 129) << value; // 129 only for the number 32767
        }
}

TEST(RenderTexture, ShadesFollowRowsAndColumnsWithoutNoise)
{
    CPPDrawManager manager;
    // hshade with g = 0: span 255, pixel = 255 x r / H (+ noise 0).
    ASSERT_TRUE(manager.RenderTexture({0, 0, 3, 10}, kBackgroundHShade, 0, 0, kWhite, kBlack, kBlack));
    // Row 4 of 10 gives 255 x 4 / 10 = 102, and row 9 gives 229.5, truncated to 229.
    EXPECT_EQ(manager.TextureCanvas().RowFromBottom(0)[1], 0);
    EXPECT_EQ(manager.TextureCanvas().RowFromBottom(4)[1], 102);
    EXPECT_EQ(manager.TextureCanvas().RowFromBottom(9)[2], 229);
    // vshade: 255 x (W - x) / W; column 0 is 255.
    ASSERT_TRUE(manager.RenderTexture({0, 0, 10, 2}, kBackgroundVShade, 0, 0, kWhite, kBlack, kBlack));
    EXPECT_EQ(manager.TextureCanvas().RowFromBottom(1)[0], 255);
    // Column 5 of 10 gives 255 x 5 / 10 = 127.5, truncated to 127.
    EXPECT_EQ(manager.TextureCanvas().RowFromBottom(1)[5], 127);
}

TEST(RenderTexture, FullTintPaintsEveryTextureInTheStartColour)
{
    constexpr Colour kStart = MakeColour(10, 120, 230);
    // A tint of 100 or 250 turns every texture effect into a flat start-colour fill over exactly
    // the rectangle. Column 1 lies outside it and keeps the surface's initial white.
    for (int effect = kBackgroundNoise; effect <= kBackgroundMetal; ++effect) {
        for (int tint : {100, 250}) {
            CPPDrawManager manager;
            RecordingSurface surface(40, 30);
            manager.FillBackground(surface, {2, 3, 38, 27}, effect, kStart, kBlack, MakeColour(50, 0, 0), 7, tint);
            for (int y = 3; y < 27; ++y)
                for (int x = 2; x < 38; ++x)
                    ASSERT_EQ(surface.ColourAt(x, y), kStart) << effect << " " << x << "," << y;
            EXPECT_EQ(surface.ColourAt(1, 3), kWhite);
        }
    }
}

TEST(RenderTexture, AreasTheFormulasCannotTakeGetTheStartColour)
{
    struct Case {
        int effect;
        DrawRect rect;
        bool filled;
    };
    const Case cases[] = {
        {kBackgroundHardBump, {0, 0, 5, 10}, true},     // fewer than 6 columns
        {kBackgroundHardBump, {0, 0, 20, 1}, true},     // one row
        {kBackgroundMetal, {0, 0, 40000, 1}, true},     // wider than 32767
        {kBackgroundNoise, {0, 0, 0, 10}, false},       // empty: nothing
        {kBackgroundMetal, {3, 3, 3, 3}, false},
    };
    // Hard bump needs at least 6 columns and 2 rows, and metal at most 32767 columns. Outside
    // those limits one FillRect in the start colour stands in for the texture and no pixels are
    // written, while an empty rectangle records nothing at all.
    for (const Case& c : cases) {
        CPPDrawManager manager;
        RecordingSurface surface(8, 8);
        manager.FillBackground(surface, c.rect, c.effect, MakeColour(1, 2, 3), 0, 0, 5, 0);
        const auto fills = Fills(surface);
        EXPECT_EQ(fills.size(), c.filled ? 1u : 0u) << c.effect;
        EXPECT_TRUE(surface.CallsOf(RecordingSurface::CallKind::WritePixels).empty());
    }
}

TEST(RenderTexture, EveryTextureRendersSmallAndOddAreas)
{
    // Sizes include a single pixel, odd sizes and a 300-wide strip. Whichever path an effect
    // takes, exactly one recorded call is expected.
    for (int effect = kBackgroundNoise; effect <= kBackgroundMetal; ++effect)
        for (const DrawSize size : {DrawSize{6, 2}, DrawSize{7, 3}, DrawSize{1, 1}, DrawSize{300, 17}}) {
            CPPDrawManager manager;
            RecordingSurface surface(320, 20);
            manager.FillBackground(surface, {0, 0, size.cx, size.cy}, effect, kWhite, kBlack, kBlack, 40, 0);
            EXPECT_EQ(surface.Calls().size(), 1u) << effect << " " << size.cx << "x" << size.cy;
        }
}
