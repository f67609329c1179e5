// The wxDC surface on a memory DC, on a private Xvfb display: fills, pixel
// round trips, line styles drawn by the draw manager, frames, text
// measuring, the monitor helper and PNG-to-bitmap conversion.

#include "support/draw/DrawManager.h"
#include "support/draw/PixelHelpers.h"
#include "support/html/HtmlDrawer.h"
#include "support/png/PngImageFile.h"
#include "support/wx/HtmlDesktopEnvironment.h"
#include "support/wx/Monitor.h"
#include "support/wx/WxDcSurface.h"
#include "support/wx/WxImageAdapters.h"

#include "shell/gui/GuiTestMain.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/init.h>

#include <cstdio>

namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : m_bitmap(width, height, 24), m_dc(m_bitmap), m_surface(m_dc)
    {
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
    }
    WxDcSurface& surface() { return m_surface; }
    PixelImage Pixels() { return m_surface.ReadPixels(0, 0, m_bitmap.GetWidth(), m_bitmap.GetHeight()); }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    WxDcSurface m_surface;
};

// Pixels of one row that are clearly not white.
int InkedInRow(const PixelImage& image, int y, int from, int to)
{
    int inked = 0;
    for (int x = from; x < to; ++x)
        inked += (image.At(x, y) & 0xFFFFFF) != 0xFFFFFF && ((image.At(x, y) >> 16) & 0xFF) > 128 &&
                 (image.At(x, y) & 0xFF) < 128;
    return inked;
}

} // namespace

// GTK needs an application object before it opens the display.
class SurfaceTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(SurfaceTestApp);

TEST(WxDcSurface, FillsAndPixelRoundTrip)
{
    MemoryCanvas canvas(20, 20);
    canvas.surface().FillRect({2, 3, 6, 8}, kRed);
    const PixelImage pixels = canvas.Pixels();
    EXPECT_EQ(pixels.At(2, 3) & 0xFFFFFF, ColourToPixel(kRed));
    EXPECT_EQ(pixels.At(5, 7) & 0xFFFFFF, ColourToPixel(kRed));
    EXPECT_EQ(pixels.At(6, 7) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels.At(5, 8) & 0xFFFFFF, 0xFFFFFFu);

    PixelImage written(3, 2);
    for (int i = 0; i < 6; ++i)
        written.Pixels()[i] = MakePixel(i * 40, 255 - i * 40, i);
    canvas.surface().WritePixels(10, 10, written);
    EXPECT_EQ(canvas.surface().ReadPixels(10, 10, 3, 2), written);
}

TEST(WxDcSurface, DrawManagerBlendsOnTheMemoryDc)
{
    MemoryCanvas canvas(10, 10);
    canvas.surface().FillRect({0, 0, 10, 10}, MakeColour(0, 0, 0));
    PixelImage picture(4, 4, 0xFF000000 | ColourToPixel(kRed));
    picture.Set(0, 0, 0); // transparent pixel
    CPPDrawManager manager;
    manager.PaintBitmap(canvas.surface(), 2, 2, 4, 4, &picture, {});
    const PixelImage pixels = canvas.Pixels();
    EXPECT_EQ(pixels.At(2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels.At(3, 3) & 0xFFFFFF, ColourToPixel(kRed));
}

TEST(WxDcSurface, LineStylesInkLessThanSolid)
{
    CPPDrawManager manager;
    int inked[7] = {};
    for (int style : {kPenSolid, kPenDashed, kPenDotted, kPenDashDot, kPenDashDotDot}) {
        MemoryCanvas canvas(80, 10);
        manager.PaintLine(canvas.surface(), 0, 5, 80, 5, 1, kRed, style);
        inked[style] = InkedInRow(canvas.Pixels(), 5, 0, 80);
    }
    EXPECT_GE(inked[kPenSolid], 78);
    for (int style : {kPenDashed, kPenDotted, kPenDashDot, kPenDashDotDot}) {
        EXPECT_GT(inked[style], 10) << style;
        EXPECT_LT(inked[style], inked[kPenSolid] - 10) << style;
    }
}

TEST(WxDcSurface, DoubleLinesAndFrames)
{
    CPPDrawManager manager;
    MemoryCanvas lines(40, 20);
    manager.PaintLine(lines.surface(), 0, 5, 40, 5, 1, kRed, kPenDouble);
    PixelImage pixels = lines.Pixels();
    EXPECT_GE(InkedInRow(pixels, 5, 0, 40), 38);
    EXPECT_GE(InkedInRow(pixels, 7, 0, 40), 38);
    EXPECT_EQ(InkedInRow(pixels, 6, 0, 40), 0);

    MemoryCanvas frame(30, 30);
    manager.PaintFrame(frame.surface(), 5, 5, 25, 25, kRed, kRed, kPenSolid, 1);
    pixels = frame.Pixels();
    EXPECT_GE(InkedInRow(pixels, 5, 5, 25), 19);
    EXPECT_GE(InkedInRow(pixels, 25, 5, 25), 19);
    EXPECT_EQ(InkedInRow(pixels, 15, 7, 23), 0);
}

TEST(WxDcSurface, TextIsMeasuredInTheSelectedFont)
{
    MemoryCanvas canvas(200, 40);
    canvas.surface().SelectFont({u"DejaVu Sans", 10, false});
    const DrawSize narrow = canvas.surface().GetTextExtent(u"iii");
    const DrawSize wide = canvas.surface().GetTextExtent(u"WWW");
    EXPECT_GT(wide.cx, narrow.cx);
    const TextMetrics metrics = canvas.surface().GetTextMetrics();
    EXPECT_GT(metrics.ascent, 0);
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    const Colour yellow = MakeColour(255, 255, 0);
    canvas.surface().DrawText({0, 0}, u"中文", kRed, &yellow);
    EXPECT_EQ(canvas.Pixels().At(0, 0) & 0xFFFFFF, ColourToPixel(yellow)); // opaque cell
}

namespace {

// Texts of the kinds tips show, and of the kinds a one-line run cannot
// simply shape (tabs, line breaks, right-to-left parts, a character no font
// has).
const std::u16string kTexts[] = {
    u"iii",
    u"WWW",
    u"the value of parameter a & its <range>",
    u"  leading and trailing blanks  ",
    u"中文说明：返回字符串",
    u"mixed 中文 and Latin — dash",
    u"office affluent fjord",
    u"e\u0301te\u0301 combining q\u0301 x\u0323\u0301 \u0627\u064E",
    u"tab\tinside",
    u"two\nlines",
    u"hebrew עברית mixed",
    u"עברית first, then Latin",
    u"private \uE000 use",
};

// The fonts of a tip: the editor font, bold, another face and size.
const FontRequest kFonts[] = {
    {u"DejaVu Sans Mono", 10, false},
    {u"DejaVu Sans Mono", 10, true},
    {u"DejaVu Serif", 13, false},
};

wxFont ToolkitFont(const FontRequest& request)
{
    return wxFont(wxFontInfo(request.pointSize).FaceName(ToWxString(request.face)).Bold(request.bold));
}

// The text drawn by the toolkit itself on a white memory canvas.
PixelImage ToolkitDrawing(const FontRequest& font, const std::u16string& text, Colour colour, const Colour* background,
                          int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(ToolkitFont(font));
    dc.SetTextForeground(ToWxColour(colour));
    if (background) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(ToWxColour(*background));
    }
    dc.DrawText(ToWxString(text), 3, 2);
    dc.SelectObject(wxNullBitmap);
    return FromWxImage(bitmap.ConvertToImage());
}

} // namespace

// Word breaks, justification and hot areas rest on the surface measuring
// every text as the toolkit does, in each font, one font after the other.
TEST(WxDcSurface, TextExtentsAreTheToolkits)
{
    MemoryCanvas canvas(10, 10);
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC toolkit(bitmap);
    for (int round = 0; round < 2; ++round) { // the second round meets kept runs
        for (const FontRequest& font : kFonts) {
            canvas.surface().SelectFont(font);
            toolkit.SetFont(ToolkitFont(font));
            for (const std::u16string& text : kTexts) {
                const wxSize expected = toolkit.GetTextExtent(ToWxString(text));
                const DrawSize measured = canvas.surface().GetTextExtent(text);
                EXPECT_EQ(measured.cx, expected.x) << ToWxString(font.face) << " " << ToWxString(text);
                EXPECT_EQ(measured.cy, expected.y) << ToWxString(font.face) << " " << ToWxString(text);
            }
        }
    }
}

// A DC that scales its drawing shapes text for its own scale: runs kept
// from an unscaled DC must not be taken for it.
TEST(WxDcSurface, ScaledDcMeasuresForItsScale)
{
    MemoryCanvas unscaled(10, 10);
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC scaledDc(bitmap);
    scaledDc.SetUserScale(1.7, 1.7);
    WxDcSurface scaled(scaledDc);
    wxBitmap toolkitBitmap(10, 10, 24);
    wxMemoryDC toolkit(toolkitBitmap);
    toolkit.SetUserScale(1.7, 1.7);
    for (const FontRequest& font : kFonts) {
        unscaled.surface().SelectFont(font);
        scaled.SelectFont(font);
        toolkit.SetFont(ToolkitFont(font));
        for (const std::u16string& text : kTexts) {
            unscaled.surface().GetTextExtent(text);
            const wxSize expected = toolkit.GetTextExtent(ToWxString(text));
            const DrawSize measured = scaled.GetTextExtent(text);
            EXPECT_EQ(measured.cx, expected.x) << ToWxString(font.face) << " " << ToWxString(text);
            EXPECT_EQ(measured.cy, expected.y) << ToWxString(font.face) << " " << ToWxString(text);
        }
    }
}

// Text measured on one surface and drawn on another (as a tip is measured
// once and drawn on a canvas made for each painting) looks exactly as the
// toolkit draws it, with and without an opaque background.
TEST(WxDcSurface, TextIsDrawnAsTheToolkitDrawsIt)
{
    constexpr int kWidth = 420;
    constexpr int kHeight = 60;
    const Colour blue = MakeColour(0, 0, 200);
    const Colour yellow = MakeColour(255, 255, 0);
    MemoryCanvas measuring(10, 10);
    for (const FontRequest& font : kFonts) {
        measuring.surface().SelectFont(font);
        for (const std::u16string& text : kTexts)
            measuring.surface().GetTextExtent(text);
    }
    for (const FontRequest& font : kFonts) {
        for (const std::u16string& text : kTexts) {
            for (const Colour* background : {static_cast<const Colour*>(nullptr), &yellow}) {
                MemoryCanvas canvas(kWidth, kHeight);
                canvas.surface().SelectFont(font);
                canvas.surface().DrawText({3, 2}, text, blue, background);
                const PixelImage expected = ToolkitDrawing(font, text, blue, background, kWidth, kHeight);
                const PixelImage drawn = canvas.Pixels();
                int differing = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        differing += (drawn.At(x, y) & 0xFFFFFF) != (expected.At(x, y) & 0xFFFFFF);
                EXPECT_EQ(differing, 0) << ToWxString(font.face) << " " << ToWxString(text)
                                        << (background ? " opaque" : "");
            }
        }
    }
}

TEST(CMonitor, PointsOffEveryScreenStillGetTheNearestMonitor)
{
    ASSERT_GE(wxDisplay::GetCount(), 1u);
    const wxRect inside = CMonitor(wxPoint(10, 10)).GetMonitorRect();
    EXPECT_GT(inside.width, 0);
    EXPECT_EQ(CMonitor(wxPoint(-5000, -5000)).GetMonitorRect(), inside);
    EXPECT_EQ(CMonitor(wxPoint(99999, 10)).DisplayIndex(), 0);
}

TEST(WxImageAdapters, DecodedPngBecomesABitmapWithAlpha)
{
    const PngImage png = LoadPngImageFile(std::string(LUMIVARET_PNG_FIXTURES) + "/palette8-alpha.png");
    ASSERT_FALSE(png.empty());
    const wxBitmap bitmap = ToWxBitmap(png);
    ASSERT_TRUE(bitmap.IsOk());
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 10);
    EXPECT_EQ(image.GetRed(0, 0), 255);
    EXPECT_FALSE(ToWxBitmap(PngImage{}).IsOk());
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}

namespace {

// Draws markup with the desktop environment on a white memory canvas.
PixelImage DrawMarkup(const std::u16string& markup, int width, int height, DrawSize* measured = nullptr)
{
    MemoryCanvas canvas(width, height);
    CPPHtmlDrawer drawer(MakeDesktopHtmlEnvironment([] { return FontRequest{u"DejaVu Sans", 10, false}; }));
    DrawSize size;
    drawer.PrepareOutput(canvas.surface(), &markup, size);
    if (measured)
        *measured = size;
    drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
    DrawSize drawn;
    drawer.DrawHtml(drawn, {0, 0, size.cx, size.cy});
    return canvas.Pixels();
}

} // namespace

TEST(HtmlDrawerOnWx, RuleRowsBorderFramesAndOpaqueBackgrounds)
{
    // A 1-pixel red rule of 100 pixels (its white line lies one pixel lower).
    const PixelImage rule = DrawMarkup(u"<hr width=100 size=1 color=red>", 120, 40);
    int redRow = -1;
    for (int y = 0; y < 40 && redRow < 0; ++y)
        if (InkedInRow(rule, y, 0, 100) >= 98)
            redRow = y;
    ASSERT_GE(redRow, 0);
    EXPECT_EQ(redRow, 9 / 2 + 2); // the middle of a 9-pixel line, 2 lower

    // A table border of 2 around one cell: the table's left column is red.
    DrawSize size;
    const PixelImage table =
        DrawMarkup(u"<table border=2 bordercolor=red><tr><td>x</td></tr></table>", 100, 60, &size);
    EXPECT_EQ(table.At(0, size.cy / 2) & 0xFFFFFF, ColourToPixel(kRed));
    EXPECT_EQ(table.At(size.cx / 2, 0) & 0xFFFFFF, ColourToPixel(kRed));

    // An opaque background fills the text's cell.
    const PixelImage opaque = DrawMarkup(u"<font bkgnd=#0000ff>MMMM</font>", 100, 40);
    EXPECT_EQ(opaque.At(1, 1) & 0xFFFFFF, 0x0000FFu);
    const PixelImage cellFill = DrawMarkup(u"<table><tr><td bgcolor=#00ff00>MMMM</td></tr></table>", 100, 40);
    EXPECT_EQ(cellFill.At(1, 1) & 0xFFFFFF, 0x00FF00u);
}

TEST(HtmlDrawerOnWx, DesktopEnvironmentNamesSystemColours)
{
    const HtmlEnvironment environment = MakeDesktopHtmlEnvironment(nullptr);
    EXPECT_EQ(environment.systemColours.size(), 28u);
    EXPECT_TRUE(environment.systemColours.count(u"infobackground"));
    EXPECT_GT(environment.systemIconSize.cx, 0);
    EXPECT_TRUE(environment.openAddress);
}
