#pragma once

// The one pair of conversions between the IDE's UTF-16 text and wxString.
// Every UI text goes through them, so no label depends on the C locale.

#include <wx/string.h>

#include <string>
#include <string_view>

wxString ToWx(std::u16string_view text);
std::u16string FromWx(const wxString& text);
