#pragma once

// Splits XML text into tokens: tags, text, white space, comments, CDATA
// sections, processing instructions and document-type declarations. Only
// the element-building pass keeps anything of them; the document's other
// readers (content, attributes, the declared encoding) scan again whenever
// they need to.

#include <cstdint>
#include <string>
#include <string_view>

struct XmlToken {
    int32_t kind = -2;
    int32_t start = 0;
    int32_t length = 0;
    // Tag name (start and end tags, processing instruction target).
    int32_t nameStart = 0;
    int32_t nameLength = 0;
    // A start tag written <x/>.
    bool isEmptyElement = false;

    int32_t End() const { return start + length; }
};

class XmlTokenScanner {
public:
    // Token kinds; the numbers are part of the document's interface.
    static constexpr int32_t kEndTag = 0;
    static constexpr int32_t kStartTag = 1;
    static constexpr int32_t kText = 2;
    static constexpr int32_t kWhitespace = 4;
    static constexpr int32_t kCData = 8;
    static constexpr int32_t kProcessingInstruction = 16;
    static constexpr int32_t kComment = 32;
    static constexpr int32_t kDocumentType = 64;
    static constexpr int32_t kProblem = -1;
    static constexpr int32_t kEndOfText = -2;

    // The scanner keeps a view: the text must outlive it and stay unchanged.
    explicit XmlTokenScanner(std::u16string_view text) : m_text(text) {}

    // The next token; kEndOfText (length 0) once the text is used up.
    XmlToken Next();

    // Notes of the last token only (a syntax problem, an unterminated tag).
    const std::u16string& Notes() const { return m_notes; }

    static bool IsWhitespace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

private:
    XmlToken scanText(XmlToken token);
    XmlToken scanStartTag(XmlToken token, int32_t nameStart);
    XmlToken scanDocumentType(XmlToken token, int32_t from);
    XmlToken closeAt(XmlToken token, int32_t kind, int32_t end)
    {
        token.kind = kind;
        token.length = end - token.start;
        m_position = end;
        return token;
    }
    XmlToken closeAfter(XmlToken token, int32_t kind, int32_t from, std::u16string_view terminator,
                        std::u16string_view unterminatedType);
    XmlToken problem(XmlToken token, std::u16string_view noteName, int32_t from,
                     std::u16string_view unterminatedType = u"tag");
    XmlToken unterminated(XmlToken token, std::u16string_view type);
    int32_t find(std::u16string_view what, int32_t from) const;
    int32_t size() const { return static_cast<int32_t>(m_text.size()); }

    std::u16string_view m_text;
    int32_t m_position = 0;
    std::u16string m_notes;
};
