#pragma once

// CPPHtmlDrawer: lays out and paints the small HTML dialect of the rich
// tooltips. A measuring pass (PrepareOutput) records line geometry, table
// layouts and animations; drawing passes (DrawHtml in drawing mode) replay
// them on the same surface resolution. Links yield hot areas that hover and
// click handling look up.
//
// Markup is outside input: unknown tags, bad attributes and values that do
// not parse change nothing; spans, counts and sizes are clamped; a drawing
// pass that runs out of recorded lines or tables stops drawing. Images come
// only from the resource registry; links open only when they are http or
// https, through the environment. Nothing is reported.

#include "support/draw/DrawManager.h"
#include "support/draw/DrawSurface.h"
#include "support/html/HtmlEnvironment.h"
#include "support/html/HtmlMarkupText.h"
#include "support/html/HtmlRecords.h"
#include "support/html/HtmlResourceRegistry.h"
#include "support/html/HtmlStyle.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPPHtmlDrawer {
public:
    static constexpr int kModeDrawing = 0;
    static constexpr int kModeMeasuring = 1;
    static constexpr int kNoHoveredLink = -2;

    explicit CPPHtmlDrawer(HtmlEnvironment environment = {});
    virtual ~CPPHtmlDrawer() = default;

    // The measuring pass over a new tip text (null = empty).
    void PrepareOutput(DrawSurface& surface, const std::u16string* text, DrawSize& size);
    // One pass in the current mode over the prepared text, into rect.
    void DrawHtml(DrawSize& size, const DrawRect& rect);

    void SetSurface(DrawSurface* surface) { m_surface = surface; }
    void SetMode(int mode) { m_mode = mode; }
    void SetMaxWidth(int width) { m_maxWidth = std::max(width, 0); }
    int MaxWidth() const { return m_maxWidth; }
    void SetTabWidth(int width) { m_tabWidth = width; }
    void SetResourceRegistry(const HtmlResourceRegistry* registry) { m_registry = registry; }

    int FindHotArea(DrawPoint point) const;
    // True when the point is over a link with text: the hand cursor is due.
    bool OnSetCursor(DrawPoint point);
    void ExecuteLink(DrawPoint point, uint32_t value);
    bool AdvanceAnimations();
    std::u16string LoadResourceString(int id) const;
    std::u16string LoadResourceTip(int id) const;

    // Styles.
    void SetDefaultStyle(HtmlStyle& style) const;
    void SetCssStyles(const std::u16string* text);
    std::optional<std::u16string> GetCssStyle(std::u16string_view selector) const;
    void ApplyStyleText(std::u16string_view declarations, HtmlStyle& style);
    int GetLengthUnit(int defaultValue, std::u16string_view value, bool asFontSize);
    Colour GetStyleColor(Colour defaultValue, std::u16string_view value) const;

    // What the passes left, for the owner and for tests.
    const std::u16string& PreparedText() const { return m_text; }
    const std::vector<HtmlLine>& Lines() const { return m_lines; }
    const std::vector<HtmlHotArea>& HotAreas() const { return m_hotAreas; }
    const std::vector<HtmlTableLayout>& TableLayouts() const { return m_tables; }
    const std::vector<HtmlAnimation>& Animations() const { return m_animations; }
    const HtmlStyle& CurrentStyle() const { return m_style; }
    int HoveredLink() const { return m_hoveredLink; }

private:
    struct TagEntry {
        int kind;
        std::u16string styleName;
    };
    // The state of one flow segment being laid out.
    struct Flow {
        DrawRect rect;
        int available = 0;
        int x = 0;
        int y = 0;
        int lineStart = 0;  // x where the current line began
        int alignShift = 0; // how far alignment moved the line while drawing
        // Pixels the drawing pass advanced beyond the measuring pass on this
        // line (justification, rules), left out where lines are broken.
        int justified = 0;
        int outWidth = 0;
        std::size_t firstLine = 0;
        bool noRecord = false; // drawing a line the measuring pass did not record
        bool stopped = false;
    };

    // Passes and flow (HtmlDrawer.cpp).
    DrawSize DrawPieces(std::u16string_view text, DrawRect rect);
    DrawSize DrawHtmlString(std::u16string_view text, const DrawRect& rect);
    void StartLine(Flow& flow);
    void EndLine(Flow& flow, int count);
    void PlaceTextRun(Flow& flow, std::u16string run);
    void PlaceTag(Flow& flow, std::u16string_view tagText);
    void OpenStyleTag(const TagEntry& tag, std::u16string_view attributes);
    void CloseStyleTag(const TagEntry& tag);
    void PlaceRule(Flow& flow, std::u16string_view attributes);
    void PlaceBreak(Flow& flow, std::u16string_view attributes);
    void PlaceTab(Flow& flow, std::u16string_view attributes);
    void PlaceString(Flow& flow, std::u16string_view attributes);
    void ApplyFontAttributes(std::u16string_view attributes);
    void OpenLink(std::u16string_view attributes);
    int PlaceVertically(int lineTop, int pieceHeight);
    int SpaceLeft(const Flow& flow) const;
    bool LineHasContent(const Flow& flow) const { return flow.x > flow.lineStart; }
    std::pair<std::u16string, std::u16string> BreakRun(const std::u16string& run, int room, bool lineHasContent);
    void DrawPiece(Flow& flow, std::u16string piece, int y, int width);
    void AddHotArea(const DrawRect& rect);
    void SelectStyleFont();
    void ApplyCssEntry(std::u16string_view selector);
    HtmlLine* CurrentLine();

    // Text measuring and justification.
    // justified: with the extra pixels of the justification in force.
    DrawSize MeasureText(std::u16string_view text, bool justified);
    void SetTextJustification(int extra, int breaks);
    int JustificationFor(int blankIndex) const;

    // Tables (HtmlDrawerTables.cpp).
    DrawSize DrawHtmlTable(std::u16string_view table, const DrawRect& rect);
    // The layout is addressed by index: measuring nested tables grows the
    // vector of layouts.
    void DrawTableRow(std::u16string_view rowText, int row, std::size_t tableIndex, const DrawRect& content,
                      int padding);
    // Measures into cell (rect null) or draws into rect.
    DrawSize DrawTableCell(std::u16string_view cellText, HtmlTableCell* cell, const DrawRect* rect);
    void ApplyTableAttributes(std::u16string_view attributes, bool isTable);
    void PaintTableBackground(const DrawRect& rect);

    // Images (HtmlDrawerImages.cpp).
    void PlaceImage(Flow& flow, int kind, std::u16string_view attributes);
    HtmlImageParams ReadImageParams(std::u16string_view attributes);
    uint32_t ImageEffects(std::u16string_view letters) const;

    // Styles (HtmlDrawerStyles.cpp).
    void ApplyProperty(std::u16string_view property, std::u16string_view value, HtmlStyle& style);
    void FillColourNames();

    HtmlEnvironment m_env;
    const HtmlResourceRegistry* m_registry = nullptr;
    DrawSurface* m_surface = nullptr;
    CPPDrawManager m_drawManager;

    std::vector<HtmlTableLayout> m_tables;
    HtmlStyle m_style;
    std::vector<HtmlStyle> m_styleStack;
    int m_mode = kModeDrawing;
    int m_tabWidth = 32;
    int m_maxWidth = 0;
    std::size_t m_lineIndex = 0;
    int m_tableNumber = -1;
    int m_linkNumber = -1;
    int m_animationIndex = -1;
    int m_hoveredLink = kNoHoveredLink;
    bool m_lineBreaks = true;
    bool m_outOfRecords = false;

    // Image shadows: soft, offset 4 x 4, depth 7 x 7, darkness 50 percent.
    int m_shadowKind = 1;
    int m_shadowOffsetX = 4;
    int m_shadowOffsetY = 4;
    int m_shadowDepthX = 7;
    int m_shadowDepthY = 7;
    int m_shadowDarkness = 50;
    Colour m_shadowColour = 0x808080;

    HtmlLine m_line;
    TextMetrics m_metrics;
    int m_justifyExtra = 0;
    int m_justifyBreaks = 0;
    int m_justifyUsed = 0;

    std::u16string m_text;
    std::u16string m_cssText;
    std::vector<HtmlLine> m_lines;
    std::vector<HtmlHotArea> m_hotAreas;
    std::vector<HtmlAnimation> m_animations;
    std::map<std::u16string, Colour> m_colourNames;
    std::map<std::u16string, std::u16string> m_styleSheet;
    std::map<std::u16string, std::u16string> m_entities;
    std::map<std::u16string, TagEntry> m_tags;
};
