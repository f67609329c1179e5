#pragma once

// Small text helpers shared by the validator's source files. Every helper
// works on views of the caller's text: the validator copies nothing into
// fixed buffers, so texts of any length are checked whole and quoted whole.

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TString.h>

#include "values/TextViews.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scriv::validator {

using scriv::isBlankOrTab;

// Trimmed at both ends of blanks, TABs, CRs and LFs, as TString::trim does.
inline std::u16string_view trimmed(std::u16string_view text)
{
    return trimmedView(text);
}

inline std::u16string_view skipBlanksAndTabs(std::u16string_view text)
{
    return skipBlanks(text);
}

inline bool isEnclosedInParens(std::u16string_view text)
{
    return text.size() >= 2 && text.front() == u'(' && text.back() == u')';
}

// Drops one leading "(" and one trailing ")" when both stand there.
inline std::u16string_view withoutOneParenPair(std::u16string_view text)
{
    return isEnclosedInParens(text) ? text.substr(1, text.size() - 2) : text;
}

// The position of the first `unit` that stands outside double-quoted
// strings (a backslash inside a string escapes the unit after it), or
// nothing.
inline std::optional<std::size_t> findOutsideStrings(std::u16string_view text, char16_t unit)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t current = text[i];
        if (inString) {
            if (current == u'\\')
                ++i;
            else if (current == u'"')
                inString = false;
        } else if (current == u'"') {
            inString = true;
        } else if (current == unit) {
            return i;
        }
    }
    return std::nullopt;
}

// The parts of a list separated by `separator` outside double-quoted
// strings; an empty text is one empty part.
inline std::vector<std::u16string_view> splitOutsideStrings(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    while (true) {
        const auto at = findOutsideStrings(text, separator);
        if (!at) {
            parts.push_back(text);
            return parts;
        }
        parts.push_back(text.substr(0, *at));
        text.remove_prefix(*at + 1);
    }
}

template <typename... Args>
[[noreturn]] void raise(std::u16string_view format, const Args&... args)
{
    const std::u16string message = formatWideString(format, args...);
    throw MyException(message.c_str());
}

} // namespace scriv::validator
