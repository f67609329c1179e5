/*
 * Cuts UTF-16 XML text into tokens, one per call of Next, starting at m_position. Next chooses a
 * scanner by the unit after '<'. Every path ends in closeAt, which sets kind and length and moves
 * m_position to the token's end, so successive tokens cover the text without gaps. A construct
 * with no end becomes a kProblem token that runs to the end of the text. A malformed one becomes a
 * kProblem token ending after the next '>' or before the next '<'. Each Next call clears the
 * notes.
 */
#include "support/xml/XmlTokenScanner.h"

#include "support/xml/XmlDocument.h"

namespace {

// A start tag may begin with ':', '_', an upper-case ASCII letter or any unit above '`'. That
// range covers the lower-case letters and every non-ASCII unit; digits, '-' and '.' do not
// qualify.
bool startsStartTag(char16_t unit)
{
    return unit == u':' || unit == u'_' || (unit >= u'A' && unit <= u'Z') || unit > u'`';
}

} // namespace

// Returns the index of what at or after from, or -1 when it is not found or from is past the end.
int32_t XmlTokenScanner::find(std::u16string_view what, int32_t from) const
{
    if (from > size())
        return -1;
    const std::size_t found = m_text.find(what, static_cast<std::size_t>(from));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

// A found terminator closes the token just after it; otherwise the token becomes unterminated.
XmlToken XmlTokenScanner::closeAfter(XmlToken token, int32_t kind, int32_t from, std::u16string_view terminator,
                                     std::u16string_view unterminatedType)
{
    const int32_t found = find(terminator, from);
    if (found < 0) {
        token.kind = kind;
        return unterminated(token, unterminatedType);
    }
    return closeAt(token, kind, found + static_cast<int32_t>(terminator.size()));
}

// Notes the construct type and where it began, then spans the rest of the text with a kProblem
// token, so the following call returns kEndOfText.
XmlToken XmlTokenScanner::unterminated(XmlToken token, std::u16string_view type)
{
    CXmlDocument::AddNote(m_notes, u"unterminated_tag_syntax", type, CXmlDocument::kNoteType, token.start);
    return closeAt(token, kProblem, size());
}

// Resynchronises by ending the problem token after the next '>', or just before the next '<' so
// that the '<' starts the next token. With neither ahead, the token becomes unterminated.
XmlToken XmlTokenScanner::problem(XmlToken token, std::u16string_view noteName, int32_t from,
                                  std::u16string_view unterminatedType)
{
    CXmlDocument::AddNote(m_notes, noteName, std::nullopt, 0, token.start);
    for (int32_t i = from; i < size(); ++i) {
        if (m_text[i] == u'>')
            return closeAt(token, kProblem, i + 1);
        if (m_text[i] == u'<')
            return closeAt(token, kProblem, i);
    }
    return unterminated(token, unterminatedType);
}

XmlToken XmlTokenScanner::Next()
{
    m_notes.clear();
    XmlToken token;
    token.start = m_position;
    // The position stays at the end, so further calls keep returning kEndOfText.
    if (m_position >= size())
        return closeAt(token, kEndOfText, m_position);
    if (m_text[m_position] != u'<')
        return scanText(token);

    int32_t at = m_position + 1;
    if (at >= size())
        return unterminated(token, u"tag");
    const char16_t marker = m_text[at];
    // End tag: the name stops at white space, '/' or '>', and the token runs to the first '>'.
    // Example: </a > gives the name a and a length of 5.
    if (marker == u'/') {
        token.nameStart = at + 1;
        int32_t nameEnd = token.nameStart;
        while (nameEnd < size() && !IsWhitespace(m_text[nameEnd]) && m_text[nameEnd] != u'/' && m_text[nameEnd] != u'>')
            ++nameEnd;
        token.nameLength = nameEnd - token.nameStart;
        return closeAfter(token, kEndTag, at + 1, u">", u"end_tag");
    }
    // Processing instruction: the name also stops at '?', and the token runs through the first ?>
    // after the opening '<?'. Example: <?xml version?> gives the name xml.
    if (marker == u'?') {
        token.nameStart = at + 1;
        int32_t nameEnd = token.nameStart;
        while (nameEnd < size() && !IsWhitespace(m_text[nameEnd]) && m_text[nameEnd] != u'/' &&
               m_text[nameEnd] != u'>' && m_text[nameEnd] != u'?')
            ++nameEnd;
        token.nameLength = nameEnd - token.nameStart;
        return closeAfter(token, kProcessingInstruction, at + 1, u"?>", u"processing_instruction");
    }
    if (marker == u'!') {
        ++at;
        if (at >= size())
            return unterminated(token, u"tag");
        const char16_t next = m_text[at];
        const bool hasFollower = at + 1 < size();
        // Comment: after <!- a second '-' is required. The search for --> begins after <!--, so
        // <!----> is one complete comment.
        if (next == u'-') {
            if (!hasFollower)
                return unterminated(token, u"tag");
            if (m_text[at + 1] != u'-')
                return problem(token, u"comment_tag_syntax", at);
            return closeAfter(token, kComment, at + 2, u"-->", u"comment");
        }
        // CDATA section: the unit after <![ must be C, and the token runs through the first ]]>.
        if (next == u'[') {
            if (!hasFollower)
                return unterminated(token, u"tag");
            if (m_text[at + 1] != u'C')
                return problem(token, u"cdata_section_syntax", at);
            return closeAfter(token, kCData, at + 1, u"]]>", u"cdata_section");
        }
        // <!D is scanned as a document type declaration from the unit after the D.
        if (next == u'D')
            return scanDocumentType(token, at + 1);
        return problem(token, u"exclamation_tag_syntax", at);
    }
    if (startsStartTag(marker))
        return scanStartTag(token, at);
    return problem(token, u"first_tag_syntax", at);
}

// A run of white space that reaches '<' or the end of the text is a kWhitespace token. White space
// followed by other text becomes part of a kText token. Example: ' a<' gives the text token ' a'.
XmlToken XmlTokenScanner::scanText(XmlToken token)
{
    int32_t at = m_position;
    if (IsWhitespace(m_text[at])) {
        while (at < size() && IsWhitespace(m_text[at]))
            ++at;
        if (at >= size() || m_text[at] == u'<')
            return closeAt(token, kWhitespace, at);
    }
    while (at < size() && m_text[at] != u'<' && m_text[at] != u'>')
        ++at;
    // A stray '>' ends the text token just after it.
    if (at < size() && m_text[at] == u'>')
        ++at;
    return closeAt(token, kText, at);
}

// Past the name, a small state machine skips quoted values, the white space after '=', and
// unquoted values. As a result, a '>' inside quotes does not end the tag; the first '>' outside
// quotes closes it.
XmlToken XmlTokenScanner::scanStartTag(XmlToken token, int32_t nameStart)
{
    int32_t at = nameStart;
    while (at < size() && !IsWhitespace(m_text[at]) && m_text[at] != u'/' && m_text[at] != u'>')
        ++at;
    token.nameStart = nameStart;
    token.nameLength = at - nameStart;

    char16_t quote = 0;
    bool afterEquals = false;
    bool inUnquotedValue = false;
    for (; at < size(); ++at) {
        const char16_t unit = m_text[at];
        if (quote) {
            if (unit == quote)
                quote = 0;
            continue;
        }
        if (unit == u'>') {
            // at is at least two units past the '<' here, because the name holds at least one
            // unit, so at - 2 stays inside the tag.
            if (m_text[at - 1] == u'/') {
                // A '/' inside an unquoted value (<a x=1/>) does not make the
                // element empty unless white space or a quote stands before it.
                const char16_t beforeSlash = m_text[at - 2];
                token.isEmptyElement = !inUnquotedValue || IsWhitespace(beforeSlash) || beforeSlash == u'"' ||
                                       beforeSlash == u'\'';
            }
            return closeAt(token, kStartTag, at + 1);
        }
        if (afterEquals) {
            if (IsWhitespace(unit))
                continue;
            afterEquals = false;
            if (unit == u'"' || unit == u'\'')
                quote = unit;
            else
                inUnquotedValue = true;
            continue;
        }
        if (inUnquotedValue) {
            if (IsWhitespace(unit))
                inUnquotedValue = false;
            continue;
        }
        if (unit == u'=')
            afterEquals = true;
    }
    token.kind = kStartTag;
    return unterminated(token, u"start_tag");
}

// Runs to the first '>' outside nested markup. It skips nested <?...?>, <!--...--> and <!A, <!E
// and <!N declarations whole, and passes over any other '<'. Any other <! makes a problem token.
// Example: in <!DOCTYPE r [<!ENTITY e "a>b">]> the quoted '>' is skipped and the final '>' ends
// the token.
XmlToken XmlTokenScanner::scanDocumentType(XmlToken token, int32_t from)
{
    token.kind = kDocumentType;
    int32_t at = from;
    while (at < size()) {
        const char16_t unit = m_text[at];
        if (unit == u'>')
            return closeAt(token, kDocumentType, at + 1);
        if (unit != u'<' || at + 1 >= size()) {
            ++at;
            continue;
        }
        const char16_t marker = m_text[at + 1];
        if (marker == u'?') {
            const int32_t end = find(u"?>", at + 2);
            // A nested construct that never ends leaves the loop, so the whole declaration becomes
            // unterminated.
            if (end < 0)
                break;
            at = end + 2;
            continue;
        }
        if (marker != u'!') {
            ++at;
            continue;
        }
        if (at + 2 >= size())
            break;
        const char16_t kind = m_text[at + 2];
        if (kind == u'A' || kind == u'E' || kind == u'N') {
            // <!ATTLIST, <!ELEMENT, <!ENTITY, <!NOTATION: '>' inside quotes
            // does not end them.
            char16_t quote = 0;
            int32_t inner = at + 3;
            for (; inner < size(); ++inner) {
                const char16_t c = m_text[inner];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'>') {
                    break;
                }
            }
            if (inner >= size())
                break;
            at = inner + 1;
            continue;
        }
        if (kind == u'-' && at + 3 < size() && m_text[at + 3] == u'-') {
            const int32_t end = find(u"-->", at + 4);
            if (end < 0)
                break;
            at = end + 3;
            continue;
        }
        return problem(token, u"doctype_tag_syntax", at + 2, u"document_type");
    }
    return unterminated(token, u"document_type");
}
