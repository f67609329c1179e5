#pragma once

// Finds an attribute in a start tag or processing instruction, the way the
// document reads and edits attributes: tokens are quoted runs, unquoted
// values after '=', names, and a lone '=', '/', '>' or '?'.

#include <cstdint>
#include <string>
#include <string_view>

namespace support::xml {

struct XmlAttributeSlot {
    bool found = false;
    // The value as written (quotes included) when found.
    int32_t valueStart = 0;
    int32_t valueLength = 0;
    // Where a new attribute goes: right after the last attribute, before
    // any white space and the closing "/>", ">" or "?>".
    int32_t insertAt = 0;
};

// Scans text[from, end) (from = just after the tag name) for the attribute
// name followed by '=' and a value; stops at '/', '>' or '?'.
XmlAttributeSlot FindXmlAttribute(std::u16string_view text, int32_t from, int32_t end, std::u16string_view name,
                                  bool ignoreAsciiCase);

// Sets the attribute in text[from, end) to the value (already escaped):
// an existing value, with its quotes, is replaced by the value in double
// quotes; otherwise a blank, the name, '=' and the quoted value are
// inserted after the last attribute. Returns how many units the tag grew.
int32_t SetXmlAttribute(std::u16string& text, int32_t from, int32_t end, std::u16string_view name,
                        std::u16string_view escapedValue);

// The value of a found attribute without its quotes.
std::u16string_view UnquotedValue(std::u16string_view text, const XmlAttributeSlot& slot);

} // namespace support::xml
