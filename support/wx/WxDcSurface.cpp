#include "support/wx/WxDcSurface.h"

#include "support/wx/WxImageAdapters.h"

#include <wx/dcmemory.h>
#include <wx/pen.h>

PixelImage WxDcSurface::ReadPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    wxBitmap copy(width, height, 24);
    {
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
    m_dc.DrawBitmap(wxBitmap(ToWxImage(image, false)), x, y, false);
}

void WxDcSurface::FillRect(const DrawRect& rect, Colour colour)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToWxColour(colour)));
    m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void WxDcSurface::DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style)
{
    wxPen pen(ToWxColour(colour), std::max(width, 1));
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
    pen.SetCap(wxCAP_BUTT);
    m_dc.SetPen(pen);
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void WxDcSurface::SelectFont(const FontRequest& font)
{
    if (m_fontRequest == font)
        return;
    m_fontRequest = font;
    m_metrics.reset();
    m_extents.clear();
    m_font = wxFont(wxFontInfo(font.pointSize).FaceName(ToWxString(font.face)).Bold(font.bold));
    if (!m_font.IsOk())
        m_font = wxFont(wxFontInfo(font.pointSize).Bold(font.bold));
    m_dc.SetFont(m_font);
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
    if (text.empty())
        return {0, GetTextMetrics().height};
    constexpr std::size_t kLargestCachedExtents = 4096;
    const std::u16string key(text);
    if (const auto found = m_extents.find(key); found != m_extents.end())
        return found->second;
    const wxSize size = m_dc.GetTextExtent(ToWxString(text));
    if (m_extents.size() >= kLargestCachedExtents)
        m_extents.clear();
    return m_extents.emplace(key, DrawSize{size.x, size.y}).first->second;
}

void WxDcSurface::DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background)
{
    m_dc.SetTextForeground(ToWxColour(colour));
    if (background) {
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
    return ppi > 0 ? ppi : 96;
}
