/*
 * Wraps each line of a label on its own. WrapLabel splits at the text's own line feeds and keeps
 * them. wrapLine repeatedly cuts off the longest start of a line that fits, backs up to a break
 * character when there is one in it, and appends a line feed after each piece.
 */
#include "support/controls/LabelWrap.h"

namespace {

bool isBreakAfter(char16_t c)
{
    return c == u' ' || c == u'/' || c == u'\\';
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One line of the text (no line break in it), wrapped onto out.
void wrapLine(std::u16string_view line, int width, const TextMeasure& measure, std::u16string& out)
{
    while (!line.empty()) {
        // The longest start of the line that fits; at least one character.
        std::size_t fits = 0;
        for (std::size_t end = 1; end <= line.size(); ++end) {
            // A length that ends just before a low surrogate is not measured, so a piece never
            // ends between the two halves of a pair.
            if (end < line.size() && isLowSurrogate(line[end]))
                continue;
            if (measure(line.substr(0, end)) > width)
                break;
            fits = end;
        }
        if (fits == line.size()) {
            out.append(line);
            return;
        }
        if (fits == 0) {
            // When nothing fits, one character, or a whole surrogate pair, goes on a line alone,
            // so the loop always moves forward.
            fits = line.size() > 1 && isLowSurrogate(line[1]) ? 2 : 1;
        } else {
            // This backs up to just after the last blank or slash that fits; the break character
            // stays on the earlier line.
            for (std::size_t at = fits; at > 0; --at) {
                if (isBreakAfter(line[at - 1])) {
                    fits = at;
                    break;
                }
            }
        }
        out.append(line.substr(0, fits)).push_back(u'\n');
        line.remove_prefix(fits);
    }
}

} // namespace

std::u16string WrapLabel(std::u16string_view text, int width, const TextMeasure& measure)
{
    std::u16string out;
    for (;;) {
        const std::size_t end = text.find(u'\n');
        wrapLine(text.substr(0, end), width, measure, out);
        if (end == std::u16string_view::npos)
            return out;
        out.push_back(u'\n');
        text.remove_prefix(end + 1);
    }
}
