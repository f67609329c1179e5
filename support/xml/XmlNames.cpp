/*
 * Applies the name rules to UTF-16 text. It finds where a tag name ends in the document text and
 * checks the search-name syntax used by navigation. It also tests whether a name is a valid XML
 * name and compares names without ASCII case. SearchNameToCompare reads steps of a name, an
 * optional bracketed condition and '/', but keeps only the first name.
 */
#include "support/xml/XmlNames.h"

namespace support::xml {
namespace {

bool isWhitespace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

bool endsTagName(char16_t unit)
{
    switch (unit) {
    case u'!': case u'"': case u'\'': case u'/': case u';': case u'<':
    case u'=': case u'>': case u'?': case u'\\':
        return true;
    default:
        return isWhitespace(unit);
    }
}

// A character of a name in a search step.
bool isSearchNameUnit(char16_t unit)
{
    // '[', ']' and '@' also end a search name, because they start a condition or an attribute
    // step.
    return !endsTagName(unit) && unit != u'[' && unit != u']' && unit != u'@';
}

std::size_t scanName(std::u16string_view text, std::size_t at)
{
    while (at < text.size() && isSearchNameUnit(text[at]))
        ++at;
    return at;
}

// Reads a bracketed condition at text[at] == '['; returns the position
// after its ']' or npos when it is malformed.
std::size_t scanCondition(std::u16string_view text, std::size_t at)
{
    // The condition is a position number that does not start with 0, "@name", or "@name=" followed
    // by a quoted value or by an unquoted value running to ']'.
    ++at;
    if (at < text.size() && text[at] >= u'1' && text[at] <= u'9') {
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
    } else if (at < text.size() && text[at] == u'@') {
        const std::size_t nameEnd = scanName(text, at + 1);
        if (nameEnd == at + 1)
            return std::u16string_view::npos;
        at = nameEnd;
        if (at < text.size() && text[at] == u'=') {
            ++at;
            if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
                // The value ends at the next instance of the same quote, so the other quote kind
                // may appear inside it.
                const std::size_t close = text.find(text[at], at + 1);
                if (close == std::u16string_view::npos)
                    return std::u16string_view::npos;
                at = close + 1;
            } else {
                // An unquoted value with no ']' runs to the end, and the check below then rejects
                // it.
                while (at < text.size() && text[at] != u']')
                    ++at;
            }
        }
    } else {
        return std::u16string_view::npos;
    }
    if (at >= text.size() || text[at] != u']')
        return std::u16string_view::npos;
    return at + 1;
}

// The code points that may start an XML name; isNameCodePoint adds the ones allowed after the
// first.
bool isNameStartCodePoint(char32_t cp)
{
    return cp == U':' || cp == U'_' || (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') ||
           (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
           (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || (cp >= 0x200C && cp <= 0x200D) ||
           (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
           (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

bool isNameCodePoint(char32_t cp)
{
    return isNameStartCodePoint(cp) || cp == U'-' || cp == U'.' || (cp >= U'0' && cp <= U'9') || cp == 0xB7 ||
           (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x203F && cp <= 0x2040);
}

char16_t foldAscii(char16_t unit)
{
    // Only A to Z are folded; every other unit is compared as it is.
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

} // namespace

int32_t TagNameLength(std::u16string_view text, int32_t nameStart)
{
    int32_t at = nameStart;
    const auto size = static_cast<int32_t>(text.size());
    // The name runs to the first separator or white space; a text that ends first gives the rest
    // of the text.
    while (at < size && !endsTagName(text[at]))
        ++at;
    return at - nameStart;
}

// Example: "a[2]/b/@c" reads "a", skips "[2]", reads "/b" and then the final "/@c", and returns
// "a". "/a" returns nullopt at once, because the first name is empty.
std::optional<std::u16string_view> SearchNameToCompare(std::u16string_view searchName)
{
    std::size_t at = 0;
    std::u16string_view first;
    for (bool firstStep = true;; firstStep = false) {
        const std::size_t nameEnd = scanName(searchName, at);
        if (nameEnd == at)
            return std::nullopt;
        if (firstStep)
            first = searchName.substr(0, nameEnd);
        at = nameEnd;
        if (at < searchName.size() && searchName[at] == u'[') {
            at = scanCondition(searchName, at);
            if (at == std::u16string_view::npos)
                return std::nullopt;
        }
        if (at == searchName.size())
            return first;
        // Anything other than '/' after a step, such as a space, breaks the syntax.
        if (searchName[at] != u'/')
            return std::nullopt;
        ++at;
        if (at < searchName.size() && searchName[at] == u'@') {
            // A final attribute step.
            const std::size_t attributeEnd = scanName(searchName, at + 1);
            // An attribute step must be last and must have a name.
            if (attributeEnd == at + 1 || attributeEnd != searchName.size())
                return std::nullopt;
            return first;
        }
    }
}

bool IsXmlName(std::u16string_view name)
{
    if (name.empty())
        return false;
    std::size_t at = 0;
    bool first = true;
    while (at < name.size()) {
        char32_t cp = name[at++];
        // A high surrogate must be followed by a low one, and the two are combined into one code
        // point. A lone low surrogate is refused.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (at >= name.size() || name[at] < 0xDC00 || name[at] > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[at++] - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (first ? !isNameStartCodePoint(cp) : !isNameCodePoint(cp))
            return false;
        first = false;
    }
    return true;
}

bool EqualsIgnoringAsciiCase(std::u16string_view first, std::u16string_view second)
{
    if (first.size() != second.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (foldAscii(first[i]) != foldAscii(second[i]))
            return false;
    }
    return true;
}

} // namespace support::xml
