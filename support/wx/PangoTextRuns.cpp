#if defined(LUMIVARET_PANGO_TEXT)

#include "support/wx/PangoTextRuns.h"

#include "support/text/Utf8Codec.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace {

// What is kept before the store is emptied: far more than the distinct runs
// of a few large tips, a few tens of megabytes at most. The text bytes are
// counted too: breaking a long word measures many long beginnings of it.
constexpr std::size_t kLargestRunCount = 8192;
constexpr std::size_t kLargestKeptBytes = std::size_t(1) << 20;

// Characters a one-line layout does not simply shape: tabs go to tab stops,
// line and paragraph separators start new lines.
bool NeedsFullLayout(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t unit) {
        return unit < 0x20 || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
    });
}

// Pango units to whole pixels, as the toolkit's text extents round them.
int ToPixels(int units)
{
    return PANGO_PIXELS_CEIL(units);
}

} // namespace

ShapedTextRun::~ShapedTextRun()
{
    for (Item& item : items) {
        pango_glyph_string_free(item.glyphs);
        g_object_unref(item.font);
    }
}

PangoTextRuns::PangoTextRuns() = default;

PangoTextRuns::~PangoTextRuns()
{
    m_runs.clear();
    if (m_context)
        g_object_unref(m_context);
}

PangoTextRuns& PangoTextRuns::ForThisThread()
{
    // Pango's default font map, and so its contexts and fonts, belong to
    // one thread.
    static thread_local PangoTextRuns runs;
    return runs;
}

void PangoTextRuns::Clear()
{
    m_runs.clear();
    m_keptBytes = 0;
}

PangoTextRuns::CairoState PangoTextRuns::CairoState::Of(cairo_t* cairo)
{
    CairoState state;
    state.options.reset(cairo_font_options_create());
    cairo_get_font_options(cairo, state.options.get());
    state.targetOptions.reset(cairo_font_options_create());
    cairo_surface_get_font_options(cairo_get_target(cairo), state.targetOptions.get());
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    state.matrix[0] = matrix.xx;
    state.matrix[1] = matrix.yx;
    state.matrix[2] = matrix.xy;
    state.matrix[3] = matrix.yy;
    return state;
}

bool PangoTextRuns::CairoState::operator==(const CairoState& other) const
{
    return options && other.options && cairo_font_options_equal(options.get(), other.options.get()) &&
           cairo_font_options_equal(targetOptions.get(), other.targetOptions.get()) &&
           std::equal(std::begin(matrix), std::end(matrix), std::begin(other.matrix));
}

void PangoTextRuns::FollowContextOf(cairo_t* cairo)
{
    cairo_surface_t* target = cairo_get_target(cairo);
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    const bool sameFontMap = m_context && pango_context_get_font_map(m_context) == fontMap;
    if (sameFontMap && cairo == m_lastCairo && target == m_lastTarget)
        return;
    m_lastCairo = cairo;
    m_lastTarget = target;
    // Pango marks its context changed at every update, even to the same
    // state: the state is compared here, so that a tip measured on one
    // canvas and drawn on another keeps its runs.
    CairoState state = CairoState::Of(cairo);
    if (sameFontMap && state == m_state)
        return;
    if (!sameFontMap) {
        if (m_context)
            g_object_unref(m_context);
        m_context = pango_font_map_create_context(fontMap);
    }
    pango_cairo_update_context(cairo, m_context);
    m_state = std::move(state);
    Clear();
}

std::shared_ptr<const PangoTextRuns::Run> PangoTextRuns::Shape(cairo_t* cairo, const PangoFontDescription* font,
                                                               const std::string& fontKey, std::u16string_view text)
{
    if (text.empty() || NeedsFullLayout(text))
        return nullptr;
    FollowContextOf(cairo);
    std::string utf8 = support::ToUtf8(text);
    std::string key;
    key.reserve(fontKey.size() + 1 + utf8.size());
    key.append(fontKey).append(1, '\0').append(utf8);
    if (const auto found = m_runs.find(key); found != m_runs.end())
        return found->second;
    auto run = ShapeNew(font, utf8);
    if (key.size() > kLargestKeptBytes)
        return run; // shaped again when drawn
    if (m_runs.size() >= kLargestRunCount || m_keptBytes + key.size() > kLargestKeptBytes)
        Clear();
    m_keptBytes += key.size();
    return m_runs.emplace(std::move(key), std::move(run)).first->second;
}

std::shared_ptr<const PangoTextRuns::Run> PangoTextRuns::ShapeNew(const PangoFontDescription* font,
                                                                  const std::string& utf8) const
{
    const int length = static_cast<int>(utf8.size());
    // Right-to-left parts (odd embedding levels below) are left to a full
    // layout, which reorders them; without any, the paragraph runs left to
    // right whatever its first strong character.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
    GList* items = pango_itemize_with_base_dir(m_context, pango_context_get_base_dir(m_context), utf8.data(), 0,
                                               length, attributes, nullptr);
    pango_attr_list_unref(attributes);

    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(m_context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    auto run = std::make_shared<Run>();
    bool plain = items != nullptr;
    int x = 0;
    int top = 0;
    int bottom = 0;
    for (GList* node = items; node; node = node->next) {
        auto* item = static_cast<PangoItem*>(node->data);
        plain = plain && item->analysis.font && item->analysis.level % 2 == 0;
        if (plain) {
            PangoGlyphString* glyphs = pango_glyph_string_new();
            pango_shape_item(item, utf8.data(), length, nullptr, glyphs, flags);
            PangoRectangle logical;
            pango_glyph_string_extents(glyphs, item->analysis.font, nullptr, &logical);
            top = run->items.empty() ? logical.y : std::min(top, logical.y);
            bottom = run->items.empty() ? logical.y + logical.height : std::max(bottom, logical.y + logical.height);
            Run::Item shaped;
            shaped.font = static_cast<PangoFont*>(g_object_ref(item->analysis.font));
            shaped.glyphs = glyphs;
            shaped.x = x;
            ListInkedGlyphs(shaped);
            run->items.push_back(std::move(shaped));
            x += logical.width;
        }
        pango_item_free(item);
    }
    g_list_free(items);
    if (!plain)
        return nullptr;
    run->width = ToPixels(x);
    run->height = ToPixels(bottom - top);
    run->baseline = -top;
    return run;
}

void PangoTextRuns::ListInkedGlyphs(Run::Item& item)
{
    item.scaledFont = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item.font));
    if (!item.scaledFont || cairo_scaled_font_status(item.scaledFont) != CAIRO_STATUS_SUCCESS) {
        item.scaledFont = nullptr;
        item.hasMissingGlyphs = true;
        return;
    }
    // The positions Pango's cairo renderer gives the glyphs.
    int position = 0;
    for (int i = 0; i < item.glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = item.glyphs->glyphs[i];
        const int advance = glyph.geometry.width;
        const int offset = position + glyph.geometry.x_offset;
        position += advance;
        if (glyph.glyph == PANGO_GLYPH_EMPTY)
            continue;
        if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
            item.hasMissingGlyphs = true;
            continue;
        }
        PangoRectangle ink;
        pango_font_get_glyph_extents(item.font, glyph.glyph, &ink, nullptr);
        if (ink.width == 0 || ink.height == 0)
            continue;
        item.inked.push_back({glyph.glyph, static_cast<double>(offset) / PANGO_SCALE,
                              static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE});
    }
}

void PangoTextRuns::Draw(cairo_t* cairo, const Run& run, double x, double y)
{
    const double baseline = y + static_cast<double>(run.baseline) / PANGO_SCALE;
    thread_local std::vector<cairo_glyph_t> placed;
    for (const Run::Item& item : run.items) {
        const double left = x + static_cast<double>(item.x) / PANGO_SCALE;
        if (item.hasMissingGlyphs) {
            cairo_move_to(cairo, left, baseline);
            pango_cairo_show_glyph_string(cairo, item.font, item.glyphs);
            continue;
        }
        if (item.inked.empty())
            continue;
        placed.resize(item.inked.size());
        for (std::size_t i = 0; i < item.inked.size(); ++i) {
            const cairo_glyph_t& glyph = item.inked[i];
            placed[i] = {glyph.index, left + glyph.x, glyph.y == 0 ? baseline : baseline + glyph.y};
        }
        cairo_set_scaled_font(cairo, item.scaledFont);
        cairo_show_glyphs(cairo, placed.data(), static_cast<int>(placed.size()));
    }
}

#endif
