#pragma once

// Conversions for test fixtures and failure messages.

#include <scrivcore/TString.h>

#include <string>
#include <string_view>

namespace testtext {

inline std::u16string fromUtf8(std::string_view text)
{
    return TString::fromUtf8(text);
}

inline std::string toUtf8(std::u16string_view text)
{
    return TString::toUtf8(text);
}

} // namespace testtext
