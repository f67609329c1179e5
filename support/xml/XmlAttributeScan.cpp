/*
 * Walks a tag's attribute area token by token. It skips white space, steps over a quoted run or an
 * '=' with its value as one piece, and takes any other run up to white space, '/', '=', '>' or '?'
 * as a name. SetXmlAttribute and UnquotedValue both work from the slot FindXmlAttribute returns,
 * so all offsets are UTF-16 units of the same text.
 */
#include "support/xml/XmlAttributeScan.h"

#include "support/xml/XmlNames.h"

namespace support::xml {
namespace {

bool isWhitespace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

int32_t skipWhitespace(std::u16string_view text, int32_t at, int32_t end)
{
    while (at < end && isWhitespace(text[at]))
        ++at;
    return at;
}

// End of the value token at text[at] (just after '=' and white space).
int32_t valueEnd(std::u16string_view text, int32_t at, int32_t end)
{
    if (at < end && (text[at] == u'"' || text[at] == u'\'')) {
        const char16_t quote = text[at];
        for (int32_t close = at + 1; close < end; ++close) {
            if (text[close] == quote)
                return close + 1;
        }
        // A quote with no closing match runs to end, so an unterminated value takes the rest of
        // the range.
        return end;
    }
    // An unquoted value stops only at white space or '>': in a=b/> the value is "b/".
    while (at < end && !isWhitespace(text[at]) && text[at] != u'>')
        ++at;
    return at;
}

} // namespace

XmlAttributeSlot FindXmlAttribute(std::u16string_view text, int32_t from, int32_t end, std::u16string_view name,
                                  bool ignoreAsciiCase)
{
    XmlAttributeSlot slot;
    slot.insertAt = from;
    int32_t at = from;
    for (;;) {
        at = skipWhitespace(text, at, end);
        if (at >= end)
            return slot;
        const char16_t unit = text[at];
        // insertAt is left just after the last token, before the closing '/', '>' or '?'.
        if (unit == u'/' || unit == u'>' || unit == u'?')
            return slot;
        if (unit == u'"' || unit == u'\'') {
            at = valueEnd(text, at, end);
        } else if (unit == u'=') {
            // A name that did not match leaves its '=' for the next round, which lands here and
            // skips the value, so a value is never read as a name.
            at = valueEnd(text, skipWhitespace(text, at + 1, end), end);
        } else {
            const int32_t nameStart = at;
            while (at < end && !isWhitespace(text[at]) && text[at] != u'/' && text[at] != u'=' && text[at] != u'>' &&
                   text[at] != u'?')
                ++at;
            const std::u16string_view tokenName = text.substr(nameStart, at - nameStart);
            const bool matches = ignoreAsciiCase ? EqualsIgnoringAsciiCase(tokenName, name) : tokenName == name;
            const int32_t equals = skipWhitespace(text, at, end);
            // A name with no '=' after it, such as a bare word, does not match, and the scan goes
            // on.
            if (matches && equals < end && text[equals] == u'=') {
                slot.found = true;
                slot.valueStart = skipWhitespace(text, equals + 1, end);
                slot.valueLength = valueEnd(text, slot.valueStart, end) - slot.valueStart;
                return slot;
            }
        }
        // Set after every token, so trailing white space never moves insertAt past the last
        // attribute.
        slot.insertAt = at;
    }
}

int32_t SetXmlAttribute(std::u16string& text, int32_t from, int32_t end, std::u16string_view name,
                        std::u16string_view escapedValue)
{
    // The lookup is case-sensitive.
    const XmlAttributeSlot slot = FindXmlAttribute(text, from, end, name, false);
    std::u16string written;
    if (!slot.found) {
        written += u' ';
        written += name;
        written += u'=';
    }
    written += u'"';
    written += escapedValue;
    written += u'"';
    if (slot.found) {
        text.replace(static_cast<std::size_t>(slot.valueStart), static_cast<std::size_t>(slot.valueLength), written);
        // The growth can be negative: an old value 'abcd' (6 units) replaced by "x" (3) returns
        // -3.
        return static_cast<int32_t>(written.size()) - slot.valueLength;
    }
    text.insert(static_cast<std::size_t>(slot.insertAt), written);
    return static_cast<int32_t>(written.size());
}

std::u16string_view UnquotedValue(std::u16string_view text, const XmlAttributeSlot& slot)
{
    std::u16string_view value = text.substr(slot.valueStart, slot.valueLength);
    if (!value.empty() && (value.front() == u'"' || value.front() == u'\'')) {
        value.remove_prefix(1);
        // Only a matching closing quote is removed: "ab gives ab.
        if (!value.empty() && value.back() == text[slot.valueStart])
            value.remove_suffix(1);
    }
    return value;
}

} // namespace support::xml
