// CPPHtmlDrawer: tables. The measuring pass records one layout per table
// (nested ones included, in the order met); the drawing pass replays them
// by table number.

#include "support/html/HtmlDrawer.h"

#include <algorithm>
#include <numeric>

using namespace html;

namespace {

// Spans and the grid are kept small enough that no sum overflows and no
// markup can ask for a huge grid.
constexpr int kLargestSpan = 256;
// Grid limits: columns per table, cells per table, with rows cut to kLargestCellCount / columns,
// and code units of content read per cell.
constexpr int kLargestColumnCount = 256;
constexpr int64_t kLargestCellCount = 1 << 16;
constexpr int kLargestCellLength = 100000;

// The position of "<" + name outside nested tables, from position from on.
std::size_t FindTagOutsideTables(std::u16string_view text, std::u16string_view name, std::size_t from)
{
    // Finds the next tag and the next table start. When the tag comes first, or either is missing,
    // the tag's position is returned. Otherwise the search jumps past that table's end, so tags
    // inside nested tables are never matched.
    std::size_t position = from;
    for (;;) {
        const std::size_t tag = FindTag(text, name, position);
        const std::size_t table = FindTag(text, u"table", position);
        if (tag == std::u16string_view::npos || table == std::u16string_view::npos || tag < table)
            return tag;
        // A table end at or past the text's end means the nested table never closes, so no tag is
        // found.
        position = FindTableEnd(text, table);
        if (position >= text.size())
            return std::u16string_view::npos;
        position += 1;
    }
}

// Views into the caller's text; they stay valid only as long as that text does.
struct TagText {
    std::u16string_view attributes; // between the name and ">"
    std::u16string_view content;    // after ">"
};

// Splits "<name attributes>content".
TagText SplitTag(std::u16string_view text, std::size_t nameLength)
{
    // Attributes start after "<" plus the name and run to the first '>', trimmed: SplitTag(u"<td
    // width=20>x", 2) gives attributes "width=20" and content "x". Without '>' everything after
    // the name counts as attributes and the content is empty.
    const std::size_t close = text.find(u'>');
    if (close == std::u16string_view::npos)
        return {text.substr(std::min(nameLength + 1, text.size())), {}};
    const std::size_t start = std::min(nameLength + 1, close);
    return {TrimBlanks(text.substr(start, close - start)), text.substr(close + 1)};
}

// The pieces of text that begin with "<" + name and end where endName (or
// the text) begins, outside nested tables.
std::vector<std::u16string_view> SplitParts(std::u16string_view text, std::u16string_view name,
                                            std::u16string_view endName)
{
    // Each part runs from its start tag to the next end tag, or to the text's end when there is
    // none.
    std::vector<std::u16string_view> parts;
    std::size_t position = 0;
    for (;;) {
        const std::size_t start = FindTagOutsideTables(text, name, position);
        if (start == std::u16string_view::npos)
            break;
        std::size_t end = FindTagOutsideTables(text, endName, start + 1);
        if (end == std::u16string_view::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        // Always moves past the part's start, so the loop advances even when the end tag is found
        // at the same place.
        position = std::max(end, start + 1);
    }
    return parts;
}

// The last matching attribute wins, and the result is clamped to 1..kLargestSpan: "0" gives 1 and
// "500" gives 256.
int SpanOf(std::u16string_view attributes, std::u16string_view name, CPPHtmlDrawer& drawer)
{
    int span = 1;
    for (const auto& [attribute, value] : ParseAttributes(attributes))
        if (attribute == name)
            span = drawer.GetLengthUnit(1, value, false);
    return std::clamp(span, 1, kLargestSpan);
}

// The caller must keep from + count within values; the sum is taken in 64 bits.
int64_t Sum(const std::vector<int>& values, std::size_t from, std::size_t count)
{
    return std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(from),
                           values.begin() + static_cast<std::ptrdiff_t>(from + count), int64_t{0});
}

// Holds values within ±1e9, so the sum of any two still fits in an int.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, -1000000000, 1000000000));
}

// Spreads what the spanning cells need beyond their columns (or rows) over
// the spanned ones; remainderFirst gives the remainder to the first of them.
void DistributeSpans(std::vector<int>& sizes, std::vector<int>* fixed,
                     const std::vector<std::tuple<std::size_t, int, int, int>>& spans, bool remainderFirst)
{
    // Each tuple is (first index, span, outer size needed, fixed flag). Spans are handled from
    // narrowest to widest, so single cells set their sizes before wider spans check whether they
    // still lack room.
    const int largest = static_cast<int>(sizes.size());
    // Spans were clipped to the grid when measured, so none exceeds the number of sizes and this
    // loop reaches every span.
    for (int s = 1; s <= largest; ++s) {
        for (const auto& [first, span, outer, fixedFlag] : spans) {
            if (span != s)
                continue;
            if (fixed)
                for (int k = 0; k < s; ++k)
                    (*fixed)[first + k] |= fixedFlag;
            // A one-column or one-row span only raises that size to what the cell needs.
            if (s == 1) {
                sizes[first] = std::max(sizes[first], outer);
                continue;
            }
            const int64_t sum = Sum(sizes, first, s);
            if (sum >= outer)
                continue;
            // The shortfall is split evenly and the remainder goes to one end: columns 10 and 20
            // spanned by a cell needing 41 fall short by 11, so each gets 5, and the remaining 1
            // goes to the last, giving 15 and 26.
            const int64_t difference = outer - sum;
            for (int k = 0; k < s; ++k)
                sizes[first + k] = ClampToInt(sizes[first + k] + difference / s);
            const std::size_t remainderAt = remainderFirst ? first : first + s - 1;
            sizes[remainderAt] = ClampToInt(sizes[remainderAt] + difference % s);
        }
    }
}

} // namespace

// Edits m_style in place. cellpadding sets margin, used as the cell inset in DrawTableCell, and
// cellspacing sets padding, used as the gap between cells. Lengths are clamped to 0..10000.
void CPPHtmlDrawer::ApplyTableAttributes(std::u16string_view attributes, bool isTable)
{
    HtmlStyle& style = m_style;
    const auto length = [&](int current, const std::u16string& value) {
        return std::clamp(GetLengthUnit(current, value, false), 0, 10000);
    };
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (isTable && name == u"cellpadding") {
            style.margin = length(style.margin, value);
        } else if (isTable && name == u"cellspacing") {
            style.padding = length(style.padding, value);
        } else if (isTable && name == u"background") {
            style.backgroundImage = value;
        } else if (name == u"border") {
            style.borderWidth = length(style.borderWidth, value);
            if (style.borderWidth == 0)
                style.borderStyle = kHtmlBorderNone;
            else if (style.borderStyle == kHtmlBorderNone)
                style.borderStyle = kHtmlBorderSolid;
        } else if (name == u"borderstyle") {
            // Lowercased here because ApplyProperty compares against lower-case keywords.
            ApplyProperty(u"border-style", ToLowerAscii(value), style);
        } else if (name == u"bordercolor") {
            style.borderColorLight = style.borderColorDark = GetStyleColor(style.borderColorLight, value);
        } else if (name == u"bordercolorlight") {
            style.borderColorLight = GetStyleColor(style.borderColorLight, value);
        } else if (name == u"bordercolordark") {
            style.borderColorDark = GetStyleColor(style.borderColorDark, value);
        } else if (name == u"bgcolor") {
            // bgcolor switches on a solid fill only when no effect is set yet (-1); an explicit
            // bgeffect is kept.
            style.backgroundColor = GetStyleColor(style.backgroundColor, value);
            if (style.backgroundEffect == -1)
                style.backgroundEffect = kBackgroundSolid;
        } else if (name == u"bgmidcolor") {
            style.backgroundMiddleColor = GetStyleColor(style.backgroundMiddleColor, value);
        } else if (name == u"bgendcolor") {
            style.backgroundEndColor = GetStyleColor(style.backgroundEndColor, value);
        } else if (name == u"bgeffect") {
            // A known effect name becomes its position in this list ("vgradient" gives 2),
            // "transparent" gives -1, and anything else is read as a number.
            static const std::u16string_view kEffects[] = {
                u"solid", u"hgradient", u"vgradient", u"hcgradient", u"vcgradient", u"3hgradient", u"3vgradient",
                u"noise", u"diagshade", u"hshade",    u"vshade",     u"hbump",      u"vbump",      u"softbump",
                u"hardbump", u"metal"};
            if (value.empty())
                continue;
            const auto known = std::find(std::begin(kEffects), std::end(kEffects), value);
            if (value == u"transparent")
                style.backgroundEffect = -1;
            else if (known != std::end(kEffects))
                style.backgroundEffect = static_cast<int>(known - std::begin(kEffects));
            else
                style.backgroundEffect = GetLengthUnit(style.backgroundEffect, value, false);
        } else if (name == u"align") {
            if (value.empty() || value == u"left")
                style.textAlign = kHtmlAlignLeft;
            else if (value == u"center")
                style.textAlign = kHtmlAlignCenter;
            else if (value == u"right")
                style.textAlign = kHtmlAlignRight;
        } else if (name == u"valign") {
            ApplyProperty(u"vertical-align", value, style);
        } else if (name == u"width") {
            style.width = length(style.width, value);
        } else if (name == u"height") {
            style.height = length(style.height, value);
        }
    }
    // The result is normalized: a missing style or zero width means no border at all, and every
    // style except solid draws 1 pixel wide.
    if (style.borderStyle == kHtmlBorderNone || style.borderWidth == 0) {
        style.borderStyle = kHtmlBorderNone;
        style.borderWidth = 0;
    } else if (style.borderStyle != kHtmlBorderSolid) {
        style.borderWidth = 1;
    }
    // Rows and cells draw borders at most 1 pixel wide, whatever width they ask for.
    if (!isTable && style.borderWidth != 0)
        style.borderWidth = 1;
}

namespace {

// A table, row or cell scope: pushes a copy of the current style under its
// name and restores it, whatever the markup inside left on the stack.
class StyleScope {
public:
    // The saved copy carries the scope's name; the live style has its name cleared so markup
    // inside does not inherit it.
    StyleScope(HtmlStyle& style, std::vector<HtmlStyle>& stack, std::u16string_view name)
        : m_style(style), m_stack(stack), m_depth(stack.size())
    {
        m_style.name = name;
        m_stack.push_back(m_style);
        m_style.name.clear();
    }
    // Restores the copy saved at this depth and drops everything above it, so tags left open
    // inside a table, row or cell do not leak out. If the stack was already popped below the
    // depth, nothing is restored.
    ~StyleScope()
    {
        if (m_stack.size() > m_depth) {
            m_style = m_stack[m_depth];
            m_style.name.clear();
            m_stack.resize(m_depth);
        }
    }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;

private:
    HtmlStyle& m_style;
    std::vector<HtmlStyle>& m_stack;
    std::size_t m_depth;
};

} // namespace

// Called once per table in each pass. Measuring builds the grid and sizes and returns the table
// size. Drawing reads the layout back by the same table number, widens or aligns the table within
// rect, and paints it.
DrawSize CPPHtmlDrawer::DrawHtmlTable(std::u16string_view table, const DrawRect& rect)
{
    const TagText tag = SplitTag(table, 5);
    const std::vector<std::u16string_view> rows = SplitParts(tag.content, u"tr", u"/tr");
    // Tables are numbered in the order met, nested ones included. Measuring must start with
    // m_tableNumber at -1 and m_tables empty, so that each table's layout lands at its own number.
    ++m_tableNumber;
    // A drawing pass that meets more tables than were measured stops drawing tables and returns an
    // empty size.
    if (m_mode == kModeDrawing && static_cast<std::size_t>(m_tableNumber) >= m_tables.size()) {
        m_outOfRecords = true;
        return {};
    }
    const std::size_t tableIndex = static_cast<std::size_t>(m_tableNumber);
    if (m_mode == kModeMeasuring) {
        // The column count is the widest row's sum of colspans, capped at 256; rowspans do not add
        // columns.
        int columns = 0;
        for (std::u16string_view row : rows) {
            int sum = 0;
            for (std::u16string_view cell : SplitParts(row, u"td", u"/td"))
                sum = std::min(sum + SpanOf(SplitTag(cell, 2).attributes, u"colspan", *this), kLargestColumnCount);
            columns = std::max(columns, sum);
        }
        // Rows are capped so that rows times columns stays within kLargestCellCount: 256 columns
        // allow 256 rows. Extra rows are skipped in both passes.
        const int rowCount = static_cast<int>(std::min<int64_t>(rows.size(), kLargestCellCount / std::max(columns, 1)));
        HtmlTableLayout layout;
        layout.cells.assign(rowCount, std::vector<HtmlTableCell>(columns));
        layout.columnWidths.assign(columns, 0);
        layout.rowHeights.assign(rowCount, 0);
        layout.fixedWidths.assign(columns, 0);
        m_tables.push_back(std::move(layout));
    }

    StyleScope scope(m_style, m_styleStack, u"table");
    ApplyCssEntry(u"table");
    ApplyTableAttributes(tag.attributes, true);
    SelectStyleFont();

    // padding is the gap between cells and around them. A double border reserves three times the
    // width on each side, other styles once.
    const int padding = m_style.padding;
    const int border = m_style.borderWidth;
    const int borderFactor = m_style.borderStyle == kHtmlBorderDouble ? 6 : 2;
    const std::size_t rowCount = m_tables[tableIndex].rowHeights.size();
    // Width is the columns plus a gap on each side of every column, 1 pixel between columns, and
    // the border: widths 50 and 70, padding 2 and a solid border of 1 give 120 + 6 + 1 + 2 = 129.
    const auto tableSize = [&] {
        const HtmlTableLayout& layout = m_tables[tableIndex];
        const int64_t columns = static_cast<int64_t>(layout.columnWidths.size());
        const int64_t rowsCount = static_cast<int64_t>(layout.rowHeights.size());
        const int64_t width = Sum(layout.columnWidths, 0, layout.columnWidths.size()) + (columns + 1) * padding +
                              (columns - 1) + int64_t{borderFactor} * border;
        const int64_t height = Sum(layout.rowHeights, 0, layout.rowHeights.size()) + (rowsCount + 1) * padding +
                               (rowsCount - 1) + int64_t{borderFactor} * border;
        return DrawSize{ClampToInt(width), ClampToInt(height)};
    };

    if (m_mode == kModeMeasuring) {
        // Every row is measured first, so each cell's outer size is known before spans are spread.
        for (std::size_t r = 0; r < rowCount; ++r)
            DrawTableRow(rows[r], static_cast<int>(r), tableIndex, {}, padding);
        HtmlTableLayout& layout = m_tables[tableIndex];
        // Only anchor cells go in, since covered cells carry a span of -1. Column spans give any
        // remainder to their last column and row spans to their first row.
        std::vector<std::tuple<std::size_t, int, int, int>> columnSpans;
        std::vector<std::tuple<std::size_t, int, int, int>> rowSpans;
        for (std::size_t r = 0; r < layout.cells.size(); ++r)
            for (std::size_t c = 0; c < layout.cells[r].size(); ++c) {
                const HtmlTableCell& cell = layout.cells[r][c];
                if (cell.columnSpan <= 0)
                    continue;
                columnSpans.emplace_back(c, cell.columnSpan, cell.outerWidth, cell.fixedWidth);
                rowSpans.emplace_back(r, cell.rowSpan, cell.outerHeight, 0);
            }
        DistributeSpans(layout.columnWidths, &layout.fixedWidths, columnSpans, false);
        DistributeSpans(layout.rowHeights, nullptr, rowSpans, true);
        return tableSize();
    }

    // Extra room in rect goes to the columns without a fixed width. If every column is fixed, the
    // table keeps its width and is shifted by its alignment instead.
    DrawSize size = tableSize();
    DrawRect tableRect{rect.left, rect.top, rect.left + size.cx, rect.top + size.cy};
    const int difference = rect.Width() - size.cx;
    if (difference > 0) {
        HtmlTableLayout& layout = m_tables[tableIndex];
        int free = static_cast<int>(std::count(layout.fixedWidths.begin(), layout.fixedWidths.end(), 0));
        if (free > 0) {
            int left = difference;
            for (std::size_t c = 0; c < layout.columnWidths.size(); ++c) {
                if (layout.fixedWidths[c] != 0)
                    continue;
                // Earlier columns get the smaller shares: 10 pixels over 3 free columns gives 3, 3
                // and 4.
                const int share = left / free--;
                layout.columnWidths[c] += share;
                left -= share;
            }
            tableRect.right += difference;
            size.cx += difference;
        } else if (m_style.textAlign == kHtmlAlignCenter) {
            tableRect.left += difference / 2;
            tableRect.right += difference / 2;
        } else if (m_style.textAlign == kHtmlAlignRight) {
            tableRect.left += difference;
            tableRect.right += difference;
        }
    }
    PaintTableBackground(tableRect);
    if (m_style.borderWidth >= 1 && m_style.borderStyle != kHtmlBorderNone)
        m_drawManager.PaintFrame(*m_surface, tableRect.left, tableRect.top, tableRect.right, tableRect.bottom,
                                 m_style.borderColorLight, m_style.borderColorDark, m_style.borderStyle,
                                 m_style.borderWidth);
    // A double border keeps a 3 pixel inset; other borders keep their width.
    const int inset = m_style.borderStyle == kHtmlBorderDouble ? 3 : m_style.borderWidth;
    const DrawRect content{tableRect.left + inset, tableRect.top + inset, tableRect.right - inset,
                           tableRect.bottom - inset};
    // Stops once any nested table ran out of measured layouts.
    for (std::size_t r = 0; r < rowCount && !m_outOfRecords; ++r)
        DrawTableRow(rows[r], static_cast<int>(r), tableIndex, content, padding);
    return size;
}

// A background effect takes precedence; the image is used only when no effect is set.
void CPPHtmlDrawer::PaintTableBackground(const DrawRect& rect)
{
    if (m_style.backgroundEffect >= 0) {
        m_drawManager.FillBackground(*m_surface, rect, m_style.backgroundEffect, m_style.backgroundColor,
                                     m_style.backgroundMiddleColor, m_style.backgroundEndColor, 5, 0);
        return;
    }
    // Texts of five characters or fewer cannot hold "idres:" plus an id, and without a registry no
    // image can be found.
    if (m_style.backgroundImage.size() <= 5 || m_registry == nullptr)
        return;
    // One declaration: "idres:ID" names a registered bitmap. Files and
    // modules named by markup are not loaded.
    const std::u16string_view text = m_style.backgroundImage;
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos)
        return;
    const std::u16string name = ToLowerAscii(TrimBlanks(text.substr(0, colon)));
    const std::size_t end = std::min(text.find(u';', colon), text.size());
    const std::u16string_view value = TrimBlanks(text.substr(colon + 1, end - colon - 1));
    // Any other name before the colon draws no image.
    if (name != u"idres")
        return;
    if (const PixelImage* bitmap = m_registry->Bitmap(GetLengthUnit(0, value, false)))
        m_drawManager.TileBlock(*m_surface, rect.left, rect.top, rect.Width(), rect.Height(), *bitmap, 0, 0,
                                bitmap->Width(), bitmap->Height());
}

// Fills the row's anchor cells left to right, skipping grid cells already covered by spans from
// earlier cells. Measuring records each cell in the layout; drawing places it from the stored
// widths and heights.
void CPPHtmlDrawer::DrawTableRow(std::u16string_view rowText, int row, std::size_t tableIndex, const DrawRect& content,
                                 int padding)
{
    const TagText tag = SplitTag(rowText, 2);
    StyleScope scope(m_style, m_styleStack, u"tr");
    ApplyCssEntry(u"tr");
    ApplyTableAttributes(tag.attributes, false);
    SelectStyleFont();

    const int columns = static_cast<int>(m_tables[tableIndex].columnWidths.size());
    const int rows = static_cast<int>(m_tables[tableIndex].rowHeights.size());
    int column = 0;
    for (std::u16string_view cellText : SplitParts(rowText, u"td", u"/td")) {
        if (m_outOfRecords)
            break;
        // row is always below the layout's row count, because callers only pass rows within it.
        while (column < columns && m_tables[tableIndex].cells[row][column].Covered())
            ++column;
        if (column >= columns)
            break; // cells pushed beyond the grid by row spans are dropped
        if (m_mode == kModeMeasuring) {
            const TagText cellTag = SplitTag(cellText, 2);
            // Spans are clipped to the rest of the grid, so a colspan of 5 at column 3 of 4
            // becomes 1.
            const int columnSpan = std::min(SpanOf(cellTag.attributes, u"colspan", *this), columns - column);
            const int rowSpan = std::min(SpanOf(cellTag.attributes, u"rowspan", *this), rows - row);
            HtmlTableCell cell;
            cell.columnSpan = columnSpan;
            cell.rowSpan = rowSpan;
            DrawTableCell(cellText, &cell, nullptr);
            std::vector<std::vector<HtmlTableCell>>& grid = m_tables[tableIndex].cells;
            grid[row][column] = cell;
            // Marks the rest of this row's span and the cells below in the same column as covered,
            // so later cells skip them.
            for (int k = 1; k < columnSpan; ++k)
                grid[row][column + k].columnSpan = grid[row][column + k].rowSpan = -1;
            for (int k = 1; k < rowSpan; ++k)
                grid[row + k][column].columnSpan = grid[row + k][column].rowSpan = -1;
            column += columnSpan;
            continue;
        }
        const HtmlTableLayout& layout = m_tables[tableIndex];
        HtmlTableCell cell = layout.cells[row][column];
        const int columnSpan = std::max(cell.columnSpan, 1);
        const int rowSpan = std::max(cell.rowSpan, 1);
        // Cell edges add the widths and gaps of earlier columns: with padding 2 and widths 50 and
        // 70, column 1 starts at content.left + 2 + 50 + 3 = content.left + 55 and ends 70 further
        // on, at content.left + 125.
        const int64_t left = content.left + padding + Sum(layout.columnWidths, 0, column) + int64_t{column} * (padding + 1);
        const int64_t right = left + Sum(layout.columnWidths, column, columnSpan) + int64_t{columnSpan - 1} * (padding + 1);
        const int64_t top = content.top + padding + Sum(layout.rowHeights, 0, row) + int64_t{row} * (padding + 1);
        const int64_t bottom = top + Sum(layout.rowHeights, row, rowSpan) + int64_t{rowSpan - 1} * (padding + 1);
        const DrawRect cellRect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
        DrawTableCell(cellText, &cell, &cellRect);
        column += columnSpan;
    }
}

// Measuring fills cell and needs no rect. Drawing needs both, and reads contentHeight saved in
// cell by the measuring pass.
DrawSize CPPHtmlDrawer::DrawTableCell(std::u16string_view cellText, HtmlTableCell* cell, const DrawRect* rect)
{
    const TagText tag = SplitTag(cellText, 2);
    // Content beyond kLargestCellLength code units is neither measured nor drawn.
    const std::u16string_view content = tag.content.substr(0, std::min<std::size_t>(tag.content.size(), kLargestCellLength));
    StyleScope scope(m_style, m_styleStack, u"td");
    ApplyCssEntry(u"td");
    // Width and height are reset so a cell never inherits them from its row or table; only its own
    // attributes set them.
    m_style.width = 0;
    m_style.height = 0;
    ApplyTableAttributes(tag.attributes, false);
    SelectStyleFont();
    const int inset = m_style.margin + m_style.borderWidth;

    if (m_mode == kModeMeasuring) {
        const DrawSize size = DrawPieces(content, {0, 0, m_style.width, 0});
        cell->contentWidth = size.cx;
        cell->contentHeight = size.cy;
        // The outer size is the larger of content and requested size plus the inset on both sides:
        // content 40 wide, width 60 and inset 3 give 66.
        cell->outerWidth = ClampToInt(int64_t{std::max(size.cx, m_style.width)} + 2 * int64_t{inset});
        cell->outerHeight = ClampToInt(int64_t{std::max(size.cy, m_style.height)} + 2 * int64_t{inset});
        cell->fixedWidth = m_style.width > 0 ? 1 : 0;
        return size;
    }
    // The background fill and the frame cover the whole cell rectangle, inset included.
    if (m_style.backgroundEffect >= 0)
        m_drawManager.FillBackground(*m_surface, *rect, m_style.backgroundEffect, m_style.backgroundColor,
                                     m_style.backgroundMiddleColor, m_style.backgroundEndColor, 5, 0);
    // The cell frame is always 1 pixel wide and passes dark then light, the reverse of the table
    // frame's order.
    if (m_style.borderStyle != kHtmlBorderNone)
        m_drawManager.PaintFrame(*m_surface, rect->left, rect->top, rect->right, rect->bottom,
                                 m_style.borderColorDark, m_style.borderColorLight, m_style.borderStyle, 1);
    DrawRect inner{rect->left + inset, rect->top + inset, rect->right - inset, rect->bottom - inset};
    // Alignment uses the measured content height: an inner area 100 tall with 40 of content,
    // aligned to the middle, moves the top down by 30.
    if (m_style.verticalAlign == kHtmlVAlignMiddle)
        inner.top += (inner.bottom - cell->contentHeight - inner.top) / 2;
    else if (m_style.verticalAlign == kHtmlVAlignBottom)
        inner.top = inner.bottom - cell->contentHeight;
    return DrawPieces(content, inner);
}
