/*
 * Puts comment markers into an IEditableText and takes them out again, for the three web comment
 * styles. Each command first turns the selection into a Span, then runs either a line-by-line
 * helper for "//" or a helper for a marker pair. It ends in finish, which turns the shifted
 * offsets into the selection to restore. The helpers edit as they go and ask for line bounds again
 * after each edit, because every insert or delete moves the offsets after it.
 */
#include "editors/web/WebComments.h"

#include <algorithm>
#include <cctype>

namespace {

// The bytes read at most where a marker is looked for in a selection.
constexpr int64_t kMaxReadBytes = 1024;

struct Markers {
    std::string_view open;
    std::string_view close;
};

Markers markersOf(WebCommentStyle style)
{
    return style == WebCommentStyle::Markup ? Markers{"<!--", "-->"} : Markers{"/*", "*/"};
}

int64_t size(std::string_view text)
{
    return static_cast<int64_t>(text.size());
}

// What every command starts from: the selection, its first and last line
// (a last line the selection only touches at its start is left out).
struct Span {
    int64_t start;
    int64_t end;
    bool caretAtStart;
    int64_t first;
    int64_t last;
    int64_t firstStart;
};

Span spanOf(const IEditableText& text, WebSelection selection)
{
    Span span;
    span.start = std::clamp<int64_t>(std::min(selection.start, selection.end), 0, text.Length());
    span.end = std::clamp<int64_t>(std::max(selection.start, selection.end), 0, text.Length());
    // The caret counts as at the start whenever it stands before the selection's end; an empty
    // selection, whose caret equals its end, reads as false.
    span.caretAtStart = selection.caret < span.end;
    span.first = text.LineFromPosition(span.start);
    span.last = text.LineFromPosition(span.end);
    span.firstStart = text.LineStart(span.first);
    if (span.last > span.first && span.end == text.LineStart(span.last))
        --span.last;
    return span;
}

// The selection kept inside the text and not before its first line.
WebCommentOutcome finish(const IEditableText& text, const Span& span, int64_t start, int64_t end)
{
    WebCommentOutcome outcome;
    // The lower bound is the first line's start, capped at Length. A start moved back past its
    // line, as removeLineComments can do, snaps back to that line's start.
    outcome.start = std::clamp<int64_t>(start, std::min(span.firstStart, text.Length()), text.Length());
    outcome.end = std::clamp<int64_t>(end, outcome.start, text.Length());
    outcome.caretAtStart = span.caretAtStart;
    return outcome;
}

WebCommentOutcome refusal()
{
    WebCommentOutcome outcome;
    outcome.refused = true;
    return outcome;
}

int64_t lineLength(const IEditableText& text, int64_t line)
{
    return text.LineEnd(line) - text.LineStart(line);
}

int64_t leadingBlanks(std::string_view text)
{
    int64_t count = 0;
    // Only spaces are counted, so a tab ends the count.
    while (count < size(text) && text[static_cast<std::size_t>(count)] == ' ')
        ++count;
    return count;
}

bool startsWithAt(std::string_view text, int64_t at, std::string_view marker)
{
    // A negative at, as when the text is shorter than the closing marker, reads as no match.
    return at >= 0 && at + size(marker) <= size(text) && text.substr(static_cast<std::size_t>(at), marker.size()) == marker;
}

// ---- "//" line by line ----

WebCommentOutcome addLineComments(IEditableText& text, const Span& span)
{
    int64_t start = span.start;
    int64_t end = span.end;
    for (int64_t line = span.first; line <= span.last; ++line) {
        const int64_t length = lineLength(text, line);
        // The lines before this one are already commented, and the refusal leaves them so.
        if (length > kMaxWebCommentLineBytes)
            return refusal();
        if (length == 0)
            continue;
        // "//" holds no line break, so line numbers and the loop bound stay valid while each later
        // line's start shifts by 2.
        text.Insert(text.LineStart(line), "//");
        // Only the first line's marker lies before the selection start, while every commented line
        // pushes the end on by 2. For "a\nb" selected as [0, 3], the result is "//a\n//b" with the
        // selection [2, 7].
        if (line == span.first)
            start += 2;
        end += 2;
    }
    return finish(text, span, start, end);
}

WebCommentOutcome removeLineComments(IEditableText& text, const Span& span)
{
    int64_t start = span.start;
    int64_t end = span.end;
    for (int64_t line = span.first; line <= span.last; ++line) {
        if (lineLength(text, line) > kMaxWebCommentLineBytes)
            return refusal();
        const int64_t lineStart = text.LineStart(line);
        const std::string content = text.Range(lineStart, text.LineEnd(line));
        const int64_t at = leadingBlanks(content);
        if (!startsWithAt(content, at, "//"))
            continue;
        text.Delete(lineStart + at, 2);
        // When start stood before the marker, start - 2 can fall before the line, and finish
        // clamps it back to the first line's start.
        if (line == span.first)
            start -= 2;
        end -= 2;
    }
    return finish(text, span, start, end);
}

// ---- markers around a line or a selection ----

WebCommentOutcome addAround(IEditableText& text, const Span& span, Markers markers)
{
    if (span.first == span.last) {
        text.Insert(text.LineStart(span.first), markers.open);
        // LineEnd is asked after the opening marker is in, so the closing marker goes after the
        // line's last byte. The returned selection keeps its old offsets.
        text.Insert(text.LineEnd(span.first), markers.close);
        return finish(text, span, span.start, span.end);
    }
    text.Insert(span.start, markers.open);
    text.Insert(span.end + size(markers.open), markers.close);
    return finish(text, span, span.start, span.end + size(markers.open) + size(markers.close));
}

// One line: the opening marker after the leading blanks and the closing
// marker at the line's end go. Style sheets look at the line's very end,
// pages skip trailing blanks first; neither moves the selection on a page.
WebCommentOutcome removeAroundLine(IEditableText& text, const Span& span, Markers markers, bool block)
{
    const int64_t line = span.first;
    if (lineLength(text, line) > kMaxWebCommentLineBytes)
        return refusal();
    int64_t end = span.end;
    const int64_t lineStart = text.LineStart(line);
    std::string content = text.Range(lineStart, text.LineEnd(line));
    const int64_t at = leadingBlanks(content);
    if (startsWithAt(content, at, markers.open)) {
        text.Delete(lineStart + at, size(markers.open));
        if (block)
            end -= size(markers.open);
        // Read again so that the closing marker is looked for in the text without the opening
        // marker.
        content = text.Range(lineStart, text.LineEnd(line));
    }
    int64_t tail = size(content);
    if (!block) {
        while (tail > 0 && content[static_cast<std::size_t>(tail - 1)] == ' ')
            --tail;
    }
    if (startsWithAt(content, tail - size(markers.close), markers.close)) {
        text.Delete(lineStart + tail - size(markers.close), size(markers.close));
        if (block)
            end -= size(markers.close);
    }
    return finish(text, span, span.start, end);
}

bool isTrailingSpace(char c)
{
    return c == '\n' || c == '\r' || c == ' ';
}

// Several lines: the opening marker after the blanks at the selection's
// start, the closing marker before the line ends and blanks at its end,
// each looked for within the first or last 1024 bytes of the selection.
WebCommentOutcome removeAroundSelection(IEditableText& text, const Span& span, Markers markers)
{
    int64_t end = span.end;
    // Both windows are as long as the selection, up to 1024 bytes.
    const int64_t count = std::min(kMaxReadBytes, end - span.start);
    const std::string head = text.Range(span.start, span.start + count);
    const int64_t at = leadingBlanks(head);
    if (startsWithAt(head, at, markers.open)) {
        text.Delete(span.start + at, size(markers.open));
        end -= size(markers.open);
    }
    // The tail window is taken after the opening marker is gone. It ends at the adjusted end and
    // never starts before the selection's start.
    const int64_t windowStart = std::max(span.start, end - count);
    const std::string tailText = text.Range(windowStart, end);
    int64_t tail = size(tailText);
    // Line ends count as trailing space here too, so a selection ending just after a line break
    // still finds the marker before it.
    while (tail > 0 && isTrailingSpace(tailText[static_cast<std::size_t>(tail - 1)]))
        --tail;
    if (startsWithAt(tailText, tail - size(markers.close), markers.close)) {
        text.Delete(windowStart + tail - size(markers.close), size(markers.close));
        end -= size(markers.close);
    }
    return finish(text, span, span.start, end);
}

} // namespace

WebCommentStyle WebCommentStyleFor(WebKind kind, std::string_view path)
{
    switch (kind) {
    case WebKind::Css: return WebCommentStyle::Block;
    case WebKind::JavaScript: return WebCommentStyle::Line;
    case WebKind::Php: break;
    }
    // A path shorter than four bytes is compared whole, so it never matches ".php".
    std::string tail(path.substr(path.size() >= 4 ? path.size() - 4 : 0));
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".php" ? WebCommentStyle::Line : WebCommentStyle::Markup;
}

WebCommentOutcome AddWebComment(IEditableText& text, WebCommentStyle style, WebSelection selection)
{
    const Span span = spanOf(text, selection);
    if (style == WebCommentStyle::Line)
        return addLineComments(text, span);
    return addAround(text, span, markersOf(style));
}

WebCommentOutcome RemoveWebComment(IEditableText& text, WebCommentStyle style, WebSelection selection)
{
    const Span span = spanOf(text, selection);
    if (style == WebCommentStyle::Line)
        return removeLineComments(text, span);
    // Single-line unmarking with a marker pair goes to the line helper, and block decides whether
    // the deletions move the selection end.
    if (span.first == span.last)
        return removeAroundLine(text, span, markersOf(style), style == WebCommentStyle::Block);
    return removeAroundSelection(text, span, markersOf(style));
}
