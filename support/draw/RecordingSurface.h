#pragma once

// A DrawSurface in memory: a pixel canvas that fills, lines and pixel
// writes change, and a log of every drawing call. Text is measured with a
// fixed-pitch model (every UTF-16 unit kCharWidth pixels wide, one more when
// bold) and is logged but not rasterised, except for its background cell.
// Tests read the log and the canvas; fuzz targets draw on it without a
// display.

#include "support/draw/DrawSurface.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordingSurface : public DrawSurface {
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kTextHeight = 16;
    static constexpr int kTextAscent = 13;

    enum class CallKind { ReadPixels, WritePixels, FillRect, DrawLine, SelectFont, DrawText };
    struct Call {
        CallKind kind = CallKind::FillRect;
        DrawRect rect;       // area of pixels, fills, text cells; a line's end points as left/top, right/bottom
        Colour colour = 0;   // fill, line or text colour
        int width = 0;       // line width
        LineStyle style = LineStyle::Solid;
        std::u16string text; // DrawText
        FontRequest font;    // SelectFont, and the font of a DrawText
        bool opaque = false; // DrawText with a background
        Colour background = 0;
    };

    RecordingSurface(int width, int height, uint32_t fill = 0x00FFFFFF);

    PixelImage ReadPixels(int x, int y, int width, int height) override;
    void WritePixels(int x, int y, const PixelImage& image) override;
    void FillRect(const DrawRect& rect, Colour colour) override;
    void DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style) override;
    void SelectFont(const FontRequest& font) override;
    TextMetrics GetTextMetrics() override;
    DrawSize GetTextExtent(std::u16string_view text) override;
    void DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background) override;
    int LogPixelsY() override { return m_logPixelsY; }

    void SetLogPixelsY(int value) { m_logPixelsY = value; }
    const PixelImage& Canvas() const { return m_canvas; }
    PixelImage& Canvas() { return m_canvas; }
    // The canvas pixel as a 0x00BBGGRR colour.
    Colour ColourAt(int x, int y) const { return PixelToColour(m_canvas.At(x, y)); }
    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<Call> CallsOf(CallKind kind) const;
    void ClearCalls() { m_calls.clear(); }
    const FontRequest& CurrentFont() const { return m_font; }

private:
    void PlotSquare(int x, int y, int width, Colour colour);
    // Paints the part of the rectangle (right and bottom left out) that lies
    // on the canvas.
    void FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel);

    PixelImage m_canvas;
    std::vector<Call> m_calls;
    FontRequest m_font;
    int m_logPixelsY = 96;
};
