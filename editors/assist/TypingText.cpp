/*
 * Small text helpers for typing assist. They trim blanks for both string widths, tell whether a
 * column lies in a string or "//" comment, strip delimiters from the word to complete, and map
 * full-width punctuation to ASCII.
 */
#include "editors/assist/TypingText.h"

#include <algorithm>

namespace {

bool isDelimiter(char16_t c)
{
    constexpr std::u16string_view kDelimiters = u"\"\r\n()+-*/&><=!|,%[]";
    return kDelimiters.find(c) != std::u16string_view::npos;
}

template <typename Char>
bool isBlank(Char c)
{
    return c == ' ' || c == '\t';
}

template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    return trimmed(text);
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    return trimmed(text);
}

bool IsInStringOrComment(std::string_view line, std::size_t column)
{
    // A column past the end of the line counts as inert.
    if (column >= line.size())
        return true;
    bool inString = false;
    for (std::size_t i = 0; i <= column; ++i) {
        const char c = line[i];
        // A backslash skips the next character, so an escaped quote does not toggle the string.
        // The loop includes the column itself, so a caret on an opening quote counts as inside.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"')
            inString = !inString;
        else if (!inString && c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            return true;
    }
    return inString;
}

std::u16string CompletionPrefix(std::u16string_view word)
{
    std::u16string text(trimmed(word));
    // Delimiters at both ends become blanks and are trimmed away: "(abc)" gives "abc". The second
    // loop never touches index 0.
    for (std::size_t i = 0; i < text.size() && isDelimiter(text[i]); ++i)
        text[i] = u' ';
    for (std::size_t i = text.size(); i > 1 && isDelimiter(text[i - 1]); --i)
        text[i - 1] = u' ';
    return std::u16string(trimmed(std::u16string_view(text)));
}

char32_t ReplaceFullWidthPunctuation(char32_t character, bool slashKeyDown)
{
    switch (character) {
    case U'\u201C':
    case U'\u201D': return U'"';
    // This mark gives "/" while the slash key is down and "\" otherwise.
    case U'\u3001': return slashKeyDown ? U'/' : U'\\';
    case U'\u3002': return U'.';
    case U'\u300A': return U'<';
    case U'\u300B': return U'>';
    case U'\u3010': return U'[';
    case U'\u3011': return U']';
    case U'\uFF01': return U'!';
    case U'\uFF08': return U'(';
    case U'\uFF09': return U')';
    case U'\uFF0C': return U',';
    case U'\uFF1A': return U':';
    case U'\uFF1B': return U';';
    case U'\uFFE5': return U'%';
    default: return character;
    }
}
