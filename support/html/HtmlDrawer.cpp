// CPPHtmlDrawer: the passes, the flow of text into lines, the tags without
// tables and images, links and hot areas.

#include "support/html/HtmlDrawer.h"

#include "support/html/HtmlColourNames.h"

#include <algorithm>

using namespace html;

namespace {

// Opening tags nested deeper than this are ignored: the style stack of a
// tip never needs more, and hostile markup cannot grow it without end.
constexpr std::size_t kLargestStyleDepth = 1000;
// Cap on the hot areas one drawing pass keeps; AddHotArea drops any beyond it, so a tip full of
// links cannot grow the vector without end.
constexpr std::size_t kLargestHotAreaCount = 10000;
// br=N and t=N.
constexpr int kLargestRepeatCount = 100;
// The characters after which BreakRun may wrap a run; the character stays at the end of the first
// line, so "well-known" can split into "well-" and "known".
constexpr std::u16string_view kBreakCharacters = u" -.,!:;)}]?";

// Counts only U+0020 blanks, the same units that MeasureText and DrawPiece widen for
// justification, so the counts recorded while measuring match what drawing spreads pixels over.
int CountBlanks(std::u16string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), u' '));
}

std::u16string TrimTrailingBlanks(std::u16string text)
{
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text;
}

// Skips every unit IsBlank accepts, not just spaces, so the rest of a wrapped run starts at its
// first non-blank unit; an all-blank text becomes empty.
std::u16string TrimLeadingWhiteSpace(std::u16string text)
{
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

// Transform 1 upper-cases, 2 lower-cases, 3 lowers the text and then raises each ASCII letter at
// the start or after a blank by 32, so "hELLO wORLD" becomes "Hello World"; any other value leaves
// the text as it is.
std::u16string TransformText(std::u16string text, int transform)
{
    switch (transform) {
    case 1:
        return ToUpperAscii(text);
    case 2:
        return ToLowerAscii(text);
    case 3: {
        std::u16string result = ToLowerAscii(text);
        for (std::size_t i = 0; i < result.size(); ++i)
            if ((i == 0 || result[i - 1] == u' ') && result[i] >= u'a' && result[i] <= u'z')
                result[i] = static_cast<char16_t>(result[i] - 32);
        return result;
    }
    default:
        return text;
    }
}

bool IsWebAddress(std::u16string_view text)
{
    const std::u16string lower = ToLowerAscii(text.substr(0, 8));
    const bool web = lower.starts_with(u"http://") || lower.starts_with(u"https://");
    return web && std::none_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x20 || unit == 0x7F; });
}

} // namespace

// Kind numbers choose the branch in PlaceTag and OpenStyleTag; a tag with a style name is pushed
// on and popped off the style stack, and one without (hr, br, t, bmp, icon, ilst, string) is
// placed in the flow. Synonyms share both kind and name, so </i> closes <em>.
CPPHtmlDrawer::CPPHtmlDrawer(HtmlEnvironment environment) : m_env(std::move(environment))
{
    const std::pair<std::u16string_view, TagEntry> tags[] = {
        {u"b", {1, u"bold"}},          {u"indent", {2, u"indent"}},     {u"i", {3, u"italic"}},
        {u"em", {3, u"italic"}},       {u"u", {4, u"underline"}},       {u"s", {5, u"strikeout"}},
        {u"strike", {5, u"strikeout"}}, {u"font", {6, u"font"}},        {u"hr", {7, u""}},
        {u"br", {8, u""}},             {u"t", {9, u""}},                {u"left", {10, u"left"}},
        {u"center", {11, u"center"}},  {u"right", {12, u"right"}},      {u"justify", {13, u"justify"}},
        {u"baseline", {14, u"baseline"}}, {u"top", {15, u"top"}},       {u"vcenter", {16, u"vcenter"}},
        {u"middle", {16, u"vcenter"}}, {u"bottom", {17, u"bottom"}},    {u"bmp", {18, u""}},
        {u"icon", {19, u""}},          {u"ilst", {20, u""}},            {u"string", {21, u""}},
        {u"span", {23, u"span"}},      {u"a", {24, u"link"}},
    };
    for (const auto& [name, entry] : tags)
        m_tags.emplace(std::u16string(name), entry);
    // These names share kind 22 and use their own name as style name, so opening one applies the
    // sheet entry of the same name.
    for (const char16_t* name : {u"body", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"code", u"pre", u"big", u"small",
                                 u"sub", u"sup"})
        m_tags.emplace(name, TagEntry{22, name});
    for (const auto& [entity, replacement] : Entities())
        m_entities.emplace(entity, replacement);
    FillColourNames();
    SetCssStyles(nullptr);
}

// Keeps the surface for the later drawing passes, which replay the lines, animations and table
// layouts recorded here. A pass giving 0 x 0 empties the text, so later passes draw nothing. The
// width is capped at the max width when one is set, then each side grows by 1: a measured 250 x 40
// with max width 200 gives 201 x 41.
void CPPHtmlDrawer::PrepareOutput(DrawSurface& surface, const std::u16string* text, DrawSize& size)
{
    m_surface = &surface;
    SetTextJustification(0, 0);
    m_text = text ? PrepareTipText(*text, m_lineBreaks) : std::u16string();
    size = {0, 0};
    if (m_text.empty())
        return;
    m_mode = kModeMeasuring;
    // Table layouts are cleared only before measuring; drawing passes read them by table number.
    m_tables.clear();
    DrawHtml(size, {0, 0, m_maxWidth, 0});
    if (size == DrawSize{0, 0})
        m_text.clear();
    if (m_maxWidth != 0 && m_maxWidth < size.cx)
        size.cx = m_maxWidth;
    size.cx += 1;
    size.cy += 1;
}

// Only measuring clears the recorded lines and animations; every pass resets the line index and
// the link, animation and table numbers so that it walks the records from the start. The style is
// rebuilt from the default plus the "body" sheet entry, so both passes start from the same font
// and metrics.
void CPPHtmlDrawer::DrawHtml(DrawSize& size, const DrawRect& rect)
{
    size = {0, 0};
    if (m_surface == nullptr)
        return;
    if (m_mode == kModeMeasuring) {
        m_lines.clear();
        m_animations.clear();
    }
    // The hot areas are those of the latest pass.
    m_hotAreas.clear();
    m_lineIndex = 0;
    m_linkNumber = -1;
    m_animationIndex = -1;
    m_tableNumber = -1;
    m_outOfRecords = false;
    m_styleStack.clear();
    SetDefaultStyle(m_style);
    ApplyCssEntry(u"body");
    SelectStyleFont();
    size = DrawPieces(m_text, rect);
    SetTextJustification(0, 0);
    m_styleStack.clear();
}

// Alternates between flow text, handed to DrawHtmlString up to the next <table> tag, and the table
// up to FindTableEnd, handed to DrawHtmlTable. Widths combine by maximum and heights add; only a
// drawing pass moves rect.top down by each piece.
DrawSize CPPHtmlDrawer::DrawPieces(std::u16string_view text, DrawRect rect)
{
    DrawSize total;
    const auto add = [&](DrawSize piece) {
        total.cx = std::max(total.cx, piece.cx);
        total.cy += piece.cy;
        if (m_mode == kModeDrawing)
            rect.top += piece.cy;
    };
    std::size_t position = 0;
    // Once a piece runs out of recorded lines the loop ends, so a drawing pass never draws past
    // what measuring recorded.
    while (position < text.size() && !m_outOfRecords) {
        const std::size_t table = FindTag(text, u"table", position);
        const std::size_t segmentEnd = table == std::u16string_view::npos ? text.size() : table;
        add(DrawHtmlString(text.substr(position, segmentEnd - position), rect));
        if (table == std::u16string_view::npos || m_outOfRecords)
            break;
        const std::size_t tableEnd = FindTableEnd(text, table);
        add(DrawHtmlTable(text.substr(table, tableEnd - table), rect));
        position = tableEnd;
    }
    return total;
}

// Wraps the piece in <body> and </body> so the body style is opened and closed around it, then
// walks the markup: text between tags collects in run and is placed when a tag or the end is
// reached, and each tag goes to PlaceTag.
DrawSize CPPHtmlDrawer::DrawHtmlString(std::u16string_view text, const DrawRect& rect)
{
    std::u16string markup = u"<body>";
    markup += text;
    markup += u"</body>";
    Flow flow;
    flow.rect = rect;
    flow.available = rect.right - rect.left;
    flow.y = rect.top;
    // Where this piece's lines begin in m_lines, so the percentage widths below touch only its own
    // lines.
    flow.firstLine = m_lines.size();
    StartLine(flow);

    std::u16string run;
    std::size_t position = 0;
    while (position < markup.size() && !flow.stopped) {
        const std::size_t open = markup.find(u'<', position);
        run.append(markup, position, (open == std::u16string::npos ? markup.size() : open) - position);
        if (open == std::u16string::npos)
            break;
        // A doubled "<<" stands for a literal "<", as does a "<" at the very end; neither starts a
        // tag.
        if (open + 1 == markup.size() || markup[open + 1] == u'<') {
            run += u'<';
            position = open + 2;
            continue;
        }
        // Text goes out before the tag, so a style change made by the tag applies only to what
        // follows it.
        if (!run.empty())
            PlaceTextRun(flow, std::exchange(run, {}));
        const std::size_t close = markup.find(u'>', open + 1);
        if (close == std::u16string::npos) {
            position = open + 1; // a "<" without ">" is dropped
            continue;
        }
        if (!flow.stopped)
            PlaceTag(flow, std::u16string_view(markup).substr(open + 1, close - open - 1));
        position = close + 1;
    }
    if (!run.empty() && !flow.stopped)
        PlaceTextRun(flow, run);
    // A last line with content is ended as unwrapped, so justification never stretches it; an
    // empty last line is not recorded.
    if (LineHasContent(flow) && !flow.stopped) {
        m_line.wrapped = 0;
        EndLine(flow, 1);
    }
    SetTextJustification(0, 0);
    // Tells DrawPieces not to place any further pieces in this pass.
    if (flow.stopped)
        m_outOfRecords = true;

    DrawSize size{flow.outWidth, flow.y - rect.top};
    if (m_mode == kModeMeasuring) {
        for (std::size_t i = flow.firstLine; i < m_lines.size(); ++i) {
            if (m_lines[i].percentWidth == 0)
                continue;
            m_lines[i].width += MulDiv(m_lines[i].percentWidth, size.cx, 100);
            size.cx = std::max(size.cx, m_lines[i].width);
        }
    }
    return size;
}

void CPPHtmlDrawer::StartLine(Flow& flow)
{
    flow.alignShift = 0;
    flow.justified = 0;
    flow.noRecord = false;
    if (m_mode == kModeMeasuring) {
        m_line = HtmlLine{};
        m_line.align = m_style.textAlign;
    } else if (m_lineIndex < m_lines.size()) {
        m_line = m_lines[m_lineIndex];
        m_line.width += MulDiv(m_line.percentWidth, flow.available, 100);
        // Only wrapped justified lines are stretched: available width minus the recorded width is
        // spread over the line's blank count.
        if (m_line.align == kHtmlAlignJustify && m_line.wrapped)
            SetTextJustification(flow.available - m_line.width, m_line.blankCount);
        else
            SetTextJustification(0, 0);
        if (m_line.align == kHtmlAlignCenter)
            flow.alignShift = (flow.available - m_line.width) / 2;
        else if (m_line.align == kHtmlAlignRight)
            flow.alignShift = flow.available - m_line.width;
    } else {
        // A line the measuring pass did not record: nothing may be drawn on it.
        m_line = HtmlLine{};
        flow.noRecord = true;
        SetTextJustification(0, 0);
    }
    // The current style's indent moves the line start; lineStart is what LineHasContent compares x
    // against.
    flow.x = flow.rect.left + flow.alignShift + m_style.indent;
    flow.lineStart = flow.x;
}

// Measuring falls back to the font height for a line that placed nothing, takes the width from x,
// adds the descent and pushes the record; drawing only tracks the widest line without its
// alignment shift. Either way y moves down by the line height times count, so br=3 leaves 3 line
// heights, and the next line starts.
void CPPHtmlDrawer::EndLine(Flow& flow, int count)
{
    if (m_mode == kModeMeasuring) {
        if (m_line.height == 0)
            m_line.height = m_metrics.height;
        m_line.width = flow.x - flow.rect.left;
        flow.outWidth = std::max(flow.outWidth, m_line.width);
        m_line.height += m_line.descent;
        m_lines.push_back(m_line);
    } else {
        // A line drawn without a record ends the flow instead of moving down.
        if (flow.noRecord) {
            flow.stopped = true;
            return;
        }
        flow.outWidth = std::max(flow.outWidth, flow.x - flow.alignShift - flow.rect.left);
    }
    ++m_lineIndex;
    flow.y += m_line.height * count;
    StartLine(flow);
}

int CPPHtmlDrawer::SpaceLeft(const Flow& flow) const
{
    // Counted without the alignment shift and the justification extra, so
    // that the drawing pass breaks lines exactly where the measuring pass
    // did.
    return flow.rect.left + flow.available - (flow.x - flow.alignShift - flow.justified);
}

// Measuring grows the line to hold each piece: height keeps the tallest ascent, and descent the
// deepest part below it, so a piece 16 high with ascent 12 gives descent 4. Drawing returns the
// piece's top inside the recorded line by vertical alignment; the baseline default puts the ascent
// just above the line's descent.
int CPPHtmlDrawer::PlaceVertically(int lineTop, int pieceHeight)
{
    if (m_mode == kModeMeasuring) {
        m_line.height = std::max(m_line.height, m_metrics.ascent);
        m_line.descent = std::max(m_line.descent, pieceHeight - m_metrics.ascent);
        return lineTop;
    }
    switch (m_style.verticalAlign) {
    case kHtmlVAlignTop:
        return lineTop;
    case kHtmlVAlignMiddle:
        return lineTop + (m_line.height - m_metrics.height) / 2;
    case kHtmlVAlignBottom:
        return lineTop + m_line.height - m_metrics.ascent;
    default:
        return lineTop + m_line.height - m_metrics.ascent - m_line.descent;
    }
}

// While the run is wider than the space left, BreakRun cuts it, the first part is measured or
// drawn, and the line ends as wrapped before the rest goes on the next line. An empty first part
// only ends the line, so the word moves down whole. Measuring advances x and counts blanks for
// justification; drawing goes through DrawPiece.
void CPPHtmlDrawer::PlaceTextRun(Flow& flow, std::u16string run)
{
    run = TransformText(std::move(run), m_style.textTransform);
    while (!run.empty() && !flow.stopped) {
        const DrawSize size = MeasureText(run, false);
        const int y = PlaceVertically(flow.y, size.cy);
        std::u16string piece = run;
        std::u16string rest;
        // With no max width, or no available width, nothing wraps: the run stays on one line
        // however long it is.
        if (m_maxWidth != 0 && flow.available != 0 && size.cx > SpaceLeft(flow))
            std::tie(piece, rest) = BreakRun(run, SpaceLeft(flow), LineHasContent(flow));
        // Measures again only when the run was cut; the width of the whole run is already known.
        const int naturalWidth = piece.size() == run.size() ? size.cx : MeasureText(piece, false).cx;
        if (m_mode == kModeMeasuring) {
            m_line.align = m_style.textAlign;
            m_line.blankCount += CountBlanks(piece);
            flow.x += naturalWidth;
        } else {
            DrawPiece(flow, piece, y, naturalWidth);
        }
        if (rest.empty())
            break;
        m_line.wrapped = 1;
        EndLine(flow, 1);
        run = std::move(rest);
    }
}

// Finds the last break character whose preceding text fits in room, stopping at the first that
// does not, since widths only grow: "alpha beta" with room for "alpha" splits into "alpha" and
// "beta". With no such break, a line that already has content gives the whole run to the next
// line; otherwise the longest prefix that fits, at least 1 unit long, is cut off so the caller
// always progresses.
std::pair<std::u16string, std::u16string> CPPHtmlDrawer::BreakRun(const std::u16string& run, int room,
                                                                  bool lineHasContent)
{
    std::size_t best = std::u16string::npos;
    for (std::size_t next = run.find_first_of(kBreakCharacters); next != std::u16string::npos;
         next = run.find_first_of(kBreakCharacters, next + 1)) {
        if (MeasureText(std::u16string_view(run).substr(0, next), false).cx > room)
            break; // widths only grow
        best = next;
    }
    if (best != std::u16string::npos)
        return {TrimTrailingBlanks(run.substr(0, best + 1)), TrimLeadingWhiteSpace(run.substr(best + 1))};
    if (lineHasContent)
        return {std::u16string(), run};
    // Cut the word after as many characters as fit, at least one.
    std::size_t low = 1;
    std::size_t high = run.size();
    while (low < high) {
        // Rounds up, so low always moves and the search ends.
        const std::size_t middle = (low + high + 1) / 2;
        if (MeasureText(std::u16string_view(run).substr(0, middle), false).cx <= room)
            low = middle;
        else
            high = middle - 1;
    }
    return {run.substr(0, low), run.substr(low)};
}

// Draws one piece at x and advances by its justified width. The last piece of a line is the one
// whose natural width fills the rest of the recorded width; its trailing blanks are dropped and,
// on a wrapped justified line, the justification is reset over the blanks it still holds.
void CPPHtmlDrawer::DrawPiece(Flow& flow, std::u16string piece, int y, int naturalWidth)
{
    if (flow.noRecord) {
        flow.stopped = true;
        return;
    }
    // The width earlier pieces took in measuring terms, comparable with the recorded line width.
    const int drawnSoFar = flow.x - flow.alignShift - flow.justified - flow.rect.left;
    const bool lastOfLine = naturalWidth == m_line.width - drawnSoFar;
    if (lastOfLine && !piece.empty() && piece.back() == u' ') {
        piece = TrimTrailingBlanks(std::move(piece));
        naturalWidth = MeasureText(piece, false).cx;
        if (m_line.align == kHtmlAlignJustify && m_line.wrapped)
            SetTextJustification(SpaceLeft(flow) - naturalWidth, CountBlanks(piece));
    }
    const int width = MeasureText(piece, true).cx;
    const int height = m_metrics.height;
    if (m_style.linkKind != kHtmlLinkNone)
        AddHotArea({flow.x, y, flow.x + width, y + height});

    const Colour background = m_style.backgroundColor;
    const Colour* opaque = m_style.backgroundMode == kHtmlBackgroundOpaque ? &background : nullptr;
    std::u16string_view shown(piece);
    while (!shown.empty() && IsBlank(shown.front()))
        shown.remove_prefix(1);
    // Without justification, or with no blank to widen, the text goes out in one call with the
    // opaque background, if any.
    if (m_justifyBreaks <= 0 || shown.find(u' ') == std::u16string_view::npos) {
        if (!shown.empty())
            m_surface->DrawText({flow.x, y}, shown, m_style.color, opaque);
    } else {
        // The desktop spreads no extra pixels over blanks for us: the words
        // are placed one by one, each blank widened by its share.
        if (opaque)
            m_surface->FillRect({flow.x, y, flow.x + width, y + height}, background);
        // Each word is drawn at wordX, which then moves by the word, one blank and that blank's
        // share of extra pixels, so the words fill the justified width.
        int wordX = flow.x;
        std::size_t start = 0;
        while (start <= shown.size()) {
            const std::size_t blank = std::min(shown.find(u' ', start), shown.size());
            const std::u16string_view word = shown.substr(start, blank - start);
            if (!word.empty())
                m_surface->DrawText({wordX, y}, word, m_style.color, nullptr);
            wordX += m_surface->GetTextExtent(word).cx;
            if (blank == shown.size())
                break;
            wordX += m_surface->GetTextExtent(u" ").cx + JustificationFor(m_justifyUsed++);
            start = blank + 1;
        }
    }
    // Leading blanks were skipped but still take their places in the blank index, so later blanks
    // get the shares MeasureText counted for them.
    m_justifyUsed += CountBlanks(piece.substr(0, piece.size() - shown.size()));
    // The overline is 2 pixels thick from weight 700 up, otherwise 1.
    if (m_style.overline)
        m_surface->DrawLine({flow.x, y}, {flow.x + width, y}, m_style.color, m_style.weight >= 700 ? 2 : 1,
                            LineStyle::Solid);
    flow.x += width;
    // Keeps the drawing extra out of SpaceLeft and out of the next piece's drawnSoFar, so drawing
    // breaks lines where measuring did.
    flow.justified += width - naturalWidth;
}

// Hot areas are kept only while drawing and carry the link number and text that OpenLink set for
// the current style.
void CPPHtmlDrawer::AddHotArea(const DrawRect& rect)
{
    if (m_mode != kModeDrawing || m_hotAreas.size() >= kLargestHotAreaCount)
        return;
    m_hotAreas.push_back({rect, m_style.linkKind, m_linkNumber, m_style.linkText});
}

// The name ends at the first blank or "=", so "br=2" gives name "br" and attributes "=2"; a
// leading "/" marks a closing tag, and unknown names are ignored. Style tags open or close a
// style; the others are placed in the flow, and their closing forms are placed in the same way.
void CPPHtmlDrawer::PlaceTag(Flow& flow, std::u16string_view tagText)
{
    const std::size_t split = std::min(tagText.find_first_of(u" ="), tagText.size());
    std::u16string_view name = tagText.substr(0, split);
    const std::u16string_view attributes = TrimBlanks(tagText.substr(split));
    const bool closing = !name.empty() && name.front() == u'/';
    if (closing)
        name.remove_prefix(1);
    const auto found = m_tags.find(std::u16string(name));
    if (found == m_tags.end())
        return;
    const TagEntry& tag = found->second;
    if (!tag.styleName.empty()) {
        if (closing)
            CloseStyleTag(tag);
        else
            OpenStyleTag(tag, attributes);
        return;
    }
    switch (tag.kind) {
    case 7:
        PlaceRule(flow, attributes);
        break;
    case 8:
        PlaceBreak(flow, attributes);
        break;
    case 9:
        PlaceTab(flow, attributes);
        break;
    case 18:
    case 19:
    case 20:
        PlaceImage(flow, tag.kind, attributes);
        break;
    case 21:
        PlaceString(flow, attributes);
        break;
    default:
        break;
    }
}

// Pushes the current style marked with the tag's style name, then changes m_style; beyond the
// depth cap the opening tag does nothing.
void CPPHtmlDrawer::OpenStyleTag(const TagEntry& tag, std::u16string_view attributes)
{
    if (m_styleStack.size() >= kLargestStyleDepth)
        return;
    m_style.name = tag.styleName;
    m_styleStack.push_back(m_style);
    switch (tag.kind) {
    case 1:
        // Each nested <b> doubles the weight up to 900: 400 becomes 800, then 900.
        m_style.weight = std::min(m_style.weight * 2, 900);
        break;
    case 2: {
        std::u16string size;
        for (const auto& [name, value] : ParseAttributes(attributes))
            if (name == u"size")
                size = value;
        // The indent grows by the size attribute, with 10 as the default passed to GetLengthUnit,
        // and stays within -10000 to 10000.
        m_style.indent = std::clamp(m_style.indent + GetLengthUnit(10, size, true), -10000, 10000);
        break;
    }
    case 3:
        // Italic, underline and strikeout toggle, so the same tag nested twice turns the effect
        // back off.
        m_style.italic ^= 1;
        break;
    case 4:
        m_style.underline ^= 1;
        break;
    case 5:
        m_style.strikeOut ^= 1;
        break;
    case 6:
        ApplyFontAttributes(attributes);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        // Kinds 10 to 13 give alignments 0 to 3, from left through justify.
        m_style.textAlign = tag.kind - 10;
        break;
    case 14:
        m_style.verticalAlign = kHtmlVAlignBaseline;
        break;
    case 15:
        m_style.verticalAlign = kHtmlVAlignTop;
        break;
    case 16:
        m_style.verticalAlign = kHtmlVAlignMiddle;
        break;
    case 17:
        m_style.verticalAlign = kHtmlVAlignBottom;
        break;
    case 22:
        ApplyCssEntry(tag.styleName);
        break;
    case 23:
        for (const auto& [name, value] : ParseAttributes(attributes))
            if (name == u"class")
                ApplyCssEntry(u"." + value);
        break;
    case 24:
        OpenLink(attributes);
        break;
    default:
        break;
    }
    // Reselects the font so the metrics follow the new style; the name is cleared so that it marks
    // only the stacked copy.
    SelectStyleFont();
    m_style.name.clear();
}

// Pops only when the top of the stack was pushed by a tag with the same style name, so a stray or
// misordered closing tag changes nothing.
void CPPHtmlDrawer::CloseStyleTag(const TagEntry& tag)
{
    m_style.name = tag.styleName;
    if (!m_styleStack.empty() && m_styleStack.back().name == tag.styleName) {
        m_style = m_styleStack.back();
        m_styleStack.pop_back();
        SelectStyleFont();
    }
    m_style.name.clear();
}

// Attributes apply in order, a later one overriding an earlier. face always takes the
// environment's editor font face, whatever its value. The style letters b, i, u, s and o set their
// effect, or clear it right after a "-": "b-i" sets bold and clears italic.
void CPPHtmlDrawer::ApplyFontAttributes(std::u16string_view attributes)
{
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == u"face") {
            m_style.face = m_env.editorFont().face;
        } else if (name == u"size") {
            m_style.size = GetLengthUnit(m_style.size, value, true);
        } else if (name == u"color") {
            m_style.color = GetStyleColor(m_style.color, value);
        } else if (name == u"weight") {
            ApplyProperty(u"font-weight", value, m_style);
        } else if (name == u"bkgnd") {
            // An empty or "transparent" value clears the background; any other makes it opaque
            // with the parsed colour, falling back to the previous one.
            if (value.empty() || value == u"transparent") {
                m_style.backgroundMode = kHtmlBackgroundTransparent;
            } else {
                m_style.backgroundMode = kHtmlBackgroundOpaque;
                m_style.backgroundColor = GetStyleColor(m_style.backgroundColor, value);
            }
        } else if (name == u"style") {
            bool set = true;
            for (char16_t letter : value) {
                switch (letter) {
                case u'-':
                    set = false;
                    continue;
                case u'b':
                    m_style.weight = set ? 700 : 400;
                    break;
                case u'i':
                    m_style.italic = set;
                    break;
                case u'u':
                    m_style.underline = set;
                    break;
                case u's':
                    m_style.strikeOut = set;
                    break;
                case u'o':
                    m_style.overline = set;
                    break;
                default:
                    break;
                }
                set = true;
            }
        }
    }
}

// A link without href or msg stays a message link with empty text: it gets hot areas, but
// OnSetCursor and ExecuteLink treat it as inactive. Of href and msg the later wins. Each <a> takes
// the next link number, so the link under the pointer gets the "a:hover" entry on the next pass.
void CPPHtmlDrawer::OpenLink(std::u16string_view attributes)
{
    m_style.linkKind = kHtmlLinkMessage;
    m_style.linkText.clear();
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == u"href") {
            m_style.linkKind = kHtmlLinkAddress;
            m_style.linkText = value;
        } else if (name == u"msg") {
            m_style.linkKind = kHtmlLinkMessage;
            m_style.linkText = value;
        }
    }
    ++m_linkNumber;
    ApplyCssEntry(m_linkNumber == m_hoveredLink ? u"a:hover" : u"a:link");
}

// Starts from the current style with a 1-pixel border, lets the sheet's "hr" entry change it, then
// reads the attributes: a width ending in "%" is a percentage (100 by default), any other a
// length, and size is the thickness. Measuring records the percentage on the line, advances x by 1
// and gives the line at least thickness + 8 of height.
void CPPHtmlDrawer::PlaceRule(Flow& flow, std::u16string_view attributes)
{
    HtmlStyle rule = m_style;
    rule.borderWidth = 1;
    if (const auto declarations = GetCssStyle(u"hr"))
        ApplyStyleText(*declarations, rule);
    int thickness = rule.borderWidth;
    Colour colour = rule.color;
    int width = 100;
    bool percent = true;
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == u"width") {
            percent = !value.empty() && value.back() == u'%';
            width = percent ? LeadingInteger(value) : GetLengthUnit(width, value, false);
        } else if (name == u"size") {
            thickness = GetLengthUnit(thickness, value, false);
        } else if (name == u"color") {
            colour = GetStyleColor(colour, value);
        }
    }
    thickness = std::clamp(thickness, 0, 1000);
    width = std::clamp(width, 0, percent ? 1000 : 100000);
    if (m_mode == kModeMeasuring) {
        if (percent)
            m_line.percentWidth = std::min(m_line.percentWidth + width, 100000);
        m_line.height = std::max(m_line.height, thickness + 8);
        m_line.align = m_style.textAlign;
        flow.y += 2;
        flow.x += percent ? 1 : width;
        return;
    }
    if (flow.noRecord) {
        flow.stopped = true;
        return;
    }
    // A percentage of the available width: 50% of 300 draws 150 pixels, followed by a white line
    // one pixel below.
    const int drawn = percent ? MulDiv(flow.available, width, 100) : width;
    const int y = flow.y + m_line.height / 2 + 2;
    m_drawManager.PaintLine(*m_surface, flow.x, y, flow.x + drawn, y, thickness, colour, kPenSolid);
    m_drawManager.PaintLine(*m_surface, flow.x, y + 1, flow.x + drawn, y + 1, thickness, kWhite, kPenSolid);
    flow.y += 3;
    flow.x += drawn;
    // The measuring pass advanced by 1 for a percentage rule.
    flow.justified += drawn - (percent ? 1 : width);
}

namespace {

// The count of br=N and t=N: the attribute text after its "=".
int RepeatCount(CPPHtmlDrawer& drawer, std::u16string_view attributes)
{
    // Skips the "=" that PlaceTag leaves in front; no attributes means 1, and the count stays
    // within 0 to 100, so br=0 ends the line without moving down.
    const int count = attributes.empty() ? 1 : drawer.GetLengthUnit(1, attributes.substr(1), false);
    return std::clamp(count, 0, kLargestRepeatCount);
}

} // namespace

void CPPHtmlDrawer::PlaceBreak(Flow& flow, std::u16string_view attributes)
{
    const int count = RepeatCount(*this, attributes);
    // A break ends the line as unwrapped, so a justified line before it is not stretched.
    m_line.wrapped = 0;
    EndLine(flow, count);
}

// The first tab goes to the next multiple of the tab width from the line's left, measured as
// measuring saw it, and each further one adds a full width: width 32, offset 40 and t=2 reach 64,
// then 96. A tab width of 0 or less disables tabs.
void CPPHtmlDrawer::PlaceTab(Flow& flow, std::u16string_view attributes)
{
    if (m_tabWidth <= 0)
        return;
    int count = std::max(RepeatCount(*this, attributes), 1);
    const int offset = flow.x - flow.alignShift - flow.justified - flow.rect.left;
    int advance = 0;
    if (offset % m_tabWidth != 0) {
        advance = (offset / m_tabWidth + 1) * m_tabWidth - offset;
        --count;
    }
    flow.x += advance + count * m_tabWidth;
}

// Loads the text given by idres or iddll, the last one winning, and places it as one piece that is
// never wrapped; an id of 0 or an empty text places nothing.
void CPPHtmlDrawer::PlaceString(Flow& flow, std::u16string_view attributes)
{
    int id = 0;
    for (const auto& [name, value] : ParseAttributes(attributes))
        if (name == u"idres" || name == u"iddll")
            id = GetLengthUnit(0, value, false);
    const std::u16string text = LoadResourceString(id);
    if (text.empty())
        return;
    const DrawSize size = MeasureText(text, false);
    const int y = PlaceVertically(flow.y, size.cy);
    if (m_mode == kModeDrawing) {
        if (flow.noRecord) {
            flow.stopped = true;
            return;
        }
        if (m_style.linkKind != kHtmlLinkNone)
            AddHotArea({flow.x, y, flow.x + size.cx, y + size.cy});
        const Colour background = m_style.backgroundColor;
        m_surface->DrawText({flow.x, y}, text, m_style.color,
                            m_style.backgroundMode == kHtmlBackgroundOpaque ? &background : nullptr);
    }
    flow.x += size.cx;
}

// Selects the environment's editor font whatever the style holds, and refreshes the metrics that
// line heights and vertical placement read.
void CPPHtmlDrawer::SelectStyleFont()
{
    if (m_surface == nullptr)
        return;
    m_surface->SelectFont(m_env.editorFont());
    m_metrics = m_surface->GetTextMetrics();
}

void CPPHtmlDrawer::ApplyCssEntry(std::u16string_view selector)
{
    if (const auto declarations = GetCssStyle(selector))
        ApplyStyleText(*declarations, m_style);
}

// With justified, each blank adds its share from the current blank index on, so the width matches
// what DrawPiece advances.
DrawSize CPPHtmlDrawer::MeasureText(std::u16string_view text, bool justified)
{
    if (m_surface == nullptr)
        return {};
    DrawSize size = m_surface->GetTextExtent(text);
    if (justified && m_justifyBreaks > 0) {
        int blank = m_justifyUsed;
        for (char16_t unit : text)
            if (unit == u' ')
                size.cx += JustificationFor(blank++);
    }
    return size;
}

// Keeps the extra only when both it and the blank count are positive, otherwise turns
// justification off; the blank index always restarts at 0.
void CPPHtmlDrawer::SetTextJustification(int extra, int breaks)
{
    m_justifyExtra = extra > 0 && breaks > 0 ? extra : 0;
    m_justifyBreaks = m_justifyExtra > 0 ? breaks : 0;
    m_justifyUsed = 0;
}

// Divides the extra over the blanks and gives the first extra % breaks blanks one pixel more: 10
// over 4 blanks gives 3, 3, 2, 2; blanks past the count get 0.
int CPPHtmlDrawer::JustificationFor(int blankIndex) const
{
    if (m_justifyBreaks <= 0 || blankIndex >= m_justifyBreaks)
        return 0;
    return m_justifyExtra / m_justifyBreaks + (blankIndex < m_justifyExtra % m_justifyBreaks ? 1 : 0);
}

// Edges count as inside; on overlap the earliest area wins, and -1 means none.
int CPPHtmlDrawer::FindHotArea(DrawPoint point) const
{
    for (std::size_t i = 0; i < m_hotAreas.size(); ++i) {
        const DrawRect& r = m_hotAreas[i].rect;
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// The environment hears of a hover change only when the hovered link number changes, leaving every
// link included.
bool CPPHtmlDrawer::OnSetCursor(DrawPoint point)
{
    const int index = FindHotArea(point);
    if (index >= 0) {
        const HtmlHotArea& area = m_hotAreas[index];
        if (area.linkNumber != m_hoveredLink) {
            m_hoveredLink = area.linkNumber;
            if (m_env.hoverChanged)
                m_env.hoverChanged(m_hoveredLink);
        }
        return !area.linkText.empty();
    }
    if (m_hoveredLink != kNoHoveredLink) {
        m_hoveredLink = kNoHoveredLink;
        if (m_env.hoverChanged)
            m_env.hoverChanged(m_hoveredLink);
    }
    return false;
}

// The value is unused; message links do nothing here.
void CPPHtmlDrawer::ExecuteLink(DrawPoint point, uint32_t /*value*/)
{
    const int index = FindHotArea(point);
    if (index < 0 || m_hotAreas[index].linkText.empty())
        return;
    const HtmlHotArea& area = m_hotAreas[index];
    // Only web addresses open, in the browser; markup never starts a
    // program or names another scheme.
    if (area.linkKind == kHtmlLinkAddress && IsWebAddress(area.linkText) && m_env.openAddress)
        m_env.openAddress(area.linkText);
}

// An animation with frames moves to its next frame, wrapping to 0, once its tick count reaches its
// speed; the result is true when any frame changed.
bool CPPHtmlDrawer::AdvanceAnimations()
{
    bool changed = false;
    for (HtmlAnimation& animation : m_animations) {
        if (animation.frameCount <= 0)
            continue;
        if (++animation.tick >= animation.speed) {
            animation.currentFrame = animation.currentFrame + 1 >= animation.frameCount ? 0 : animation.currentFrame + 1;
            animation.tick = 0;
            changed = true;
        }
    }
    return changed;
}

// An id of 0, or no registry, gives an empty text.
std::u16string CPPHtmlDrawer::LoadResourceString(int id) const
{
    return id == 0 || m_registry == nullptr ? std::u16string() : m_registry->String(id);
}

// Returns the text between the first and second newline, or to the end when there is no second:
// "a\nb\nc" gives "b"; a text without newline gives empty.
std::u16string CPPHtmlDrawer::LoadResourceTip(int id) const
{
    const std::u16string text = LoadResourceString(id);
    const std::size_t first = text.find(u'\n');
    if (first == std::u16string::npos)
        return {};
    const std::size_t second = text.find(u'\n', first + 1);
    return text.substr(first + 1, second == std::u16string::npos ? std::u16string::npos : second - first - 1);
}
