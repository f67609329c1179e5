#pragma once

// UTF-16 <-> wxString for the packaging tool's windows. Every label goes
// through here, so no text depends on the C locale.

#include "support/text/Utf8Codec.h"

#include <wx/string.h>

#include <string>
#include <string_view>

inline wxString ToWxText(std::u16string_view text)
{
    const std::string utf8 = support::ToUtf8(text);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

inline std::u16string FromWxText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return support::FromUtf8(std::string_view(utf8.data(), utf8.length()));
}
