#pragma once

// The DrawSurface of a wxDC: what the draw manager and the HTML drawer paint
// goes to the device context given at construction, which must outlive the
// surface. Pixels are read back through a memory bitmap (a blit from the
// DC), so reading works on memory DCs, the tooltips' off-screen canvas;
// on a DC that cannot be blitted from, the area reads as black.
//
// Fonts are made only when the request changes, and text extents are kept
// per font: the drawer measures the same words many times in a pass, and
// each measurement through the toolkit costs far more than a lookup.

#include "support/draw/DrawSurface.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <optional>
#include <unordered_map>

class WxDcSurface : public DrawSurface {
public:
    explicit WxDcSurface(wxDC& dc) : m_dc(dc) {}

    PixelImage ReadPixels(int x, int y, int width, int height) override;
    void WritePixels(int x, int y, const PixelImage& image) override;
    void FillRect(const DrawRect& rect, Colour colour) override;
    void DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style) override;
    void SelectFont(const FontRequest& font) override;
    TextMetrics GetTextMetrics() override;
    DrawSize GetTextExtent(std::u16string_view text) override;
    void DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background) override;
    int LogPixelsY() override;

private:
    wxDC& m_dc;
    wxFont m_font;
    std::optional<FontRequest> m_fontRequest;
    std::optional<TextMetrics> m_metrics;
    std::unordered_map<std::u16string, DrawSize> m_extents;
};
