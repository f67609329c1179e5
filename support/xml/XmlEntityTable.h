#pragma once

// The named character references that element content may use: the HTML
// 4.01 set plus "apos" (253 names).

#include <cstddef>
#include <optional>
#include <string_view>

namespace support::xml {

// The character a reference name stands for. The name is looked up in its
// exact case first; a name that matches only without regard to letter case
// ("&AMP;") decodes to the form that holds an upper-case letter when the
// set has two forms ("&EACUTE;" is U+00C9).
std::optional<char16_t> LookUpEntity(std::u16string_view name);

// Number of names in the table.
std::size_t EntityCount();

} // namespace support::xml
