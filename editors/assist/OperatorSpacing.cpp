/*
 * Respaces operators in one left-to-right pass over a line. It copies strings and "//" comments
 * unchanged. Before writing an operator, bracket, comma or semicolon, it trims the white space
 * already written, then writes its own blanks and skips the blanks that follow in the input. All
 * decisions use the read position in the input and the output built so far, since the characters
 * before an operator choose its unary or binary form.
 */
#include "editors/assist/OperatorSpacing.h"

#include <cwctype>
#include <string_view>

namespace {

constexpr std::u16string_view kOperatorCharacters = u"!%&*+-/:<=>|";

bool isOperator(char16_t c)
{
    return kOperatorCharacters.find(c) != std::u16string_view::npos;
}

bool isWhite(char16_t c)
{
    // Trimming covers Unicode white space, while skipBlanks skips only ASCII blanks in the input.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Builds the new text while the input is read once from left to right.
class SpacingWriter {
public:
    explicit SpacingWriter(std::u16string_view input) : m_in(input) { m_out.reserve(input.size() + 16); }

    std::u16string Run()
    {
        while (m_at < m_in.size()) {
            const char16_t ch = m_in[m_at];
            if (ch == u'"')
                copyString();
            else if (ch == u'/' && next() == u'/') {
                // The comment and everything after it, line end included, is copied unchanged.
                m_out.append(m_in.substr(m_at));
                m_at = m_in.size();
            } else if (isOperator(ch))
                spaceOperator(ch);
            else if (ch == u'(' || ch == u'[')
                openBracket(ch);
            else if (ch == u')' || ch == u']') {
                // Trimming first removes blanks inside the bracket: "( a )" becomes "(a)".
                trim();
                m_out += ch;
                ++m_at;
            } else if (ch == u',' || ch == u';') {
                trim();
                m_out += ch;
                m_out += u' ';
                ++m_at;
                skipBlanks();
            } else {
                m_out += ch;
                ++m_at;
            }
        }
        return std::move(m_out);
    }

private:
    // The character after the current one; 0 stands for the end of the text.
    char16_t next() const { return m_at + 1 < m_in.size() ? m_in[m_at + 1] : 0; }

    char16_t last() const { return m_out.empty() ? 0 : m_out.back(); }

    void trim()
    {
        while (!m_out.empty() && isWhite(m_out.back()))
            m_out.pop_back();
    }

    void skipBlanks()
    {
        while (m_at < m_in.size() && m_in[m_at] == u' ')
            ++m_at;
    }

    // A string runs to its closing quote (one not after a backslash) or to
    // the end of the line.
    void copyString()
    {
        const std::size_t start = m_at++;
        while (m_at < m_in.size()) {
            const char16_t c = m_in[m_at++];
            if (c == u'"' && m_in[m_at - 2] != u'\\')
                break;
        }
        m_out.append(m_in.substr(start, m_at - start));
    }

    void openBracket(char16_t ch)
    {
        trim();
        // A bracket after an operator gets a blank first: "x=(a)" writes "x =", then " (".
        if (constexpr std::u16string_view kSpacedAfter = u"=+-*/%><,;&|";
            last() && kSpacedAfter.find(last()) != std::u16string_view::npos)
            m_out += u' ';
        m_out += ch;
        ++m_at;
        skipBlanks();
    }

    void spaceOperator(char16_t ch)
    {
        const char16_t c = next();
        trim();
        // Two-character operators such as "==", "<=", "&&" and "||" are spaced as one unit: "a&&b"
        // becomes "a && b".
        if (c == u'&' || c == u'=' || c == u'|') {
            m_out += u' ';
            m_out += ch;
            m_out += c;
            m_out += u' ';
            m_at += 2;
        } else if (c == u'+') {
            m_out += ch;
            m_out += c;
            m_at += 2;
        } else if (c == u'-') {
            // "--" stays tight. Any other operator followed by "-" is spaced on its own, and the
            // "-" is read next as unary: "x=-1" writes "x =", then " -", giving "x = -1".
            if (ch == u'-') {
                m_out += u"--";
                m_at += 2;
            } else {
                m_out += u' ';
                m_out += ch;
                m_out += u' ';
                ++m_at;
            }
        } else {
            spaceSingleOperator(ch);
            ++m_at;
        }
        skipBlanks();
    }

    // An operator character whose neighbour forms no pair with it.
    void spaceSingleOperator(char16_t ch)
    {
        switch (ch) {
        case u'!':
            // "!" right after "(" in the input stays tight; otherwise it gets a blank before it
            // only. In "a&&!b", "&&" is written as " && ", then trimmed, then " !" is added,
            // giving "a && !b".
            if (m_at >= 2 && m_in[m_at - 1] == u'(')
                m_out += u'!';
            else
                m_out += u" !";
            return;
        case u'&':
            // After "," or "(" the "&" is a prefix, so no blank follows it.
            if (last() == u',')
                m_out += u" &";
            else if (last() == u'(')
                m_out += u'&';
            else
                m_out += u" & ";
            return;
        case u'-': {
            const char16_t before = last();
            if (before == u'=' || before == u'>' || before == u'<' || before == u',')
                m_out += u" -";
            else if (before == u'(')
                m_out += u'-';
            else if (m_out == u"条件" || m_out == u"case" || m_out == u"返回" || m_out == u"return")
                m_out += u" -";
            else
                m_out += u" - ";
            return;
        }
        default:
            m_out += u' ';
            m_out += ch;
            m_out += u' ';
            return;
        }
    }

    std::u16string_view m_in;
    std::size_t m_at = 0;
    std::u16string m_out;
};

} // namespace

void NormalizeOperatorSpacing(std::u16string& text)
{
    // The writer reads a view of text and builds a separate string, which replaces text only after
    // Run returns.
    text = SpacingWriter(text).Run();
}
