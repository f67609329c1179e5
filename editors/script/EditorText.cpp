/*
 * Editor rules that need no editor window: the identifier run at a column, the line-number margin,
 * the commonest line end, the editor face and the completion list's rectangle.
 * FittedCompletionListRect and CompletionListHolds start from the list as the editor made it and
 * share the frame constants below. WidestTextWidth ranks texts by TextWidthBound so it measures
 * only a few of them.
 */
#include "editors/script/EditorText.h"

#include <algorithm>
#include <array>

namespace {

bool isIdentifierByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == '.' || byte >= 0x80;
}

// Frames and gaps of the list around its text, in pixels.
constexpr int kListBorder = 2;
constexpr int kTextMargin = 6;
constexpr int kScrollBarWidth = 16;
// Room kept right of the widest entry's text, so the list draws it whole.
constexpr int kTextRightGap = 8;

} // namespace

std::string_view WordAround(std::string_view line, std::size_t column)
{
    // Grows the run outward from the byte at column in both directions: for "x a.b" at column 3 it
    // gives "a.b". A blank or past-the-end column gives an empty view.
    if (column >= line.size() || !isIdentifierByte(static_cast<unsigned char>(line[column])))
        return {};
    std::size_t start = column;
    while (start > 0 && isIdentifierByte(static_cast<unsigned char>(line[start - 1])))
        --start;
    std::size_t end = column;
    while (end < line.size() && isIdentifierByte(static_cast<unsigned char>(line[end])))
        ++end;
    return line.substr(start, end - start);
}

int LineNumberMarginWidth(int digits, int measuredWidth)
{
    // Three digits give 8*3+12 = 36 pixels unless the measured width is wider.
    return std::max(8 * digits + 12, measuredWidth);
}

std::optional<LineEnding> PredominantLineEnding(std::string_view text)
{
    std::array<std::size_t, 3> counts{};
    std::optional<LineEnding> first;
    for (std::size_t i = 0; i < text.size(); ++i) {
        LineEnding kind;
        if (text[i] == '\n') {
            kind = LineEnding::Lf;
        } else if (text[i] != '\r') {
            continue;
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            kind = LineEnding::CrLf;
            // Skips the '\n' of a "\r\n", so the pair counts once as CrLf and not also as Lf.
            ++i;
        } else {
            kind = LineEnding::Cr;
        }
        ++counts[static_cast<std::size_t>(kind)];
        if (!first)
            first = kind;
    }
    if (!first)
        return std::nullopt;
    // Starting from the first kind met and replacing it only on a strictly larger count keeps the
    // first kind on a tie: "\n\r\n" counts one Lf and one CrLf and gives Lf.
    LineEnding most = *first;
    for (const LineEnding kind : {LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}) {
        if (counts[static_cast<std::size_t>(kind)] > counts[static_cast<std::size_t>(most)])
            most = kind;
    }
    return most;
}

std::string ChooseEditorFace(const std::string& requested, const std::function<bool(const std::string&)>& installed)
{
    static const std::array<std::string, 5> kCjkMonospace{
        "WenQuanYi Zen Hei Mono", "WenQuanYi Micro Hei Mono", "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",
        "AR PL UMing CN"};
    if (!requested.empty() && installed(requested))
        return requested;
    for (const std::string& face : kCjkMonospace) {
        if (installed(face))
            return face;
    }
    return "Monospace";
}

ScreenRect CompletionListRect(const CompletionListGeometry& geometry)
{
    // At least one row even for no entries, and at most visibleRows (itself at least 1). For
    // example, 12 entries with 5 visible rows give 5 rows and a scroll bar.
    const int rows = std::clamp(geometry.itemCount, 1, std::max(1, geometry.visibleRows));
    const bool scrolls = geometry.itemCount > rows;
    ScreenRect rect;
    rect.left = geometry.caretX - geometry.imageWidth - kTextMargin - kListBorder;
    rect.top = geometry.lineBottom;
    rect.right = geometry.caretX + geometry.widestItem + kTextMargin + kListBorder + (scrolls ? kScrollBarWidth : 0);
    rect.bottom = rect.top + rows * geometry.rowHeight + 2 * kListBorder;
    return rect;
}

namespace {

int neededListWidth(const CompletionListFit& fit, int textWidth)
{
    // Width the window has right of its drawing area (border, scroll bar) is added to the needed
    // width. Example: a list from 100 to 200, textLeft 120, clientRight 196 and a text 150 wide
    // give frame 4 and needed 20+150+8+4 = 182, more than the 100 the list has.
    const int frame = std::max(0, fit.list.right - fit.clientRight);
    return std::max(0, fit.textLeft - fit.list.left) + textWidth + kTextRightGap + frame;
}

} // namespace

bool CompletionListHolds(const CompletionListFit& fit, int width)
{
    return neededListWidth(fit, width) <= fit.list.right - fit.list.left;
}

ScreenRect FittedCompletionListRect(const CompletionListFit& fit)
{
    ScreenRect rect = fit.list;
    const int width = fit.list.right - fit.list.left;
    const int needed = neededListWidth(fit, fit.widestItem);
    const int displayWidth = std::max(0, fit.displayRight - fit.displayLeft);
    // Never narrower than now: with width 100, needed 182, maxWidth 600 and a display 1920 wide,
    // the list becomes 182 wide.
    const int fitted = std::max(width, std::min({needed, fit.maxWidth, displayWidth}));
    rect.right = rect.left + fitted;
    if (rect.right > fit.displayRight) {
        // Moves left only by the overflow and stops at the display's left edge, so a list already
        // wider than the display can still end past its right edge.
        const int shift = std::min(rect.right - fit.displayRight, std::max(0, rect.left - fit.displayLeft));
        rect.left -= shift;
        rect.right -= shift;
    }
    return rect;
}

int TextWidthBound(std::string_view text, const CharWidthBounds& bounds)
{
    int bound = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes 0x80..0xBF add nothing, so each multi-byte character counts once as
        // bounds.other.
        if (byte < 0x80)
            bound += bounds.ascii[byte];
        else if (byte >= 0xC0) // the lead byte stands for the whole character
            bound += bounds.other;
    }
    return bound;
}

int WidestTextWidth(const std::vector<std::string_view>& texts, const CharWidthBounds& bounds,
                    const std::function<int(std::string_view)>& measure)
{
    std::vector<std::pair<int, std::string_view>> byBound;
    byBound.reserve(texts.size());
    for (const std::string_view text : texts)
        byBound.emplace_back(TextWidthBound(text, bounds), text);
    std::sort(byBound.begin(), byBound.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (const auto& [bound, text] : byBound) {
        // Bounds are in sixteenths, and (bound+15)/16 rounds them up to whole pixels: 1600 gives
        // 100. Texts are sorted by falling bound, so once one cannot exceed the widest measured,
        // no later one can, and the loop stops.
        if ((bound + 15) / 16 <= widest)
            break;
        widest = std::max(widest, measure(text));
    }
    return widest;
}
