/*
 * Finds the encoding a document declares by reading tokens from the start of the text with
 * XmlTokenScanner. An XML declaration at offset 0 gives its encoding attribute. Otherwise the
 * first start tag must be html, and a later meta tag with http-equiv Content-Type gives the
 * charset found in its content value. The search gives up at the end of head, at a problem token
 * or at the end of the text. IsUtf8Text looks only at the byte pattern.
 */
#include "support/xml/XmlEncoding.h"

#include "support/xml/XmlAttributeScan.h"
#include "support/xml/XmlNames.h"
#include "support/xml/XmlTokenScanner.h"

#include <vector>

namespace {

using support::xml::EqualsIgnoringAsciiCase;

// Each of these becomes a word of its own, so "charset=x" splits into three words.
bool isWordSeparator(char16_t unit)
{
    switch (unit) {
    case u'!': case u'"': case u'\'': case u'/': case u';': case u'<':
    case u'=': case u'>': case u'?': case u'\\':
        return true;
    default:
        return false;
    }
}

// Splits a content value into words at white space and at the separator
// characters, each of which is a word of its own.
std::vector<std::u16string_view> contentWords(std::u16string_view content)
{
    std::vector<std::u16string_view> words;
    std::size_t at = 0;
    while (at < content.size()) {
        const char16_t unit = content[at];
        if (XmlTokenScanner::IsWhitespace(unit)) {
            ++at;
        } else if (isWordSeparator(unit)) {
            words.push_back(content.substr(at, 1));
            ++at;
        } else {
            const std::size_t start = at;
            while (at < content.size() && !XmlTokenScanner::IsWhitespace(content[at]) && !isWordSeparator(content[at]))
                ++at;
            words.push_back(content.substr(start, at - start));
        }
    }
    return words;
}

std::u16string charsetOf(std::u16string_view content)
{
    const std::vector<std::u16string_view> words = contentWords(content);
    // Example: "text/html; charset=utf-8" splits into text, /, html, ;, charset, =, utf-8, which
    // gives "utf-8". The i + 2 bound makes sure a value word follows the "=".
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        if (EqualsIgnoringAsciiCase(words[i], u"charset") && words[i + 1] == u"=")
            return std::u16string(words[i + 2]);
    }
    return {};
}

} // namespace

std::u16string GetDeclaredEncoding(std::u16string_view text)
{
    using support::xml::FindXmlAttribute;
    using support::xml::UnquotedValue;

    XmlTokenScanner scanner(text);
    bool isHtml = false;
    // The loop leaves only through a return, at a match, a problem token or the end of the text.
    for (;;) {
        const XmlToken token = scanner.Next();
        const std::u16string_view name = text.substr(token.nameStart, token.nameLength);
        const int32_t nameEnd = token.nameStart + token.nameLength;
        switch (token.kind) {
        case XmlTokenScanner::kProcessingInstruction:
            // A declaration counts only when it opens the text.
            if (token.start == 0 && EqualsIgnoringAsciiCase(name, u"xml")) {
                const auto slot = FindXmlAttribute(text, nameEnd, token.End(), u"encoding", true);
                return slot.found ? std::u16string(UnquotedValue(text, slot)) : std::u16string();
            }
            break;
        case XmlTokenScanner::kEndTag:
            // A meta tag after the head has closed is not looked for.
            if (EqualsIgnoringAsciiCase(name, u"head"))
                return {};
            break;
        case XmlTokenScanner::kStartTag:
            // A first start tag other than html means the text is not HTML, so an XML document
            // without a declaration ends here with no encoding.
            if (!isHtml) {
                if (!EqualsIgnoringAsciiCase(name, u"html"))
                    return {};
                isHtml = true;
            } else if (EqualsIgnoringAsciiCase(name, u"meta")) {
                const auto equiv = FindXmlAttribute(text, nameEnd, token.End(), u"http-equiv", true);
                const auto content = FindXmlAttribute(text, nameEnd, token.End(), u"content", true);
                // The tag must have both attributes, and http-equiv must name Content-Type.
                if (equiv.found && content.found &&
                    EqualsIgnoringAsciiCase(UnquotedValue(text, equiv), u"Content-Type"))
                    return charsetOf(UnquotedValue(text, content));
            }
            break;
        case XmlTokenScanner::kProblem:
        case XmlTokenScanner::kEndOfText:
            return {};
        default:
            break;
        }
    }
}

bool IsUtf8Text(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // Bytes from the first zero on are not checked.
        if (lead == 0)
            return true;
        std::size_t followers = 0;
        // Example: 0x41 takes no followers, 0xC3 takes 1 and 0xE2 takes 2.
        if (lead < 0x80)
            followers = 0;
        else if (lead <= 0xDF)
            followers = 1;
        else if (lead <= 0xEF)
            followers = 2;
        else if (lead <= 0xF7)
            followers = 3;
        else
            return false;
        for (std::size_t k = 1; k <= followers; ++k) {
            // A follower that is missing at the end, or is below 0x80, makes the text invalid.
            if (at + k >= bytes.size() || static_cast<unsigned char>(bytes[at + k]) < 0x80)
                return false;
        }
        at += followers + 1;
    }
    return true;
}
