/*
 * Turns a catalogue description into tip text by cutting it at two markers: the text before the
 * description marker becomes the prototype, the text between the markers the body, and the rest
 * the example. The three parts go out in that order, with a blank line after the prototype and
 * after the body. Bars are dropped from the prototype, the body and the first example line, and
 * every line is trimmed. The second function returns the caret word with its leading white space
 * removed, or nothing when its guards apply.
 */
#include "editors/assist/ItemTip.h"

#include <vector>

namespace {

constexpr std::u16string_view kDescriptionMarker = u"函数说明:";
constexpr std::u16string_view kExampleMarker = u"调用例子:";

std::u16string_view trimmed(std::u16string_view text)
{
    constexpr std::u16string_view kWhite = u" \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::u16string_view::npos)
        return {};
    // first was found, so find_last_not_of cannot be npos; "  ab " gives first 2, last 3, length
    // 2.
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

std::u16string withoutBars(std::u16string_view text)
{
    std::u16string result;
    for (const char16_t c : text) {
        if (c != u'|')
            result += c;
    }
    return result;
}

std::vector<std::u16string_view> linesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', start);
        // The last piece runs to the end, so a text ending in "\n" yields an empty last line; a
        // "\r" left by "\r\n" is removed later by trimmed.
        lines.push_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos)
            return lines;
        start = end + 1;
    }
}

// The part of `text` from `marker` on; all of it when the marker is missing.
std::u16string_view fromMarker(std::u16string_view text, std::u16string_view marker)
{
    const std::size_t at = text.find(marker);
    return at == std::u16string_view::npos ? text : text.substr(at);
}

// The part before `marker`; empty when the marker is missing.
std::u16string_view beforeMarker(std::u16string_view text, std::u16string_view marker)
{
    const std::size_t at = text.find(marker);
    return at == std::u16string_view::npos ? std::u16string_view() : text.substr(0, at);
}

} // namespace

std::u16string BuildItemTipText(std::u16string_view description)
{
    // Without the description marker the prototype is empty, so the tip starts with "\n\n" and the
    // whole description is read as the rest.
    std::u16string tip(trimmed(withoutBars(beforeMarker(description, kDescriptionMarker))));
    tip += u"\n\n";

    const std::u16string_view rest = trimmed(fromMarker(description, kDescriptionMarker));
    const std::u16string body(trimmed(withoutBars(beforeMarker(rest, kExampleMarker))));
    const std::vector<std::u16string_view> bodyLines = linesOf(body);
    for (std::size_t i = 0; i < bodyLines.size(); ++i) {
        tip += trimmed(bodyLines[i]);
        // Only the last body line gets "\n\n", which is the blank line before the example; an
        // empty body still adds one empty line.
        tip += i + 1 < bodyLines.size() ? u"\n" : u"\n\n";
    }

    const std::u16string_view example = trimmed(fromMarker(rest, kExampleMarker));
    const std::vector<std::u16string_view> exampleLines = linesOf(example);
    for (std::size_t i = 0; i < exampleLines.size(); ++i) {
        // Only the first example line, the one that holds the example marker, has its bars
        // removed; later lines keep theirs.
        tip += i == 0 ? std::u16string(trimmed(withoutBars(exampleLines[i]))) : std::u16string(trimmed(exampleLines[i]));
        // The first line always ends in "\n", even when it is the only one, while the last of
        // several lines gets no line end.
        if (i == 0 || i + 1 < exampleLines.size())
            tip += u"\n";
    }
    return tip;
}

std::string HighlightedWordAtCaret(std::string_view word, char beforeCaret, bool inert)
{
    if (beforeCaret == ' ' || inert)
        return {};
    // Only leading white space is removed; trailing characters stay in the word.
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t' || word.front() == '\r' || word.front() == '\n'))
        word.remove_prefix(1);
    return std::string(word);
}
