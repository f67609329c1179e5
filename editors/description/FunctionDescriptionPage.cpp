/*
 * Builds the function description pane. This covers an HTML page with four empty anchor elements,
 * the replacement markup for those elements for one function, and a script that swaps the markup
 * in. Prototype, description and example arrive as UTF-16. Each is escaped for HTML: the prototype
 * and example are also coloured with spans, and the description is split into a first line and
 * name/text rows. Everything is then converted to UTF-8. RenderFunctionMarkup gathers the four
 * pieces, and RenderFunctionScript carries each as a JavaScript string literal into a script that
 * finds the elements by id. FunctionDescriptionPageHtml gives the page those ids and embeds the
 * copy button's message token the same way.
 */
#include "editors/description/FunctionDescriptionPage.h"

#include "support/text/TextConversion.h"

#include <array>

namespace {

// The words the example colours, the English ones first and then their
// Chinese counterparts in the same order. A longer word that starts with a
// shorter one (elseif, 否则如果) is still coloured whole, because a word must
// be followed by a separator.
constexpr std::array<std::u16string_view, 36> kExampleKeywords = {
    u"false", u"true", u"null", u"end", u"else", u"default", u"continue", u"break", u"var",
    u"function", u"return", u"case", u"if", u"elseif", u"for", u"while", u"select", u"array",
    u"假", u"真", u"null", u"结束", u"否则", u"默认", u"继续", u"跳出", u"变量",
    u"功能", u"返回", u"条件", u"如果", u"否则如果", u"遍历", u"循环", u"选择", u"数组",
};

// The colour spans: blue for keywords and the prototype's variable words, red for string literals,
// green for line comments; all three share kSpanClose.
constexpr std::u16string_view kBlueOpen = u"<span style='color:blue'>";
constexpr std::u16string_view kRedOpen = u"<span style='color:Red'>";
constexpr std::u16string_view kGreenOpen = u"<span style='color:Green'>";
constexpr std::u16string_view kSpanClose = u"</span>";

// Each of the five special units becomes a character reference and every other unit is copied as
// it is, so a surrogate pair passes through unit by unit unchanged.
void appendEscaped(std::u16string& out, char16_t unit)
{
    switch (unit) {
    case u'&': out += u"&amp;"; break;
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'"': out += u"&quot;"; break;
    case u'\'': out += u"&#39;"; break;
    default: out += unit; break;
    }
}

void appendEscaped(std::u16string& out, std::u16string_view text)
{
    for (const char16_t unit : text)
        appendEscaped(out, unit);
}

// Scans on from behind each match, so text that was put in is never searched again: replacing "ab"
// by "x" in "abab" gives "xx", and text after the last match is copied by the final append.
std::u16string replaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to)
{
    std::u16string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(from, start);
        if (found == std::u16string_view::npos)
            break;
        out.append(text.substr(start, found - start)).append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// Drops every '\r' wherever it stands, not only at the end of a line.
std::u16string withoutCarriageReturns(std::u16string_view text)
{
    std::u16string out;
    for (const char16_t unit : text) {
        if (unit != u'\r')
            out += unit;
    }
    return out;
}

// Splits at the first ASCII ':' after carriage returns are gone. "a:b:c" gives name "a" and text
// "b:c". A line without ':' gives an empty name with the whole line as text. A full-width '：' does
// not split.
DescriptionRow rowOf(std::u16string_view line)
{
    const std::u16string clean = withoutCarriageReturns(line);
    const std::size_t colon = clean.find(u':');
    if (colon == std::u16string::npos)
        return {{}, clean};
    return {clean.substr(0, colon), clean.substr(colon + 1)};
}

// These units are copied through uncoloured and mark where a keyword may begin; ')' and ']' are
// among them but cannot end a keyword (see endsKeyword).
bool isExampleSeparator(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'(' || unit == u')' ||
           unit == u'[' || unit == u']';
}

// What may follow a keyword: the end of the text or one of these.
bool endsKeyword(std::u16string_view text, std::size_t at)
{
    // Checked before indexing so a keyword at the very end of the example, such as a final "end",
    // is still coloured.
    if (at >= text.size())
        return true;
    const char16_t unit = text[at];
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'(' || unit == u'[';
}

// Only a lower-case ASCII letter or a CJK ideograph before a keyword
// keeps it from being coloured.
bool blocksKeyword(char16_t before)
{
    // The second range is the CJK Unified Ideographs block. Upper-case letters, digits and '_' do
    // not block: in "Xtrue(" the loop reaches 't' after copying 'X', and "true" is coloured, while
    // "xtrue(" stays plain.
    return (before >= u'a' && before <= u'z') || (before >= 0x4E00 && before <= 0x9FA5);
}

// Returns the length of the first keyword, in list order, that matches here and is followed by an
// allowed unit, or 0. For "elseif (" the earlier "else" is tried first but fails because 'i'
// follows it, so "elseif" matches later with length 6.
std::size_t keywordAt(std::u16string_view text, std::size_t at)
{
    // Only the single unit just before the keyword is looked at.
    if (at > 0 && blocksKeyword(text[at - 1]))
        return 0;
    for (const std::u16string_view keyword : kExampleKeywords) {
        if (text.substr(at).starts_with(keyword) && endsKeyword(text, at + keyword.size()))
            return keyword.size();
    }
    return 0;
}

// The end of the string that starts with the quote at `at`: behind its
// closing quote, or the end of the text.
std::size_t stringEnd(std::u16string_view text, std::size_t at)
{
    // A backslash skips the unit after it, so in "a\"b" the escaped quote does not close the
    // string. A backslash as the last unit moves past the end and the loop stops there.
    std::size_t next = at + 1;
    while (next < text.size()) {
        if (text[next] == u'\\') {
            next += 2;
            continue;
        }
        if (text[next] == u'"')
            return next + 1;
        ++next;
    }
    // An unclosed string runs to the end of the example, so everything after a lone quote is red,
    // line breaks included.
    return text.size();
}

std::size_t commentEnd(std::u16string_view text, std::size_t at)
{
    // The comment stops before its line break, which the main loop then copies as a separator.
    const std::size_t end = text.find_first_of(u"\r\n", at);
    return end == std::u16string_view::npos ? text.size() : end;
}

// Only the text inside the span is escaped; the span tags themselves go in as markup.
void appendSpan(std::u16string& out, std::u16string_view open, std::u16string_view text)
{
    out += open;
    appendEscaped(out, text);
    out += kSpanClose;
}

std::string utf8(std::u16string_view text)
{
    std::string out;
    WideToUtf8(text, out);
    return out;
}

} // namespace

// The reserve is only a lower bound; the string grows as references are added.
std::u16string EscapeHtml(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::u16string ColourPrototype(std::u16string_view prototype)
{
    // Escaping first is safe: neither word holds a character that escaping
    // changes, and no character reference holds either word.
    const std::u16string escaped = EscapeHtml(prototype);
    // Only words followed by a space are coloured, e.g. "var\t" stays plain. Neither span tag
    // holds "var ", so the second pass finds only words that came from the prototype.
    const std::u16string chinese
        = replaceAll(escaped, u"变量 ", std::u16string(kBlueOpen) + u"变量 " + std::u16string(kSpanClose));
    return replaceAll(chinese, u"var ", std::u16string(kBlueOpen) + u"var " + std::u16string(kSpanClose));
}

DescriptionParts SplitDescription(std::u16string_view description)
{
    DescriptionParts parts;
    std::u16string_view rest = description;
    // Without any '\n' the first line stays empty and the whole description becomes rows, split at
    // a '\r' if one is present.
    if (const std::size_t firstBreak = description.find(u'\n'); firstBreak != std::u16string_view::npos) {
        parts.firstLine = withoutCarriageReturns(description.substr(0, firstBreak));
        rest = description.substr(firstBreak + 1);
    }
    while (!rest.empty()) {
        std::size_t lineEnd = rest.find(u'\n');
        // A '\r' ends a row only when no '\n' remains in the rest. With "\r\n" line ends the '\n'
        // is found first and rowOf drops the '\r'.
        if (lineEnd == std::u16string_view::npos)
            lineEnd = rest.find(u'\r');
        if (lineEnd == std::u16string_view::npos)
            break;
        // A blank line gives a row with an empty name and text. For "Sum\na:first\nb:second" the
        // first line is "Sum" and the rows are {a, first} and {b, second}.
        parts.rows.push_back(rowOf(rest.substr(0, lineEnd)));
        rest.remove_prefix(lineEnd + 1);
    }
    // Text after the last break becomes a final row. A trailing '\n' leaves nothing here, so it
    // adds no empty row.
    if (!rest.empty())
        parts.rows.push_back(rowOf(rest));
    return parts;
}

// One pass from left to right, checking in this order: string, comment, separator, keyword, plain
// unit. A quote inside a comment is therefore green, and "//" inside a string stays red. A keyword
// is tried at every non-separator position, not only after separators.
std::u16string ColourExample(std::u16string_view example)
{
    std::u16string out;
    std::size_t at = 0;
    while (at < example.size()) {
        const char16_t unit = example[at];
        if (unit == u'"') {
            const std::size_t end = stringEnd(example, at);
            appendSpan(out, kRedOpen, example.substr(at, end - at));
            at = end;
        } else if (unit == u'/' && at + 1 < example.size() && example[at + 1] == u'/') {
            const std::size_t end = commentEnd(example, at);
            appendSpan(out, kGreenOpen, example.substr(at, end - at));
            at = end;
        } else if (isExampleSeparator(unit)) {
            out += unit;
            ++at;
        } else if (const std::size_t length = keywordAt(example, at); length > 0) {
            appendSpan(out, kBlueOpen, example.substr(at, length));
            at += length;
        } else {
            // A unit that starts no keyword is copied escaped and the scan moves on by one, so the
            // next position is tried for a keyword.
            appendEscaped(out, unit);
            ++at;
        }
    }
    return out;
}

FunctionPageMarkup RenderFunctionMarkup(std::u16string_view prototype, std::u16string_view description,
                                        std::u16string_view example)
{
    FunctionPageMarkup markup;
    // Each anchor carries the id of the page element it replaces, so a later script finds it
    // again.
    markup.function = "<a ID=Function target=_blank >" + utf8(ColourPrototype(prototype)) + "</a> ";

    const DescriptionParts parts = SplitDescription(description);
    markup.description
        = "<a id=FunctionDescription class=textBox target=_blank>" + utf8(EscapeHtml(parts.firstLine)) + "</a>";
    std::string rows;
    // One table row per description row: the name in the narrow blue cell, the text after the
    // colon beside it, both escaped.
    for (const DescriptionRow& row : parts.rows) {
        rows += "<tr><td width=\"10%\" style=\" padding:2px 0;color:#06C; \">" + utf8(EscapeHtml(row.name)) +
                "</td><td>" + utf8(EscapeHtml(row.text)) + "</td></tr>";
    }
    markup.parameters = "<a id=FunctionParamsDescription class=textBox target=_blank>\t\t\t\t\t\t"
                        "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\t\t\t\t\t\t" +
                        rows + "</table></a>";

    markup.example = "<a ID=FunctionExample target=_blank ><pre>" + utf8(ColourExample(example)) + "</pre></a>";
    return markup;
}

std::string JavaScriptStringLiteral(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == '<' || byte == '>') {
            // Control characters, and "<" so the literal can never close a
            // script element it stands in.
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line inside older script literals.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the two continuation bytes already written as the escape.
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    return out;
}

std::string RenderFunctionScript(const FunctionPageMarkup& markup)
{
    // put replaces an element's outerHTML, so the new anchor takes the old one's place in the
    // page. The script's value is the count as a string, "4" when all four elements were found.
    return "(function(){"
           "if(document.body){window.scrollTo(0,0);}"
           "var done=0;"
           "function put(id,html){var e=document.getElementById(id);if(e){e.outerHTML=html;done++;}}"
           "put(\"Function\"," + JavaScriptStringLiteral(markup.function) + ");"
           "put(\"FunctionDescription\"," + JavaScriptStringLiteral(markup.description) + ");"
           "put(\"FunctionParamsDescription\"," + JavaScriptStringLiteral(markup.parameters) + ");"
           "put(\"FunctionExample\"," + JavaScriptStringLiteral(markup.example) + ");"
           "return String(done);})()";
}

std::string FunctionDescriptionPageHtml(std::string_view messageToken)
{
    // The token is placed between two raw string parts as a JavaScript literal. The copy button
    // selects the example and posts the token, a line break and the example's text only when the
    // webkit message handler exists.
    return R"page(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>功能描述</title>
<style>
body { margin: 0; font-size: 12px; font-family: sans-serif; }
a { text-decoration: none; color: inherit; }
.textBox { display: block; padding-left: 5px; }
#box { height: 400px; margin: 5px; }
table.frame { width: 100%; border-collapse: collapse; }
table.frame > tbody > tr > td { border: 1px solid #ccc; height: 25px; }
td.label { text-align: center; width: 100px; background: #f1f1f1; }
td.prototype { background: #c8e2ff; padding: 5px 0 5px 10px; }
pre { margin: 0; font-family: monospace; }
#btn_copy { width: 74px; height: 22px; color: #fff; background: #4aa9ea; border: 0; cursor: pointer; }
#btn_copy:hover { background: #ff6e01; }
</style>
)page" "<script>var lmvToken = " + JavaScriptStringLiteral(messageToken) + ";</script>\n" + R"page(<script>
function copyExample() {
  var element = document.getElementById("FunctionExample");
  if (!element) return;
  var text = element.innerText;
  element.scrollIntoView();
  var range = document.createRange();
  range.selectNodeContents(element);
  var selection = window.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumivaret)
    window.webkit.messageHandlers.lumivaret.postMessage(lmvToken + "\n" + text);
  selection.collapseToEnd();
}
</script>
</head>
<body id="CDHTMLDialogDlg">
<div id="box">
<table class="frame" cellpadding="0" cellspacing="0">
<tr><td class="label">功能原型</td><td class="prototype"><a id="Function" target="_blank"></a></td></tr>
<tr><td class="label">功能说明</td><td>
<table width="100%" cellpadding="0" cellspacing="0"><tr><td style="padding:8px 0"><a id="FunctionDescription" class="textBox"></a></td></tr></table>
<a id="FunctionParamsDescription" class="textBox"></a>
</td></tr>
<tr><td class="label">功能举例</td><td>
<table width="100%" cellpadding="0" cellspacing="0"><tr>
<td width="98%"><a id="FunctionExample" class="textBox"></a></td>
<td><button id="btn_copy" type="button" onclick="copyExample()">复制代码</button></td>
</tr></table>
</td></tr>
</table>
</div>
</body>
</html>
)page";
}
