/*
 * Implements DrawSurface over a wxDC: fills, lines and pixel copies go straight to the DC, while
 * text is measured and drawn through Pango on the DC's cairo context when LUMIVARET_PANGO_TEXT is
 * defined and the DC has one, and through the DC's own text calls otherwise. SelectFont drops
 * every font-dependent cache (metrics, extents, font key, the layout's font) only when the request
 * changes; GetTextMetrics, GetTextExtent and ShapedRun refill them on demand. Measuring and
 * drawing share ShapedRun, so a text measured first is drawn from the run kept then. The
 * destructor releases the one layout the surface owns.
 */
#include "support/wx/WxDcSurface.h"

#include "support/wx/WxImageAdapters.h"

#include "support/text/Utf8Codec.h"

#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#if defined(LUMIVARET_PANGO_TEXT)
#include "support/wx/PangoTextRuns.h"

#include <pango/pangocairo.h>
#endif

WxDcSurface::~WxDcSurface()
{
#if defined(LUMIVARET_PANGO_TEXT)
    // The layout is made on demand by DrawTextWithPango and held by this surface alone; its
    // reference is dropped here.
    if (m_layout)
        g_object_unref(static_cast<PangoLayout*>(m_layout));
#endif
}

PixelImage WxDcSurface::ReadPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    wxBitmap copy(width, height, 24);
    {
        // Scoped so the memory DC lets go of the bitmap before ConvertToImage reads it; what the
        // blit does not reach stays black from Clear.
        wxMemoryDC memory(copy);
        memory.SetBackground(*wxBLACK_BRUSH);
        memory.Clear();
        memory.Blit(0, 0, width, height, &m_dc, x, y);
    }
    return FromWxImage(copy.ConvertToImage()).SubImage(0, 0, width, height);
}

void WxDcSurface::WritePixels(int x, int y, const PixelImage& image)
{
    if (image.Empty())
        return;
    // withAlpha false: the pixels' alpha bytes are ignored and the picture is drawn opaque, with
    // no mask.
    m_dc.DrawBitmap(wxBitmap(ToWxImage(image, false)), x, y, false);
}

void WxDcSurface::FillRect(const DrawRect& rect, Colour colour)
{
    // Empty or inverted rectangles draw nothing; left 10 and right 10 gives width 0.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // A transparent pen keeps the outline from adding its own colour, so exactly Width by Height
    // pixels are filled.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToWxColour(colour)));
    m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void WxDcSurface::DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style)
{
    // A width of 0 or less still draws a 1-pixel line.
    wxPen pen(ToWxColour(colour), std::max(width, 1));
    // Static, so the dash array stays valid for as long as the pen may use it.
    static const wxDash dashDotDot[] = {6, 2, 1, 2, 1, 2};
    switch (style) {
    case LineStyle::Dash:
        pen.SetStyle(wxPENSTYLE_SHORT_DASH);
        break;
    case LineStyle::Dot:
        pen.SetStyle(wxPENSTYLE_DOT);
        break;
    case LineStyle::DashDot:
        pen.SetStyle(wxPENSTYLE_DOT_DASH);
        break;
    case LineStyle::DashDotDot:
        pen.SetStyle(wxPENSTYLE_USER_DASH);
        pen.SetDashes(6, dashDotDot);
        break;
    case LineStyle::Solid:
        break;
    }
    // Butt caps make the line stop at its end points rather than run past them by half the width.
    pen.SetCap(wxCAP_BUTT);
    m_dc.SetPen(pen);
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void WxDcSurface::SelectFont(const FontRequest& font)
{
    // Repeated selection of the same font keeps every cache, which is what makes it cheap.
    if (m_fontRequest == font)
        return;
    m_fontRequest = font;
    m_metrics.reset();
    m_extents.clear();
    m_extentUnits = 0;
    m_font = wxFont(wxFontInfo(font.pointSize).FaceName(ToWxString(font.face)).Bold(font.bold));
    // When the face cannot be made, the same size and weight in the default face is used.
    if (!m_font.IsOk())
        m_font = wxFont(wxFontInfo(font.pointSize).Bold(font.bold));
    m_dc.SetFont(m_font);
    // The kept layout must take the new description before its next use.
    m_layoutFontSet = false;
    m_fontKey.clear();
}

TextMetrics WxDcSurface::GetTextMetrics()
{
    if (!m_metrics) {
        const wxFontMetrics metrics = m_dc.GetFontMetrics();
        m_metrics = TextMetrics{metrics.height, metrics.ascent, metrics.descent};
    }
    return *m_metrics;
}

DrawSize WxDcSurface::GetTextExtent(std::u16string_view text)
{
    // Empty text costs no measurement and no entry: width 0, height of a line.
    if (text.empty())
        return {0, GetTextMetrics().height};
    // Breaking a long word measures many long beginnings of it: the code
    // units kept are bounded as well as the count.
    constexpr std::size_t kLargestCachedExtents = 4096;
    // 2^19 = 524288 code units across all kept texts.
    constexpr std::size_t kLargestCachedUnits = std::size_t(1) << 19;
    const std::u16string key(text);
    if (const auto found = m_extents.find(key); found != m_extents.end())
        return found->second;
    DrawSize size;
    // The Pango run's size when there is one, else the toolkit's measurement.
    if (!ShapedTextSize(text, size)) {
        const wxSize measured = m_dc.GetTextExtent(ToWxString(text));
        size = {measured.x, measured.y};
    }
    // A text bigger than the whole unit budget is measured but never kept.
    if (key.size() > kLargestCachedUnits)
        return size;
    // Either bound clears everything: with 4096 entries kept, the next new text empties the map
    // and becomes its first entry.
    if (m_extents.size() >= kLargestCachedExtents || m_extentUnits + key.size() > kLargestCachedUnits) {
        m_extents.clear();
        m_extentUnits = 0;
    }
    m_extentUnits += key.size();
    return m_extents.emplace(key, size).first->second;
}

#if defined(LUMIVARET_PANGO_TEXT)
namespace {

void SetCairoColour(cairo_t* cairo, Colour colour)
{
    // Byte channels scaled to cairo's 0 to 1 range, e.g. 255 gives 1.0 and 128 about 0.502.
    const wxColour rgb = ToWxColour(colour);
    cairo_set_source_rgb(cairo, rgb.Red() / 255.0, rgb.Green() / 255.0, rgb.Blue() / 255.0);
}

cairo_t* CairoOf(wxDC& dc)
{
    // No graphics context gives null, and callers then fall back to the toolkit.
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    return graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
}

} // namespace
#endif

std::shared_ptr<const ShapedTextRun> WxDcSurface::ShapedRun(std::u16string_view text)
{
#if defined(LUMIVARET_PANGO_TEXT)
    cairo_t* cairo = CairoOf(m_dc);
    const wxNativeFontInfo* fontInfo = m_font.IsOk() ? m_font.GetNativeFontInfo() : nullptr;
    if (!cairo || !fontInfo || !fontInfo->description)
        return nullptr;
    // Computed once per font and cleared by SelectFont; together with the text it keys the shared
    // runs.
    if (m_fontKey.empty()) {
        char* name = pango_font_description_to_string(fontInfo->description);
        m_fontKey = name;
        g_free(name);
    }
    return PangoTextRuns::ForThisThread().Shape(cairo, fontInfo->description, m_fontKey, text);
#else
    (void)text;
    return nullptr;
#endif
}

void WxDcSurface::ForgetShapedText()
{
#if defined(LUMIVARET_PANGO_TEXT)
    // Clears the runs of every surface on the calling thread, not just one.
    PangoTextRuns::ForThisThread().Clear();
#endif
}

bool WxDcSurface::ShapedTextSize(std::u16string_view text, DrawSize& size)
{
#if defined(LUMIVARET_PANGO_TEXT)
    // Measuring shapes and keeps the run, so drawing the same text later reuses it.
    const auto run = ShapedRun(text);
    if (!run)
        return false;
    size = {run->width, run->height};
    return true;
#else
    (void)text;
    (void)size;
    return false;
#endif
}

bool WxDcSurface::DrawTextWithPango(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background)
{
#if defined(LUMIVARET_PANGO_TEXT)
    cairo_t* cairo = CairoOf(m_dc);
    const wxNativeFontInfo* fontInfo = m_font.IsOk() ? m_font.GetNativeFontInfo() : nullptr;
    if (!cairo || !fontInfo || !fontInfo->description)
        return false;
    if (const auto run = ShapedRun(text)) {
        // Save and restore keep the source colour and path from leaking into the DC's later
        // drawing.
        cairo_save(cairo);
        if (background) {
            SetCairoColour(cairo, *background);
            cairo_rectangle(cairo, at.x, at.y, run->width, run->height);
            cairo_fill(cairo);
        }
        SetCairoColour(cairo, colour);
        PangoTextRuns::Draw(cairo, *run, at.x, at.y);
        cairo_restore(cairo);
        return true;
    }
    // What a plain run cannot show (right-to-left parts, control
    // characters) goes through a full layout.
    if (!m_layout || m_layoutContext != cairo) {
        if (m_layout)
            g_object_unref(static_cast<PangoLayout*>(m_layout));
        m_layout = pango_cairo_create_layout(cairo);
        m_layoutContext = cairo;
        m_layoutFontSet = false;
    }
    auto* layout = static_cast<PangoLayout*>(m_layout);
    if (!m_layoutFontSet) {
        pango_layout_set_font_description(layout, fontInfo->description);
        m_layoutFontSet = true;
    }
    const std::string utf8 = support::ToUtf8(text);
    cairo_save(cairo);
    // Brings the layout up to the context's current transform and font options before text is set
    // and measured.
    pango_cairo_update_layout(cairo, layout);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    if (background) {
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        SetCairoColour(cairo, *background);
        cairo_rectangle(cairo, at.x, at.y, width, height);
        cairo_fill(cairo);
    }
    SetCairoColour(cairo, colour);
    // Pango draws the layout with its top-left corner at the current point.
    cairo_move_to(cairo, at.x, at.y);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    return true;
#else
    (void)at;
    (void)text;
    (void)colour;
    (void)background;
    return false;
#endif
}

void WxDcSurface::DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background)
{
    // The Pango path sets its own colours; only the toolkit path below changes the DC's text
    // state.
    if (DrawTextWithPango(at, text, colour, background))
        return;
    m_dc.SetTextForeground(ToWxColour(colour));
    if (background) {
        // Solid mode makes DrawText paint the text background colour behind the glyphs.
        m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        m_dc.SetTextBackground(ToWxColour(*background));
    } else {
        m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
    m_dc.DrawText(ToWxString(text), at.x, at.y);
}

int WxDcSurface::LogPixelsY()
{
    const int ppi = m_dc.GetPPI().y;
    // A DC reporting no resolution (0 or less) counts as 96 pixels per inch.
    return ppi > 0 ? ppi : 96;
}
