/*
 * Form-style percent encoding of bytes: staysAsIs picks the unreserved ASCII bytes that pass
 * unchanged, and UrlEncode escapes every other byte on its own.
 */
#include "support/text/UrlEncode.h"

namespace {

bool staysAsIs(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

} // namespace

std::string UrlEncode(std::string_view bytes)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(bytes.size());
    for (const char raw : bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        if (staysAsIs(byte)) {
            result.push_back(raw);
        } else if (byte == ' ') {
            result.push_back('+');
        } else {
            result.push_back('%');
            // High nibble first, then low: byte 0xE4 becomes "%E4", and a zero byte becomes "%00".
            result.push_back(kHexDigits[byte >> 4]);
            result.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    return result;
}
