/*
 * Takes a function's description text apart by finding its three markers. The prototype is sought
 * only before the description marker. The description runs from that marker to the example marker,
 * and the example is what follows its own marker.
 */
#include "projects/tree/FunctionDescriptionText.h"

namespace {

constexpr std::u16string_view kPrototypeMarker = u"函数原型:";
constexpr std::u16string_view kDescriptionMarker = u"函数说明:";
constexpr std::u16string_view kExampleMarker = u"调用例子:";

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// What follows the marker and the one character after it ("|"); empty
// when the marker is missing.
std::u16string_view AfterMarker(std::u16string_view text, std::u16string_view marker)
{
    const auto at = text.find(marker);
    if (at == std::u16string_view::npos)
        return {};
    // The +1 skips the one separator after the marker, so a marker at the very end, or followed
    // only by that character, gives empty text.
    const auto start = at + marker.size() + 1;
    return start >= text.size() ? std::u16string_view{} : text.substr(start);
}

} // namespace

std::u16string TrimWhiteSpace(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsWhite(text[first]))
        ++first;
    while (last > first && IsWhite(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

FunctionDescriptionParts SplitFunctionDescription(std::u16string_view text)
{
    FunctionDescriptionParts parts;
    const auto descriptionAt = text.find(kDescriptionMarker);
    // Searching only before the description marker keeps a prototype marker inside the description
    // or example from being taken; with no description marker the whole text is searched.
    parts.prototype = TrimWhiteSpace(AfterMarker(text.substr(0, descriptionAt), kPrototypeMarker));

    std::u16string_view rest = AfterMarker(text, kDescriptionMarker);
    while (!rest.empty() && IsWhite(rest.front()))
        rest.remove_prefix(1);

    // Each line is trimmed on its own and the lines are joined by LF, so CR LF rows lose their CR:
    // " a:x \r\n b:y " becomes "a:x\nb:y".
    const std::u16string body = TrimWhiteSpace(rest.substr(0, rest.find(kExampleMarker)));
    std::u16string joined;
    std::size_t start = 0;
    while (start <= body.size()) {
        const auto end = body.find(u'\n', start);
        const auto piece = std::u16string_view(body).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (start > 0)
            joined += u'\n';
        joined += TrimWhiteSpace(piece);
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    parts.description = TrimWhiteSpace(joined);
    parts.example = std::u16string(AfterMarker(rest, kExampleMarker));
    return parts;
}
