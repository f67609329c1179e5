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
//
// Where the DC draws through cairo (GTK 3), text goes to Pango directly:
// each run is shaped once, when it is first measured, and drawing only
// renders the kept glyphs (PangoTextRuns, shared by the thread's surfaces,
// so a tip measured on one surface and drawn on another is not shaped
// again). The widths are those the toolkit measures. Text a plain run cannot
// show goes through one layout the surface keeps. The toolkit's own text
// drawing makes a new layout per call and shapes every run twice (once more
// to measure the DC's bounding box).

#include "support/draw/DrawSurface.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class ShapedTextRun;

class WxDcSurface : public DrawSurface {
public:
    explicit WxDcSurface(wxDC& dc) : m_dc(dc) {}
    ~WxDcSurface() override;
    WxDcSurface(const WxDcSurface&) = delete;
    WxDcSurface& operator=(const WxDcSurface&) = delete;

    PixelImage ReadPixels(int x, int y, int width, int height) override;
    void WritePixels(int x, int y, const PixelImage& image) override;
    void FillRect(const DrawRect& rect, Colour colour) override;
    void DrawLine(DrawPoint from, DrawPoint to, Colour colour, int width, LineStyle style) override;
    void SelectFont(const FontRequest& font) override;
    TextMetrics GetTextMetrics() override;
    DrawSize GetTextExtent(std::u16string_view text) override;
    void DrawText(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background) override;
    int LogPixelsY() override;

    // Drops the shaped runs kept for the calling thread's surfaces: the
    // next measuring shapes again, as for a text never seen. For
    // measurements of a first showing, and to give the memory back.
    static void ForgetShapedText();

private:
    // Draws through Pango on the DC's cairo context; false when the DC has
    // none (then the toolkit draws).
    bool DrawTextWithPango(DrawPoint at, std::u16string_view text, Colour colour, const Colour* background);
    // The text shaped once in the selected font and kept for this thread's
    // surfaces (see PangoTextRuns.h); null where the DC has no cairo
    // context or the text needs a full layout.
    std::shared_ptr<const ShapedTextRun> ShapedRun(std::u16string_view text);
    bool ShapedTextSize(std::u16string_view text, DrawSize& size);

    wxDC& m_dc;
    // The kept Pango layout and the cairo context it was made for.
    void* m_layout = nullptr;
    void* m_layoutContext = nullptr;
    bool m_layoutFontSet = false;
    wxFont m_font;
    std::string m_fontKey; // the Pango description of m_font as text, made on first use
    std::optional<FontRequest> m_fontRequest;
    std::optional<TextMetrics> m_metrics;
    std::unordered_map<std::u16string, DrawSize> m_extents;
    std::size_t m_extentUnits = 0; // code units of the kept texts
};
