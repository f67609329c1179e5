#pragma once

// The small text tests the readers of the language share: blanks, names,
// trimming. Text is engine text (UTF-16 code units).

#include <scrivcore/TString.h>

#include <string>
#include <string_view>

namespace scriv {

// A blank or a TAB: what separates the parts of a statement.
inline bool isBlankOrTab(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

// A name starts with an ASCII letter, "_" or a Chinese character and goes
// on with those or digits.
inline bool isNameStart(char16_t unit)
{
    return TString::isAlpha(unit) || unit == u'_' || TString::isChinese(unit);
}

inline bool isNamePart(char16_t unit)
{
    return isNameStart(unit) || TString::isDigit(unit);
}

// Without the blanks, TABs, CRs and LFs at both ends.
inline std::u16string_view trimmedView(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && TString::isWhitespace(text[first]))
        ++first;
    while (last > first && TString::isWhitespace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

inline std::u16string trimmedCopy(std::u16string_view text)
{
    return std::u16string(trimmedView(text));
}

// Without the blanks and TABs at the start.
inline std::u16string_view skipBlanks(std::u16string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && isBlankOrTab(text[first]))
        ++first;
    return text.substr(first);
}

} // namespace scriv
