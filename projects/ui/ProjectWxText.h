/*
 * Converts UTF-16 to and from wxString code point by code point through wchar_t, joining and
 * splitting surrogate pairs by hand.
 */
#pragma once

// UTF-16 text <-> wxString for the projects' windows (never through the C
// locale, which would empty every Chinese text).

#include <wx/string.h>

#include <string>
#include <string_view>

inline wxString ToWx(std::u16string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D<<10) +
        // 0x200 = 0x1F600. A lone surrogate is copied as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        wide.push_back(static_cast<wchar_t>(c));
    }
    return wxString(wide);
}

inline std::u16string FromWx(const wxString& text)
{
    std::u16string out;
    for (wxUniChar c : text) {
        const char32_t value = c.GetValue();
        // 0x1F600 is split back: 0xF600>>10 = 0x3D gives D83D, and 0xF600&0x3FF = 0x200 gives
        // DE00.
        if (value >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(value));
        }
    }
    return out;
}
