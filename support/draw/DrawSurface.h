#pragma once

// The surface the draw manager and the HTML drawer paint on: a few
// primitives that a device context offers. WxDcSurface (lumivaret_support_wx)
// draws on a wxDC; RecordingSurface keeps a pixel canvas and a log of the
// calls for tests and fuzzing.
//
// Coordinates are pixels of the surface. Lines leave out their end point,
// as device-context lines do. Colours are 0x00BBGGRR; pixels read or
// written are 0xAARRGGBB. Areas outside the surface read as 0 and are not
// written. No operation reports failure: what cannot be drawn is left out.

#include "support/draw/DrawTypes.h"
#include "support/draw/PixelImage.h"

#include <string>
#include <string_view>

enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// The font the tooltip text is drawn in: the editor font of the settings.
struct FontRequest {
    std::u16string face;
    int pointSize = 10;
    bool bold = false;
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
};

class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    virtual PixelImage ReadPixels(int x, int y, int width, int height) = 0;
    virtual void WritePixels(int x, int y, const PixelImage& image) = 0;
    virtual void FillRect(const DrawRect& rect, Colour colour) = 0;
    virtual void DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style) = 0;

    virtual void SelectFont(const FontRequest& font) = 0;
    virtual TextMetrics GetTextMetrics() = 0;
    virtual DrawSize GetTextExtent(std::u16string_view text) = 0;
    // background: null draws the text alone; otherwise the text's cell is
    // filled with that colour first.
    virtual void DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background) = 0;

    // Pixels per logical inch, vertically.
    virtual int LogPixelsY() = 0;
};
