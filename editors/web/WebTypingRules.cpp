/*
 * Implements the typing rules as free functions over UTF-8 string views. WebCaretWord checks its
 * guards and then calls StripCaretWordPrefixes; the other two functions stand alone.
 */
#include "editors/web/WebTypingRules.h"

#include "editors/assist/TypingText.h"

#include <algorithm>
#include <array>

namespace {

// U+3001, the one character whose replacement depends on the slash key.
constexpr char32_t kIdeographicComma = 0x3001;

// Tested once each, in this order: a later one sees what the earlier ones
// left (">=x" loses ">" and then "=").
constexpr std::array<std::string_view, 26> kOperatorPrefixes{
    "\r", "\n", "(", "+", "-", "*", "/", "&", ">", ">=", "=", "==", "<",
    "<=", "!=", "&&", "||", "!", "%", ",", "[", "+=", "-=", "*=", "/=", "&=",
};

// The same blanks std::isspace accepts in the C locale, tested without a locale and without a cast
// of the char.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::optional<char32_t> WebTypedReplacement(char32_t typed, bool replaceSign,
                                            const std::function<bool()>& slashKeyDown)
{
    if (!replaceSign)
        return std::nullopt;
    const bool slash = typed == kIdeographicComma && slashKeyDown && slashKeyDown();
    const char32_t mapped = ReplaceFullWidthPunctuation(typed, slash);
    if (mapped == typed)
        return std::nullopt;
    return mapped;
}

std::string WebAutoIndentText(int previousIndentColumns)
{
    // The new line must stay one the typing aids still examine.
    const int limit = static_cast<int>(kMaxAssistLineBytes) - 1;
    // A negative width gives no blanks, and a width of 8 gives eight spaces.
    return std::string(static_cast<std::size_t>(std::clamp(previousIndentColumns, 0, limit)), ' ');
}

std::string StripCaretWordPrefixes(std::string_view span)
{
    std::size_t start = 0;
    while (start < span.size() && isWhiteSpace(span[start]))
        ++start;
    std::string_view word = span.substr(start);
    // "==x" loses only one "=", because "=" is tested before "==" and each prefix only once, so
    // the result is "=x".
    for (const std::string_view prefix : kOperatorPrefixes) {
        if (word.substr(0, prefix.size()) == prefix)
            word.remove_prefix(prefix.size());
    }
    return std::string(word);
}

std::string WebCaretWord(std::string_view span, std::string_view line, int column)
{
    if (span.empty() || span.size() >= kMaxAssistLineBytes)
        return {};
    // Column -1, the caret standing at the line's start, ends here, as does any column past the
    // line's end.
    if (column < 0 || static_cast<std::size_t>(column) >= line.size())
        return {};
    // Only a space stops the word here; a tab before the caret still goes on to the later checks.
    if (line[static_cast<std::size_t>(column)] == ' ')
        return {};
    if (line.size() >= kMaxAssistLineBytes || IsInStringOrComment(line, static_cast<std::size_t>(column)))
        return {};
    return StripCaretWordPrefixes(span);
}
