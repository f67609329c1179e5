/*
 * Converts between plain text and the escaped form written into element content and attribute
 * values. EscapeText replaces markup characters with entity references, and quotes only in
 * attribute values. UnescapeText decodes numeric references, and named ones through LookUpEntity.
 * Any '&' it cannot decode is left as written.
 */
#include "support/xml/XmlDocument.h"

#include "support/xml/XmlEntityTable.h"

namespace {

constexpr std::size_t kLongestReference = 9; // characters between '&' and ';'

// Code points above the BMP become a surrogate pair. Example: U+1F600 gives 0xD83D then 0xDE00.
void appendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

int digitValue(char16_t unit, int base)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (base == 16 && unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (base == 16 && unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

// The code point of "#65" or "#x41" (digits read as far as they reach);
// 0 when there is none or it is no character: beyond U+10FFFF or a
// surrogate.
char32_t numericReference(std::u16string_view body)
{
    int base = 10;
    // Index 0 is the '#'. Only a lower-case 'x' selects hex.
    std::size_t at = 1;
    if (at < body.size() && body[at] == u'x') {
        base = 16;
        ++at;
    }
    uint64_t value = 0;
    for (; at < body.size(); ++at) {
        const int digit = digitValue(body[at], base);
        if (digit < 0)
            break;
        // The body is at most nine characters, so the value fits in 64 bits.
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    // "#" or "#x" with no digits yields 0, which also counts as nothing decoded, so "&#0;" stays
    // as written.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return static_cast<char32_t>(value);
}

// Decodes the reference body (between '&' and ';'); 0 when it decodes to
// nothing.
char32_t decodeReference(std::u16string_view body)
{
    if (body.empty())
        return 0;
    if (body.front() == u'#')
        return numericReference(body);
    const std::optional<char16_t> named = support::xml::LookUpEntity(body);
    return named ? *named : 0;
}

} // namespace

std::u16string CXmlDocument::EscapeText(std::u16string_view text, bool forAttribute)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        switch (unit) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (forAttribute)
                out += u"&quot;";
            else
                out += unit;
            break;
        case u'\'':
            if (forAttribute)
                out += u"&apos;";
            else
                out += unit;
            break;
        default:
            out += unit;
        }
    }
    return out;
}

std::u16string CXmlDocument::UnescapeText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t ampersand = text.find(u'&', at);
        if (ampersand == std::u16string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, ampersand - at));
        at = ampersand + 1;

        // '&', at most nine ASCII characters, ';'.
        std::size_t end = at;
        // The scan stops at ';', at a non-ASCII unit, or once the body is longer than allowed. The
        // check below then accepts only a ';' within the limit.
        while (end < text.size() && end - at <= kLongestReference && text[end] != u';' && text[end] < 0x80)
            ++end;
        char32_t decoded = 0;
        // Example: "&#x41;" decodes to 'A'. "&unknown;" and a '&' with no ';' decode to nothing.
        if (end < text.size() && text[end] == u';' && end - at <= kLongestReference)
            decoded = decodeReference(text.substr(at, end - at));
        if (decoded == 0) {
            // Only the '&' is consumed, so the text after it is copied and scanned normally. For
            // example, "a & b" comes back unchanged.
            out.push_back(u'&'); // copied; decoding goes on after it
            continue;
        }
        appendCodePoint(out, decoded);
        at = end + 1;
    }
    return out;
}
