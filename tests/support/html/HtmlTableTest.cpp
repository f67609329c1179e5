/*
 * Checks how the drawer sizes and draws tables and images. The table tests cover column widths and
 * row heights and the space that spacing, padding and borders add. They also cover how spans
 * spread their excess and how a wider rectangle widens free columns or moves a centred table.
 * Further table tests cover borders, backgrounds, nesting and the clamping of hostile spans.
 * Layouts are read back through TableLayouts, and drawing through the recording surface's calls
 * and pixels. The image tests share ImageRegistry's resources and check sizes, masking, strip
 * cells, animation and tiled table backgrounds.
 */
#include "html/HtmlTestUtil.h"
#include "support/draw/PixelHelpers.h"

#include <gtest/gtest.h>

using namespace htmltest;

namespace {

// Cell outer size of a one-word cell with the default margin 2: the text
// plus 2 x 2.
constexpr int Outer(int characters)
{
    return characters * kChar + 4;
}

} // namespace

TEST(HtmlTables, SizeOfAPlainTable)
{
    DrawerFixture f;
    // Each column takes its widest cell and each row its tallest. The second row holds one cell,
    // yet the table still has two columns.
    const DrawSize size = f.Measure(u"<table><tr><td>ab</td><td>abc</td></tr><tr><td>a</td></tr></table>");
    ASSERT_EQ(f.drawer.TableLayouts().size(), 1u);
    const HtmlTableLayout& layout = f.drawer.TableLayouts()[0];
    EXPECT_EQ(layout.columnWidths, (std::vector<int>{Outer(2), Outer(3)}));
    EXPECT_EQ(layout.rowHeights, (std::vector<int>{kLine + 4, kLine + 4}));
    // Columns + (columns - 1), no padding and no border.
    EXPECT_EQ(size.cx, Outer(2) + Outer(3) + 1 + 1);
    // The height is two rows, one pixel between them and the extra pixel.
    EXPECT_EQ(size.cy, 2 * (kLine + 4) + 1 + 1);
}

TEST(HtmlTables, SpacingPaddingAndBordersCountInTheSize)
{
    DrawerFixture f;
    const DrawSize size = f.Measure(u"<table border=2 cellpadding=3 cellspacing=4><tr><td>ab</td><td>c</td></tr></table>");
    // Cells: text + 2 x (padding 3 + cell border 1).
    const int first = 2 * kChar + 8;
    const int second = kChar + 8;
    EXPECT_EQ(f.drawer.TableLayouts()[0].columnWidths, (std::vector<int>{first, second}));
    // The width is the two columns, plus spacing 4 at both sides and between them (three gaps),
    // one pixel between the columns, a border of 2 on each side and the extra pixel. The height
    // has two spacing gaps and no in-between pixel, since there is only one row.
    EXPECT_EQ(size.cx, first + second + 3 * 4 + 1 + 2 * 2 + 1);
    EXPECT_EQ(size.cy, kLine + 8 + 2 * 4 + 0 + 2 * 2 + 1);

    // Double borders take 6 x the width (the width is forced to 1).
    const DrawSize doubled = f.Measure(u"<table border=5 borderstyle=double><tr><td>ab</td></tr></table>");
    // Each side of the cell has margin 2 and a cell border of 1. The table border is 1 * 6, and
    // the extra pixel is added.
    EXPECT_EQ(doubled.cx, 2 * kChar + 2 * (2 + 1) + 6 + 1);
}

TEST(HtmlTables, EmptyTableIsPaddingMinusOnePlusBorders)
{
    DrawerFixture f;
    // The table has no columns and adds 5 - 1 + 2 pixels under the line of "x".
    f.Measure(u"x<table cellspacing=5 border=1></table>");
    EXPECT_EQ(f.drawer.TableLayouts()[0].columnWidths.size(), 0u);
    EXPECT_EQ(f.measured.cy, kLine + (5 - 1 + 2) + 1);
}

TEST(HtmlTables, ColumnSpanExcessGoesMostlyToTheLastColumn)
{
    DrawerFixture f;
    f.Measure(u"<table><tr><td width=10>a</td><td width=10>b</td></tr>"
              u"<tr><td colspan=2 width=21>c</td></tr></table>");
    const HtmlTableLayout& layout = f.drawer.TableLayouts()[0];
    // Single cells: 10 + 4 = 14 each (sum 28); the span needs 21 + 4 = 25... no excess.
    EXPECT_EQ(layout.columnWidths, (std::vector<int>{14, 14}));
    f.Measure(u"<table><tr><td width=10>a</td><td width=10>b</td></tr>"
              u"<tr><td colspan=2 width=29>c</td></tr></table>");
    // The span needs 33, 5 more than 28: 2 each, the last one 1 more.
    EXPECT_EQ(f.drawer.TableLayouts()[0].columnWidths, (std::vector<int>{16, 17}));
}

TEST(HtmlTables, RowSpanExcessGoesMostlyToTheFirstRow)
{
    DrawerFixture f;
    f.Measure(u"<table><tr><td height=10>a</td><td rowspan=2 height=49>b</td></tr>"
              u"<tr><td height=10>c</td></tr></table>");
    const HtmlTableLayout& layout = f.drawer.TableLayouts()[0];
    // Rows of 16 + 4 = 20 each (40); the span needs 49 + 4 = 53: 13 more, 6 each, the first 7.
    EXPECT_EQ(layout.rowHeights, (std::vector<int>{27, 26}));
    // Cells covered by a span are marked with columnSpan -1. Row 1's first cell is a plain single
    // cell.
    EXPECT_EQ(layout.cells[1][1].columnSpan, -1); // covered by the span
    EXPECT_EQ(layout.cells[1][0].columnSpan, 1);
}

TEST(HtmlTables, WiderRectanglesWidenFreeColumnsOrMoveTheTable)
{
    DrawerFixture f;
    const std::u16string plain = u"<table><tr><td>ab</td><td>ab</td></tr></table>";
    // Drawn 200 wide, the natural width 2 * Outer(2) + 1 leaves a difference. The first column
    // gets half of it, rounded down, and the second column gets the rest.
    f.Render(plain, 0, 0, 200);
    const HtmlTableLayout& layout = f.drawer.TableLayouts()[0];
    const int before = Outer(2);
    const int difference = 200 - (2 * before + 1);
    EXPECT_EQ(layout.columnWidths[0], before + difference / 2);
    EXPECT_EQ(layout.columnWidths[1], before + difference - difference / 2);

    // A width on the first cell: only the second column grows.
    f.Render(u"<table><tr><td width=20>ab</td><td>ab</td></tr></table>", 0, 0, 200);
    EXPECT_EQ(f.drawer.TableLayouts()[0].columnWidths[0], 24);

    // All columns fixed and centred: the 24-pixel table moves right by
    // (100 - 24) / 2 = 38; the cell's inset is 2 and the centred text
    // ("ab", 14 pixels in 20) 3 more.
    f.Render(u"<table align=center><tr><td width=20>ab</td></tr></table>", 0, 0, 100);
    // The measured width stays the natural 24 plus the extra pixel. Centring only moves the
    // drawing.
    EXPECT_EQ(f.measured.cx, 25);
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 38 + 2 + 3);
}

TEST(HtmlTables, BordersOfTableAndCellsSwapTheirColours)
{
    DrawerFixture f;
    // The table's border is 2 wide, its first two lines light and the next two dark. Each cell's
    // border is 1 wide with the colours swapped, so it starts with dark.
    f.Render(u"<table border=2 bordercolorlight=red bordercolordark=blue><tr><td>a</td><td>b</td></tr></table>");
    const auto lines = f.surface.CallsOf(RecordingSurface::CallKind::DrawLine);
    ASSERT_EQ(lines.size(), 12u); // 4 for the table, 4 per cell
    EXPECT_EQ(lines[0].colour, MakeColour(255, 0, 0));
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_EQ(lines[2].colour, MakeColour(0, 0, 255));
    EXPECT_EQ(lines[4].colour, MakeColour(0, 0, 255)); // a cell's top-left: the dark colour
    EXPECT_EQ(lines[4].width, 1);
    EXPECT_EQ(lines[6].colour, MakeColour(255, 0, 0));
}

TEST(HtmlTables, BackgroundsFillTableAndCells)
{
    DrawerFixture f;
    // Drawn at (10, 10), the table fill comes first and the cell fill over it, so (11, 11) is the
    // cell's red.
    f.Render(u"<table bgcolor=#00ff00><tr><td bgcolor=red>a</td></tr></table>", 10, 10);
    const auto fills = f.surface.CallsOf(RecordingSurface::CallKind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].colour, MakeColour(0, 255, 0));
    EXPECT_EQ(fills[0].rect.left, 10);
    EXPECT_EQ(fills[1].colour, MakeColour(255, 0, 0));
    EXPECT_EQ(f.surface.ColourAt(11, 11), MakeColour(255, 0, 0));
    // A gradient effect paints 64 bands.
    f.Render(u"<table bgeffect=hgradient bgcolor=black bgendcolor=white><tr><td>abcdefghij</td></tr></table>");
    EXPECT_GT(f.surface.CallsOf(RecordingSurface::CallKind::FillRect).size(), 30u);
}

TEST(HtmlTables, NestedTablesAndCellAlignment)
{
    DrawerFixture f;
    // The nested table gets a second layout after the outer one, and "in" is drawn below "x" in
    // the same cell.
    f.Render(u"<table><tr><td>x<table><tr><td>in</td></tr></table></td><td valign=bottom>b</td></tr></table>");
    ASSERT_EQ(f.drawer.TableLayouts().size(), 2u);
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"x");
    EXPECT_EQ(texts[1].text, u"in");
    EXPECT_GT(texts[1].y, texts[0].y);
    // The row is 16 + 20 + 4 = 40 high; "b" is bottom-aligned: its line
    // starts at 40 - 2 - 16 = 22 and bottom-aligned text at line top +
    // line height - ascent = 22 + 16 - 13.
    EXPECT_EQ(texts[2].text, u"b");
    EXPECT_EQ(texts[2].y, 25);
    EXPECT_EQ(texts[1].y, 20);
}

TEST(HtmlTables, HostileSpansStayInsideTheGrid)
{
    DrawerFixture f;
    // Spans far beyond the grid are held in: at most 256 columns, every row as long as the column
    // list, and text still drawn.
    f.Render(u"<table><tr><td colspan=2000000000 rowspan=99999>a</td><td>b</td></tr>"
             u"<tr><td rowspan=2>c</td><td>d</td><td>e</td><td>f</td></tr><tr><td>g</td></tr></table>");
    const HtmlTableLayout& layout = f.drawer.TableLayouts()[0];
    EXPECT_LE(layout.columnWidths.size(), 256u);
    for (const auto& row : layout.cells)
        EXPECT_EQ(row.size(), layout.columnWidths.size());
    EXPECT_FALSE(f.Texts().empty());
}

namespace {

// Id 1 is a plain 20 x 10 bitmap. Id 2 is a 64 x 16 strip of four 16-pixel cells whose red rises
// by 60 per cell. Id 3 is a 16 x 16 icon that the tests find green. Id 4 is a 3 x 3 bitmap in the
// colour later named as its mask.
HtmlResourceRegistry ImageRegistry()
{
    HtmlResourceRegistry registry;
    registry.RegisterBitmap(1, PixelImage(20, 10, 0x00336699));
    PixelImage strip(64, 16);
    for (int cell = 0; cell < 4; ++cell)
        strip.Paste(PixelImage(16, 16, MakePixel(cell * 60, 0, 0)), cell * 16, 0);
    registry.RegisterBitmap(2, strip);
    registry.RegisterIcon(3, IconImage::FromPicture(PixelImage(16, 16, 0xFF00FF00)));
    registry.RegisterBitmap(4, PixelImage(3, 3, 0x00ABCDEF));
    return registry;
}

} // namespace

TEST(HtmlImages, BitmapSizesPercentPixelsAndShadowSpace)
{
    const HtmlResourceRegistry registry = ImageRegistry();
    DrawerFixture f;
    f.drawer.SetResourceRegistry(&registry);
    // A bitmap alone takes its width of 20 plus the extra pixel.
    EXPECT_EQ(f.Render(u"<bmp idres=1>").cx, 21);
    // width=200% doubles that to 40.
    EXPECT_EQ(f.Render(u"<bmp idres=1 width=200% height=5>").cx, 41);
    EXPECT_EQ(f.drawer.Lines()[0].height, 5); // an image alone sets the line's height
    // The shadow letter adds the shadow offset (4) in each direction.
    const DrawSize shadowed = f.Render(u"<bmp idres=1 width=30 height=30 style=s>");
    EXPECT_EQ(shadowed, (DrawSize{35, 35}));
    // Not registered, a file, a handle or a library: nothing, no space.
    EXPECT_EQ(f.Render(u"a<bmp idres=9><bmp file=\"/etc/passwd\"><bmp handle=1234><bmp iddll=1 srcdll=x.dll>b").cx,
              2 * kChar + 1);
}

TEST(HtmlImages, BitmapIsDrawnWithItsMaskColour)
{
    const HtmlResourceRegistry registry = ImageRegistry();
    DrawerFixture f;
    f.drawer.SetResourceRegistry(&registry);
    // The first copy names its own colour as the mask, so its pixels stay white. The second copy,
    // unmasked, covers x = 3 to 5 and paints that colour somewhere at x = 4.
    f.Render(u"<bmp idres=4 mask=#abcdef><bmp idres=4>", 0, 0);
    EXPECT_EQ(f.surface.ColourAt(1, kLine - 13 + 1 - 3 + 1), kWhite);   // masked out
    EXPECT_EQ(f.surface.ColourAt(4, 1 + kLine - 13 - 3 + 10), kWhite);
    bool found = false;
    for (int y = 0; y < 20; ++y)
        found |= f.surface.ColourAt(4, y) == PixelToColour(0x00ABCDEF);
    EXPECT_TRUE(found);
}

TEST(HtmlImages, StripCellsAndAnimation)
{
    const HtmlResourceRegistry registry = ImageRegistry();
    DrawerFixture f;
    f.drawer.SetResourceRegistry(&registry);
    // Index 3 is the last of the four 16-pixel cells: 16 plus the extra pixel.
    EXPECT_EQ(f.Render(u"<ilst idres=2 cx=16 index=3>").cx, 17);
    EXPECT_EQ(f.Render(u"a<ilst idres=2 cx=16 index=4>").cx, kChar + 1); // past the cells: no space
    EXPECT_EQ(f.Render(u"a<ilst idres=2 cx=0 cy=0 index=1>").cx, kChar + 16 + 1); // cells of the shorter side
    // A negative cell width takes no space.
    EXPECT_EQ(f.Render(u"a<ilst idres=2 cx=-5 cy=0 index=0>").cx, kChar + 1);

    f.Render(u"<ilst idres=2 cx=16 index=3 speed=5>");
    ASSERT_EQ(f.drawer.Animations().size(), 1u);
    EXPECT_EQ(f.drawer.Animations()[0].frameCount, 4);
    std::vector<int> frames;
    // AdvanceAnimations returns true only on ticks that change a frame, so frames collects one
    // entry per change.
    for (int tick = 0; tick < 10; ++tick) {
        const bool changed = f.drawer.AdvanceAnimations();
        if (changed)
            frames.push_back(f.drawer.Animations()[0].currentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1})); // every fifth tick, wrapping from 3 to 0
    // The next drawing shows the current frame: cell 1 is red 60.
    f.surface.ClearCalls();
    DrawSize drawn;
    f.drawer.DrawHtml(drawn, {0, 0, f.measured.cx, f.measured.cy});
    bool found = false;
    for (int y = 0; y < 20; ++y)
        found |= f.surface.ColourAt(5, y) == MakeColour(60, 0, 0);
    EXPECT_TRUE(found);
    // A drawer that has rendered nothing has no animations and reports no change.
    CPPHtmlDrawer empty;
    EXPECT_FALSE(empty.AdvanceAnimations());
}

TEST(HtmlImages, IconsTakeTheSystemIconSizeOrTheirOwn)
{
    const HtmlResourceRegistry registry = ImageRegistry();
    HtmlEnvironment environment;
    environment.systemIconSize = {24, 24};
    DrawerFixture f(environment);
    f.drawer.SetResourceRegistry(&registry);
    // The icon takes the environment's 24 x 24 size, 50% of which is 12, while an explicit 16
    // keeps 16. Each width gets the extra pixel.
    EXPECT_EQ(f.Render(u"<icon idres=3>").cx, 25);
    EXPECT_EQ(f.Render(u"<icon idres=3 width=50% height=50%>").cx, 13);
    EXPECT_EQ(f.Render(u"<icon idres=3 width=16 height=16>").cx, 17);
    bool green = false;
    for (int y = 0; y < 20; ++y)
        green |= f.surface.ColourAt(3, y) == MakeColour(0, 255, 0);
    EXPECT_TRUE(green);
}

TEST(HtmlImages, TableBackgroundImagesAreTiledFromTheRegistryOnly)
{
    const HtmlResourceRegistry registry = ImageRegistry();
    DrawerFixture f;
    f.drawer.SetResourceRegistry(&registry);
    // An idres: background is tiled with one WritePixels call and shows the bitmap's colour inside
    // the table. A file: background draws nothing.
    f.Render(u"<table background=\"idres:4\"><tr><td>abc</td></tr></table>");
    EXPECT_EQ(f.surface.CallsOf(RecordingSurface::CallKind::WritePixels).size(), 1u);
    EXPECT_EQ(f.surface.ColourAt(4, 4), PixelToColour(0x00ABCDEF));
    f.Render(u"<table background=\"file:/etc/hosts\"><tr><td>abc</td></tr></table>");
    EXPECT_TRUE(f.surface.CallsOf(RecordingSurface::CallKind::WritePixels).empty());
}
