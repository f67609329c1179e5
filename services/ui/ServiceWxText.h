#pragma once

// UTF-16 text <-> wxString for the services' windows, through UTF-8 (never
// through the C locale, which would empty every Chinese text).

#include "support/text/Utf8Codec.h"

#include <wx/string.h>

#include <string>
#include <string_view>

inline wxString ServiceWx(std::u16string_view text)
{
    return wxString::FromUTF8(support::ToUtf8(text));
}

inline std::u16string ServiceText(const wxString& text)
{
    return support::FromUtf8(text.utf8_string());
}
