#pragma once

// URL encoding of a query value (form style: a blank becomes "+").

#include <string>
#include <string_view>

// ASCII letters and digits and "-", "_", ".", "~" stay as they are, a blank
// becomes "+", every other byte (zero, controls and 0x80 to 0xFF included)
// becomes "%" and two upper-case hexadecimal digits. Callers pass UTF-8.
std::string UrlEncode(std::string_view bytes);
