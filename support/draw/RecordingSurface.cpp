/*
 * Keeps a pixel canvas and a log of calls. Each pixel, fill, line, font and text call appends to
 * the log and changes the canvas through PixelImage's clipped Set and Paste. Lines are filled
 * through FillClipped, either as one rectangle for a solid level or upright line, or as pen
 * squares along a Bresenham walk that follows the dash pattern. SelectFont stores the font that
 * GetTextExtent and DrawText then use.
 */
#include "support/draw/RecordingSurface.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Whether the point with this index along a line is inked by the style.
bool Inked(LineStyle style, int index)
{
    // Patterns repeat on the point index: Dash inks 6 of each 8 points, DashDot adds a dot at 8 of
    // 12, and DashDotDot adds dots at 8 and 10 of 14.
    switch (style) {
    case LineStyle::Dash:
        return index % 8 < 6;
    case LineStyle::Dot:
        return index % 2 == 0;
    case LineStyle::DashDot:
        return index % 12 < 6 || index % 12 == 8;
    case LineStyle::DashDotDot:
        return index % 14 < 6 || index % 14 == 8 || index % 14 == 10;
    default:
        return true;
    }
}

RecordingSurface::Call NewCall(RecordingSurface::CallKind kind, DrawRect rect = {}, Colour colour = 0)
{
    RecordingSurface::Call call;
    call.kind = kind;
    call.rect = rect;
    call.colour = colour;
    return call;
}

} // namespace

RecordingSurface::RecordingSurface(int width, int height, uint32_t fill) : m_canvas(width, height, fill) {}

PixelImage RecordingSurface::ReadPixels(int x, int y, int width, int height)
{
    m_calls.push_back(NewCall(CallKind::ReadPixels, {x, y, x + width, y + height}));
    return m_canvas.SubImage(x, y, width, height);
}

void RecordingSurface::WritePixels(int x, int y, const PixelImage& image)
{
    m_calls.push_back(NewCall(CallKind::WritePixels, {x, y, x + image.Width(), y + image.Height()}));
    m_canvas.Paste(image, x, y);
}

void RecordingSurface::FillRect(const DrawRect& rect, Colour colour)
{
    m_calls.push_back(NewCall(CallKind::FillRect, rect, colour));
    const uint32_t pixel = ColourToPixel(colour);
    // The loop bounds clip to the canvas, so a huge rectangle costs only its visible part.
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, m_canvas.Height()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, m_canvas.Width()); ++x)
            m_canvas.Set(x, y, pixel);
}

void RecordingSurface::PlotSquare(int x, int y, int width, Colour colour)
{
    // A pen of width 3 covers x - 1 to x + 1; an even width such as 4 covers x - 1 to x + 2,
    // putting the extra pixel right and down.
    const int start = -(width - 1) / 2;
    FillClipped(int64_t(x) + start, int64_t(y) + start, int64_t(x) + start + width, int64_t(y) + start + width,
                ColourToPixel(colour));
}

void RecordingSurface::FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel)
{
    // Only the part on the canvas is walked: a wide pen far off the canvas
    // costs nothing.
    const int64_t width = m_canvas.Width();
    const int64_t height = m_canvas.Height();
    for (int64_t y = std::max<int64_t>(top, 0); y < std::min(bottom, height); ++y)
        for (int64_t x = std::max<int64_t>(left, 0); x < std::min(right, width); ++x)
            m_canvas.Set(static_cast<int>(x), static_cast<int>(y), pixel);
}

void RecordingSurface::DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style)
{
    Call call = NewCall(CallKind::DrawLine, {from.x, from.y, to.x, to.y}, colour);
    call.width = width;
    call.style = style;
    m_calls.push_back(call);
    const int pen = std::max(width, 1);
    // Exactly one coordinate must match. A zero-length line takes the Bresenham path, whose loop
    // does not run, so it draws nothing.
    if (style == LineStyle::Solid && (from.x == to.x) != (from.y == to.y)) {
        // A solid level or upright line is the union of its pen squares: one
        // rectangle, filled at once (a wide border would otherwise repaint
        // the same pixels once per point).
        const int start = -(pen - 1) / 2;
        // The last point is one step short of to, matching the walk: (2, 5) to (6, 5) with pen 3
        // fills x 1..6 and y 4..6.
        const int64_t lastX = from.x == to.x ? from.x : to.x - (from.x < to.x ? 1 : -1);
        const int64_t lastY = from.y == to.y ? from.y : to.y - (from.y < to.y ? 1 : -1);
        FillClipped(std::min<int64_t>(from.x, lastX) + start, std::min<int64_t>(from.y, lastY) + start,
                    std::max<int64_t>(from.x, lastX) + start + pen, std::max<int64_t>(from.y, lastY) + start + pen,
                    ColourToPixel(colour));
        return;
    }
    // Bresenham from the start, leaving out the end point.
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    int x = from.x;
    int y = from.y;
    // index counts the points visited and drives the dash pattern; the loop stops on reaching to,
    // so the end point is never plotted.
    for (int index = 0; x != to.x || y != to.y; ++index) {
        if (Inked(style, index))
            PlotSquare(x, y, pen, colour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void RecordingSurface::SelectFont(const FontRequest& font)
{
    m_font = font;
    Call call = NewCall(CallKind::SelectFont);
    call.font = font;
    m_calls.push_back(call);
}

TextMetrics RecordingSurface::GetTextMetrics()
{
    // Constant metrics: height 16, ascent 13, descent 3, whatever font is selected.
    return {kTextHeight, kTextAscent, kTextHeight - kTextAscent};
}

DrawSize RecordingSurface::GetTextExtent(std::u16string_view text)
{
    // "abc" in a bold font is 3 x 8 = 24 pixels wide.
    const int charWidth = kCharWidth + (m_font.bold ? 1 : 0);
    return {static_cast<int>(text.size()) * charWidth, kTextHeight};
}

void RecordingSurface::DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background)
{
    const DrawSize extent = GetTextExtent(text);
    Call call = NewCall(CallKind::DrawText, {at.x, at.y, at.x + extent.cx, at.y + extent.cy}, colour);
    call.text = std::u16string(text);
    call.font = m_font;
    // Only the background cell is painted; Set drops the parts off the canvas. The text itself is
    // logged, not drawn.
    if (background) {
        call.opaque = true;
        call.background = *background;
        const uint32_t pixel = ColourToPixel(*background);
        for (int y = at.y; y < at.y + extent.cy; ++y)
            for (int x = at.x; x < at.x + extent.cx; ++x)
                m_canvas.Set(x, y, pixel);
    }
    m_calls.push_back(call);
}

// Keeps the log order of the matching calls.
std::vector<RecordingSurface::Call> RecordingSurface::CallsOf(CallKind kind) const
{
    std::vector<Call> found;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(found),
                 [kind](const Call& call) { return call.kind == kind; });
    return found;
}
