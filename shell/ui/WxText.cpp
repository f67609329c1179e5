/*
 * Both directions pass through UTF-8 with explicit lengths, so wxString's locale-dependent
 * conversions are never used.
 */
#include "shell/ui/WxText.h"

#include "support/text/Utf8Codec.h"

wxString ToWx(std::u16string_view text)
{
    const std::string utf8 = support::ToUtf8(text);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::u16string FromWx(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return support::FromUtf8(std::string_view(utf8.data(), utf8.length()));
}
