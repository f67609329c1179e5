#pragma once

// Name rules of the XML document: what an element's tag name is in the
// text, what a search name looks like, and which names may be written.

#include <cstdint>
#include <optional>
#include <string_view>

namespace support::xml {

// Length of the tag name that starts at nameStart (just after '<'): up to
// white space or one of ! " ' / ; < = > ? \ or the end of the text.
int32_t TagNameLength(std::u16string_view text, int32_t nameStart);

// The part of a search name that is compared with tag names. A search name
// is a name, an optional condition in brackets ("[2]", "[@id]",
// "[@id='x']"), and optional further steps ("/name[...]" or a final
// "/@attribute"); only the first name is compared. nullopt for a name that
// breaks this syntax or starts with '/', which finds nothing.
std::optional<std::u16string_view> SearchNameToCompare(std::u16string_view searchName);

// True for a name that XML allows for elements and attributes.
bool IsXmlName(std::u16string_view name);

// ASCII letters compared without case, everything else exactly.
bool EqualsIgnoringAsciiCase(std::u16string_view first, std::u16string_view second);

} // namespace support::xml
