/*
 * Checks CPPDrawManager's image, shadow, blending, line, frame and tiling operations against
 * RecordingSurface, whose canvas is read back pixel by pixel and whose recorded calls show what
 * was drawn. Pixels are 32-bit values with alpha in the top byte. Images whose alpha bytes are all
 * zero are drawn opaquely with an optional transparent colour, while any non-zero alpha switches
 * the whole image to per-pixel blending. The pixel helpers and the nearest-monitor lookup are
 * checked with hand-computed values.
 */
#include "support/draw/DrawManager.h"
#include "support/draw/NearestMonitor.h"
#include "support/draw/PixelHelpers.h"
#include "support/draw/RecordingSurface.h"

#include <gtest/gtest.h>

namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kBlue = MakeColour(0, 0, 255);
constexpr Colour kMagenta = MakeColour(255, 0, 255);
// Full alpha byte; OR it into a pixel to make it fully opaque.
constexpr uint32_t kOpaque = 0xFF000000;

// Builds an image of one colour. The alpha defaults to 0, which makes it an image without alpha
// that is drawn opaquely.
PixelImage Filled(int width, int height, Colour colour, uint32_t alpha = 0)
{
    return PixelImage(width, height, ColourToPixel(colour) | alpha);
}

} // namespace

TEST(PixelHelpers, WorkedValues)
{
    // Full red greys to 76 on all three channels, and 200 darkened by 0.75 is 150.
    EXPECT_EQ(GreyPixel(ColourToPixel(kRed)), MakePixel(76, 76, 76));
    EXPECT_EQ(DarkenPixel(MakePixel(200, 200, 200), 0.75), MakePixel(150, 150, 150));
    EXPECT_EQ(DarkenPixel(0xAB102030, 1.0), 0xAB102030u); // unchanged, alpha included
    // Lightening multiplies by 1 + factor and clamps: 220 x 1.25 = 275 becomes 255, 100 becomes
    // 125 and 0 stays 0. A factor of 1.5 returns the pixel as it was.
    EXPECT_EQ(LightenPixel(MakePixel(220, 100, 0), 0.25), MakePixel(255, 125, 0));
    EXPECT_EQ(LightenPixel(0x12345678, 1.5), 0x12345678u);
    // Half black and half white is 127.5, truncated to 127. The mixed pixel carries no alpha byte
    // even when an input has one.
    EXPECT_EQ(MixPixels(MakePixel(0, 0, 0), MakePixel(255, 255, 255), 0.5, 0.5), MakePixel(127, 127, 127));
    EXPECT_EQ(MixPixels(0xFF000000 | MakePixel(10, 20, 30), MakePixel(0, 0, 0), 0, 1), MakePixel(10, 20, 30));
}

TEST(MakeEffectBitmap, TransparentColourGreyAndInvert)
{
    CPPDrawManager manager;
    PixelImage source(3, 1);
    source.Set(0, 0, ColourToPixel(kMagenta));
    source.Set(1, 0, ColourToPixel(kMagenta) | 0x01000000); // has alpha: never the transparent colour
    source.Set(2, 0, ColourToPixel(kRed));
    // Only an exact match without alpha counts as the transparent colour. So the first pixel
    // becomes 0, the second keeps its alpha byte while its colour turns grey, and having met alpha
    // the manager reports HasAlpha.
    const auto grey = manager.MakeEffectBitmap(source, 3, 1, EffectGrey, true, kMagenta, 0);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->At(0, 0), 0u);
    EXPECT_EQ(grey->At(1, 0), 0x01000000u | GreyPixel(ColourToPixel(kMagenta)));
    EXPECT_EQ(grey->At(2, 0), MakePixel(76, 76, 76));
    EXPECT_TRUE(manager.HasAlpha());

    const auto mask = manager.MakeEffectBitmap(source, 3, 1, EffectSilhouette | EffectInvert, true, kMagenta, kWhite);
    EXPECT_EQ(mask->At(0, 0), 0x00FFFFFFu); // transparent: white
    EXPECT_EQ(mask->At(2, 0), 0u);          // opaque: black
}

TEST(PaintBitmap, SameSizeCopiesAndDoubleSizeStretches)
{
    PixelImage picture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.Set(x, y, MakePixel(x * 10, y * 10, 7));
    CPPDrawManager manager;
    RecordingSurface same(40, 40);
    manager.PaintBitmap(same, 3, 4, 16, 16, &picture, {});
    EXPECT_EQ(same.Canvas().SubImage(3, 4, 16, 16), picture);

    RecordingSurface doubled(40, 40);
    // At twice the size each source pixel becomes a 2 x 2 block, so target (x, y) shows source (x
    // / 2, y / 2) with no blending.
    manager.PaintBitmap(doubled, 0, 0, 32, 32, &picture, {});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(doubled.Canvas().At(x, y), picture.At(x / 2, y / 2)) << x << "," << y;
}

TEST(PaintBitmap, TransparentColourLeavesTheTarget)
{
    PixelImage picture = Filled(4, 1, kBlue);
    picture.Set(1, 0, ColourToPixel(kMagenta));
    CPPDrawManager manager;
    RecordingSurface surface(4, 1, ColourToPixel(kRed));
    ImageDrawOptions options;
    options.useTransparentColour = true;
    options.transparentColour = kMagenta;
    manager.PaintBitmap(surface, 0, 0, 4, 1, &picture, options);
    EXPECT_EQ(surface.ColourAt(0, 0), kBlue);
    // The magenta pixel matches the transparent colour, so the red target shows through.
    EXPECT_EQ(surface.ColourAt(1, 0), kRed);
    EXPECT_EQ(surface.ColourAt(2, 0), kBlue);
}

TEST(PaintBitmap, AnyAlphaSwitchesToPerPixelBlending)
{
    PixelImage picture(3, 1);
    picture.Set(0, 0, ColourToPixel(kBlue));                   // alpha 0: target stays
    picture.Set(1, 0, ColourToPixel(kBlue) | kOpaque);         // alpha 255: replaces
    picture.Set(2, 0, ColourToPixel(kMagenta) | kOpaque);      // the transparent colour with alpha is drawn
    CPPDrawManager manager;
    RecordingSurface surface(3, 1, ColourToPixel(kRed));
    ImageDrawOptions options;
    options.useTransparentColour = true;
    options.transparentColour = kMagenta;
    // One pixel with alpha puts the whole image on per-pixel blending, and the transparent colour
    // is ignored. So the plain blue pixel, with alpha 0, drops out as well.
    manager.PaintBitmap(surface, 0, 0, 3, 1, &picture, options);
    EXPECT_TRUE(manager.HasAlpha());
    EXPECT_EQ(surface.ColourAt(0, 0), kRed);
    EXPECT_EQ(surface.ColourAt(1, 0), kBlue);
    EXPECT_EQ(surface.ColourAt(2, 0), kMagenta);
}

TEST(PaintBitmap, SilhouetteDrawsOpaquePixelsInTheEffectColour)
{
    PixelImage picture = Filled(2, 1, kBlue);
    picture.Set(1, 0, ColourToPixel(kMagenta));
    CPPDrawManager manager;
    RecordingSurface surface(2, 1);
    // The braces fill useTransparentColour, transparentColour and effects, in that order.
    ImageDrawOptions options{true, kMagenta, EffectSilhouette};
    options.effectColour = MakeColour(128, 128, 128);
    manager.PaintBitmap(surface, 0, 0, 2, 1, &picture, options);
    // Each non-transparent pixel takes the effect colour, while the magenta one leaves the initial
    // white.
    EXPECT_EQ(surface.ColourAt(0, 0), MakeColour(128, 128, 128));
    EXPECT_EQ(surface.ColourAt(1, 0), kWhite);
}

TEST(PaintBitmap, ShadowSwitchWithoutShadowBitOffsetsTheImage)
{
    const PixelImage picture = Filled(2, 2, kBlue);
    CPPDrawManager manager;
    RecordingSurface surface(6, 6);
    ImageDrawOptions options;
    options.shadow = true;
    options.shadowOffsetX = options.shadowOffsetY = 2;
    // Without the EffectShadow bit, the shadow switch only moves the 2 x 2 image by the offset, to
    // cover (2, 2) to (3, 3), and no shadow is drawn.
    manager.PaintBitmap(surface, 0, 0, 2, 2, &picture, options);
    EXPECT_EQ(surface.ColourAt(0, 0), kWhite);
    EXPECT_EQ(surface.ColourAt(2, 2), kBlue);
    EXPECT_EQ(surface.ColourAt(3, 3), kBlue);
    EXPECT_EQ(surface.ColourAt(4, 4), kWhite);
}

TEST(PaintBitmap, SharpShadowDarkensBesideTheImage)
{
    const PixelImage picture = Filled(4, 4, kBlue);
    CPPDrawManager manager;
    RecordingSurface surface(8, 8);
    ImageDrawOptions options;
    options.effects = EffectShadow;
    options.shadow = true;
    options.shadowOffsetX = options.shadowOffsetY = 2;
    options.effectColour = kBlack; // the darkest shadow
    // The image covers 0..3 and the shadow, moved by the offset, covers 2..5. Where they overlap
    // the image is on top.
    manager.PaintBitmap(surface, 0, 0, 4, 4, &picture, options);
    EXPECT_EQ(surface.ColourAt(3, 3), kBlue);   // image stays at (0, 0)
    EXPECT_EQ(surface.ColourAt(5, 5), kBlack);  // shadow only
    EXPECT_EQ(surface.ColourAt(1, 5), kWhite);  // neither
    EXPECT_EQ(surface.ColourAt(6, 6), kWhite);
}

TEST(PaintShadow, SoftShadowWindowAndShrunkMask)
{
    // Depth 4 is used as 5: a 5 x 5 window over a mask shrunk by 5 pixels,
    // placed 2 pixels in. The mask here is all black.
    CPPDrawManager manager;
    RecordingSurface surface(11, 11);
    manager.PaintShadow(surface, 0, 0, 11, 11, PixelImage(11, 11, 0), true, 4, 4);
    // The centre window lies wholly on the black mask.
    EXPECT_EQ(surface.ColourAt(5, 5), kBlack);
    // Corner window: one black cell of 25, so 24/25 of 255.
    EXPECT_EQ(surface.ColourAt(0, 0), MakeColour(244, 244, 244));

    // Depth 0 is a 1 x 1 window with the mask shrunk by one pixel.
    RecordingSurface thin(4, 4);
    manager.PaintShadow(thin, 0, 0, 4, 4, PixelImage(4, 4, 0), true, 0, 0);
    // The 4 x 4 mask shrinks to 3 x 3 over columns and rows 0 to 2, so only column 3 and row 3
    // stay white.
    EXPECT_EQ(thin.ColourAt(0, 0), kBlack);
    EXPECT_EQ(thin.ColourAt(2, 2), kBlack);
    EXPECT_EQ(thin.ColourAt(3, 0), kWhite);
    EXPECT_EQ(thin.ColourAt(0, 3), kWhite);
}

TEST(PaintShadow, SharpShadowDarkensByTheMaskBlue)
{
    CPPDrawManager manager;
    RecordingSurface surface(2, 1, ColourToPixel(MakeColour(200, 200, 200)));
    PixelImage mask(2, 1);
    mask.Set(0, 0, 0x00FFFFFF);                // white leaves the target
    mask.Set(1, 0, MakePixel(0, 0, 51));       // blue 51: factor 0.2
    // The target is scaled by the mask's blue over 255: 200 x 51 / 255 = 40, while blue 255 leaves
    // it as it was.
    manager.PaintShadow(surface, 0, 0, 2, 1, mask, false, 0, 0);
    EXPECT_EQ(surface.ColourAt(0, 0), MakeColour(200, 200, 200));
    EXPECT_EQ(surface.ColourAt(1, 0), MakeColour(40, 40, 40));
}

TEST(BlendBitBlt, OpacityPercent)
{
    CPPDrawManager manager;
    RecordingSurface source(2, 2, MakePixel(255, 255, 255));
    const struct {
        int percent;
        uint32_t expected;
    } cases[] = {{100, MakePixel(255, 255, 255)}, {150, MakePixel(255, 255, 255)}, {50, MakePixel(127, 127, 127)},
                 {0, MakePixel(0, 0, 0)}, {-20, MakePixel(0, 0, 0)}};
    for (const auto& c : cases) {
        RecordingSurface target(2, 2, 0x77000000); // black with an alpha byte
        // Opacity is clamped to 0..100 per cent, and 50 per cent white over black gives 127. The
        // result has no alpha byte, though the target began with 0x77.
        manager.BlendBitBlt(source, target, 0, 0, 2, 2, c.percent);
        EXPECT_EQ(target.Canvas().At(1, 1), c.expected) << c.percent;
    }
}

TEST(PaintListImage, DrawsTheIndexedCellOrNothing)
{
    PixelImage strip(64, 16);
    for (int cell = 0; cell < 4; ++cell)
        strip.Paste(Filled(16, 16, MakeColour(cell * 50, 0, 0)), cell * 16, 0);
    CPPDrawManager manager;
    RecordingSurface surface(20, 20);
    // The strip holds four 16-wide cells whose red is 50 x cell. Index 2 starts at x = 32 and has
    // red 100.
    manager.PaintListImage(surface, 0, 0, 16, 16, &strip, 2, 16, 16, {});
    EXPECT_EQ(surface.ColourAt(5, 5), MakeColour(100, 0, 0));

    RecordingSurface untouched(20, 20);
    // Index 5 is past the fourth cell, -1 comes before the first, and a cell width of 0 gives no
    // cell, so none of these three calls records anything.
    manager.PaintListImage(untouched, 0, 0, 16, 16, &strip, 5, 16, 16, {});
    manager.PaintListImage(untouched, 0, 0, 16, 16, &strip, -1, 16, 16, {});
    manager.PaintListImage(untouched, 0, 0, 16, 16, &strip, 0, 0, 16, {});
    EXPECT_TRUE(untouched.Calls().empty());
}

TEST(PaintIcon, AlphaIconsBlendAndSizeIsTwiceTheHotSpot)
{
    PixelImage picture = Filled(4, 4, kBlue, kOpaque);
    picture.Set(0, 0, 0); // fully transparent corner
    const IconImage icon = IconImage::FromPicture(picture);
    CPPDrawManager manager;
    DrawSize size;
    // The size is twice the hot spot, here 4 x 4 for the 4 x 4 picture.
    manager.IconSize(&icon, size);
    EXPECT_EQ(size, (DrawSize{4, 4}));

    RecordingSurface surface(8, 8, ColourToPixel(kRed));
    // Drawn at 8 x 8 the icon is doubled, so the transparent corner covers (0, 0) to (1, 1) and
    // the red target shows there.
    manager.PaintIcon(surface, 0, 0, 8, 8, &icon, {});
    EXPECT_EQ(surface.ColourAt(0, 0), kRed); // the corner, doubled
    EXPECT_EQ(surface.ColourAt(1, 1), kRed);
    EXPECT_EQ(surface.ColourAt(2, 2), kBlue);
    EXPECT_EQ(surface.ColourAt(7, 7), kBlue);
}

TEST(PaintIcon, MaskedIconWithoutAlpha)
{
    IconImage icon;
    icon.colour = Filled(2, 2, kBlue);
    icon.mask = PixelImage(2, 2, 0);
    icon.mask.Set(1, 1, 0x00FFFFFF);
    icon.colour.Set(1, 1, 0);
    icon.hotSpotX = icon.hotSpotY = 1;
    CPPDrawManager manager;
    RecordingSurface surface(2, 2, ColourToPixel(kRed));
    // A black mask cell draws the colour, while the white mask cell over a black colour cell
    // leaves the red target.
    manager.PaintIcon(surface, 0, 0, 2, 2, &icon, {});
    EXPECT_EQ(surface.ColourAt(0, 0), kBlue);
    EXPECT_EQ(surface.ColourAt(1, 1), kRed);
}

TEST(PaintLine, DoubleStyleRepeatsTheLineTwoWidthsAway)
{
    struct Case {
        DrawPoint from, to;
        DrawPoint secondFrom;
    };
    const Case cases[] = {
        {{0, 5}, {20, 5}, {0, 9}},   // horizontal: lower
        {{5, 0}, {5, 20}, {9, 0}},   // vertical: to the right
        {{0, 0}, {10, 10}, {4, 4}},  // diagonal: both
    };
    for (const Case& c : cases) {
        CPPDrawManager manager;
        RecordingSurface surface(30, 30);
        // The second line is drawn 2 x width = 4 pixels from the first, with a solid pen even
        // though the style is double.
        manager.PaintLine(surface, c.from.x, c.from.y, c.to.x, c.to.y, 2, kRed, kPenDouble);
        const auto lines = surface.CallsOf(RecordingSurface::CallKind::DrawLine);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].rect.left, c.secondFrom.x);
        EXPECT_EQ(lines[1].rect.top, c.secondFrom.y);
        EXPECT_EQ(lines[1].style, LineStyle::Solid);
    }
}

TEST(PaintLine, StylesMapToPensAndZeroWidthDrawsNothing)
{
    const std::pair<int, LineStyle> styles[] = {{1, LineStyle::Solid},   {2, LineStyle::Dash},
                                                {3, LineStyle::Dot},     {4, LineStyle::DashDot},
                                                {5, LineStyle::DashDotDot}, {9, LineStyle::Solid}};
    // Any style number outside 1 to 5, such as 9, falls back to the solid pen.
    for (const auto& [style, pen] : styles) {
        CPPDrawManager manager;
        RecordingSurface surface(10, 10);
        manager.PaintLine(surface, 0, 0, 9, 0, 1, kRed, style);
        const auto lines = surface.CallsOf(RecordingSurface::CallKind::DrawLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].style, pen) << style;
    }
    CPPDrawManager manager;
    RecordingSurface surface(10, 10);
    // A line of width 0 and a frame of width -1 both record nothing.
    manager.PaintLine(surface, 0, 0, 9, 0, 0, kRed, 1);
    manager.PaintFrame(surface, 0, 0, 9, 9, kRed, kBlue, 1, -1);
    EXPECT_TRUE(surface.Calls().empty());
}

TEST(PaintFrame, TopLeftThenBottomRightInsetByHalfTheWidth)
{
    CPPDrawManager manager;
    RecordingSurface surface(30, 30);
    // Half of width 3 is 1 in integer division, so the 20 x 10 frame is traced on 1..19 by 1..9.
    // Left and top take the first colour, right and bottom the second.
    manager.PaintFrame(surface, 0, 0, 20, 10, kRed, kBlue, 1, 3);
    const auto lines = surface.CallsOf(RecordingSurface::CallKind::DrawLine);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rect, (DrawRect{1, 9, 1, 1}));   // bottom-left up to top-left
    EXPECT_EQ(lines[1].rect, (DrawRect{1, 1, 19, 1}));  // on to top-right
    EXPECT_EQ(lines[2].rect, (DrawRect{19, 1, 19, 9})); // down the right side
    EXPECT_EQ(lines[3].rect, (DrawRect{19, 9, 1, 9}));  // back along the bottom
    EXPECT_EQ(lines[0].colour, kRed);
    EXPECT_EQ(lines[2].colour, kBlue);
    EXPECT_EQ(lines[0].width, 3);

    RecordingSurface doubled(30, 30);
    manager.PaintFrame(doubled, 0, 0, 20, 20, kRed, kBlue, kPenDouble, 1);
    const auto doubleLines = doubled.CallsOf(RecordingSurface::CallKind::DrawLine);
    ASSERT_EQ(doubleLines.size(), 8u);
    // With width 1 the second path sits 2 x 1 = 2 pixels inside, tracing 2..18, and the double
    // style doubles the count to 8 lines.
    EXPECT_EQ(doubleLines[2].rect, (DrawRect{2, 18, 2, 2})); // the inner path, 2 x width inside
}

TEST(TileBlock, RepeatsTheBlockAndClipsTheLastCopies)
{
    PixelImage source(5, 5);
    source.Set(1, 1, MakePixel(1, 0, 0));
    source.Set(2, 1, MakePixel(2, 0, 0));
    source.Set(1, 2, MakePixel(3, 0, 0));
    source.Set(2, 2, MakePixel(4, 0, 0));
    CPPDrawManager manager;
    RecordingSurface surface(10, 10, 0x00FFFFFF);
    // The 2 x 2 block at (1, 1) of the source repeats over a 5 x 3 area starting at (1, 1). The
    // last copy in each direction is cut to one pixel, and the target outside the area keeps its
    // white.
    manager.TileBlock(surface, 1, 1, 5, 3, source, 1, 1, 2, 2);
    const uint32_t expected[3][5] = {{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(surface.Canvas().At(1 + x, 1 + y), MakePixel(expected[y][x], 0, 0)) << x << "," << y;
    EXPECT_EQ(surface.Canvas().At(6, 1), 0x00FFFFFFu);
    EXPECT_EQ(surface.Canvas().At(1, 4), 0x00FFFFFFu);

    RecordingSurface untouched(10, 10);
    // A block width or height of 0 draws nothing.
    manager.TileBlock(untouched, 0, 0, 5, 5, source, 0, 0, 0, 2);
    manager.TileBlock(untouched, 0, 0, 5, 5, source, 0, 0, 2, 0);
    EXPECT_TRUE(untouched.Calls().empty());
}

TEST(ImageInputs, NullAndEmptyImagesDrawNothing)
{
    CPPDrawManager manager;
    RecordingSurface surface(10, 10);
    PixelImage empty;
    // A null image, an empty image or a zero width records no call, and the size queries leave the
    // given size as it was.
    manager.PaintBitmap(surface, 0, 0, 5, 5, nullptr, {});
    manager.PaintBitmap(surface, 0, 0, 5, 5, &empty, {});
    manager.PaintBitmap(surface, 0, 0, 0, 5, &empty, {});
    manager.PaintIcon(surface, 0, 0, 5, 5, nullptr, {});
    IconImage emptyIcon;
    manager.PaintIcon(surface, 0, 0, 5, 5, &emptyIcon, {});
    EXPECT_TRUE(surface.Calls().empty());
    DrawSize size{7, 7};
    manager.IconSize(&emptyIcon, size);
    manager.BitmapSize(nullptr, size);
    EXPECT_EQ(size, (DrawSize{7, 7}));
}

TEST(NearestMonitor, InsideClosestOrNone)
{
    const std::vector<DrawRect> monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    EXPECT_EQ(NearestMonitor(monitors, {100, 100}), 0);
    // Right edges are exclusive, so x = 1920 belongs to the second monitor. Points outside every
    // monitor go to the closest one, and an empty list gives -1.
    EXPECT_EQ(NearestMonitor(monitors, {1920, 5}), 1);
    EXPECT_EQ(NearestMonitor(monitors, {5000, 500}), 1);
    EXPECT_EQ(NearestMonitor(monitors, {-300, 2000}), 0);
    EXPECT_EQ(NearestMonitor({}, {0, 0}), -1);
}
