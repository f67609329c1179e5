#pragma once

// Encoding names as XML declarations and HTML meta tags give them, mapped
// to Windows code page numbers.

#include <string_view>

namespace support::xml {

// The code page number that stands for the process-wide ANSI code page.
inline constexpr int kAnsiCodePageNumber = 0;
// The document class's own UTF-32 form (32-bit little-endian code points),
// chosen by names that begin with "UTF-32" in upper case.
inline constexpr int kOwnUtf32Form = -32;

} // namespace support::xml

// The code page of an encoding name: kOwnUtf32Form for a name whose first
// six characters are "UTF-32"; the ANSI code page (kAnsiCodePageNumber) for
// an empty name, a name of 100 characters or more and a name not in the
// table; otherwise the table's code page for the name with ASCII letters
// folded to lower case.
int CodePageFromName(std::u16string_view name);
