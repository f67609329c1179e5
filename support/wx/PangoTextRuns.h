#pragma once

// Text runs shaped once by Pango and kept, so that measuring a run and
// drawing it later (on the same or another cairo context) shape it only
// once. Every run is itemized and shaped as a single-line Pango layout of
// the same text and font would be, so its width, height and glyphs are the
// layout's; drawing places the glyphs where the layout would.
//
// Only runs a plain left-to-right line shows are taken: text with
// right-to-left parts, tabs, line or paragraph breaks or other control
// characters is left to a full layout (Shape gives null for it). Runs are
// kept per thread, for what Pango takes from the cairo context last used
// (its transformation and font options) and for the default font map; when
// either changes the kept runs are dropped. The store is bounded: when full
// it is emptied.
//
// Only built where the wxDC draws through cairo (GTK 3).

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One shaped run: the items Pango made of the text (each a font and its
// glyphs), left to right.
class ShapedTextRun {
public:
    ShapedTextRun() = default;
    ~ShapedTextRun();
    ShapedTextRun(const ShapedTextRun&) = delete;
    ShapedTextRun& operator=(const ShapedTextRun&) = delete;

    struct Item {
        PangoFont* font = nullptr;
        PangoGlyphString* glyphs = nullptr;
        int x = 0; // Pango units from the run's left edge
        // The glyphs that leave ink, ready for cairo: positions from the
        // item's origin on the baseline. Blanks are left out.
        cairo_scaled_font_t* scaledFont = nullptr; // owned by font
        std::vector<cairo_glyph_t> inked;
        // Glyphs the font lacks: Pango draws them as boxes.
        bool hasMissingGlyphs = false;
    };
    std::vector<Item> items;
    // The logical size in pixels, as a one-line layout reports it.
    int width = 0;
    int height = 0;
    int baseline = 0; // Pango units below the run's top
};

class PangoTextRuns {
public:
    using Run = ShapedTextRun;

    PangoTextRuns();
    ~PangoTextRuns();
    PangoTextRuns(const PangoTextRuns&) = delete;
    PangoTextRuns& operator=(const PangoTextRuns&) = delete;

    // The calling thread's store.
    static PangoTextRuns& ForThisThread();

    // The run of text in the font; null when a full layout is needed.
    // fontKey names the font description uniquely (its string form).
    std::shared_ptr<const Run> Shape(cairo_t* cairo, const PangoFontDescription* font, const std::string& fontKey,
                                     std::u16string_view text);
    // Draws the glyphs with the run's top left corner at (x, y) in the
    // cairo context's current source.
    static void Draw(cairo_t* cairo, const Run& run, double x, double y);
    // Drops every kept run (the next use shapes again).
    void Clear();

private:
    void FollowContextOf(cairo_t* cairo);
    std::shared_ptr<const Run> ShapeNew(const PangoFontDescription* font, const std::string& utf8) const;
    static void ListInkedGlyphs(Run::Item& item);

    // What Pango takes from a cairo context: its font options and those of
    // its target, and its transformation without the translation.
    struct CairoState {
        std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> options{nullptr,
                                                                                      cairo_font_options_destroy};
        std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> targetOptions{
            nullptr, cairo_font_options_destroy};
        double matrix[4] = {};
        static CairoState Of(cairo_t* cairo);
        bool operator==(const CairoState& other) const;
    };

    PangoContext* m_context = nullptr;
    CairoState m_state;
    // The cairo context (and its target) the Pango context was last set up
    // for: set-up is repeated only when another one is used.
    cairo_t* m_lastCairo = nullptr;
    cairo_surface_t* m_lastTarget = nullptr;
    // Key: the font key, a NUL, the UTF-8 text. A null run is a text that
    // needs a full layout.
    std::unordered_map<std::string, std::shared_ptr<const Run>> m_runs;
    std::size_t m_keptBytes = 0; // of the keys, a measure of the glyphs kept
};
