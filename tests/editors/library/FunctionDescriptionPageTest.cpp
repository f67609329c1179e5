// The function description page: the example's colouring, the prototype's
// colouring, taking the description apart into rows, the element markup
// and the escaping of everything that comes from a catalogue or a module.
// Expected markup is written out by hand from the colouring rules.

#include "editors/description/FunctionDescriptionPage.h"

#include <gtest/gtest.h>

namespace {

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

#define BLUE(x) "<span style='color:blue'>" x "</span>"
#define RED(x) "<span style='color:Red'>" x "</span>"
#define GREEN(x) "<span style='color:Green'>" x "</span>"

struct ColourCase {
    const char16_t* example;
    const char* expected;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << utf8(c.example);
}

class ExampleColouring : public testing::TestWithParam<ColourCase> {};

TEST_P(ExampleColouring, FollowsTheKeywordStringAndCommentRules)
{
    EXPECT_EQ(utf8(ColourExample(GetParam().example)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleColouring,
    testing::Values(
        // A keyword at the very start, followed by "(".
        ColourCase{u"if(a)", BLUE("if") "(a)"},
        // Only a lower-case ASCII letter or a CJK ideograph before it keeps
        // a keyword plain; an upper-case letter or "_" does not.
        ColourCase{u"aif(", "aif("}, ColourCase{u"中if(", "中if("},
        ColourCase{u"Xif(", "X" BLUE("if") "("}, ColourCase{u"_if(", "_" BLUE("if") "("},
        // A keyword must be followed by a separator, and case counts.
        ColourCase{u"iff(", "iff("}, ColourCase{u"If(", "If("},
        ColourCase{u"return)", "return)"}, ColourCase{u"return[", BLUE("return") "["},
        ColourCase{u"end", BLUE("end")},
        // The longer word is coloured whole.
        ColourCase{u"else if(", BLUE("else") " " BLUE("if") "("}, ColourCase{u"elseif(", BLUE("elseif") "("},
        ColourCase{u"否则如果(", BLUE("否则如果") "("}, ColourCase{u"否则 如果(", BLUE("否则") " " BLUE("如果") "("},
        ColourCase{u"变量 x", BLUE("变量") " x"}, ColourCase{u"a变量 x", "a变量 x"},
        // Strings and comments, each swallowing what would start the other.
        ColourCase{u"s = \"a//b\"", "s = " RED("&quot;a//b&quot;")},
        ColourCase{u"// say \"hi\"\r\nx", GREEN("// say &quot;hi&quot;") "\r\nx"},
        ColourCase{u"\"a\\\"b\" if", RED("&quot;a\\&quot;b&quot;") " " BLUE("if")},
        ColourCase{u"\"open", RED("&quot;open")},
        ColourCase{u"x // end\nend", "x " GREEN("// end") "\n" BLUE("end")},
        // Markup in the example shows as written.
        ColourCase{u"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
        ColourCase{u"x = \"<b>&amp;\"", "x = " RED("&quot;&lt;b&gt;&amp;amp;&quot;")},
        ColourCase{u"// <script>alert(1)</script>", GREEN("// &lt;script&gt;alert(1)&lt;/script&gt;")},
        ColourCase{u"var n='x'", BLUE("var") " n=&#39;x&#39;"},
        ColourCase{u"", ""}));

TEST(FunctionDescriptionPage, PrototypeColoursBothVariableWordsWithTheirBlank)
{
    EXPECT_EQ(utf8(ColourPrototype(u"取长度(变量 文本, var n)")),
              "取长度(" BLUE("变量 ") "文本, " BLUE("var ") "n)");
    // var followed by anything but a blank stays plain.
    EXPECT_EQ(utf8(ColourPrototype(u"f(variable, var)")), "f(variable, var)");
    EXPECT_EQ(utf8(ColourPrototype(u"f(a<b, \"c\" & d)")), "f(a&lt;b, &quot;c&quot; &amp; d)");
}

struct SplitCase {
    const char16_t* description;
    const char16_t* firstLine;
    std::vector<std::pair<std::u16string, std::u16string>> rows;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << utf8(c.description);
}

class DescriptionSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(DescriptionSplit, GivesTheFirstLineAndOneRowPerLine)
{
    const DescriptionParts parts = SplitDescription(GetParam().description);
    EXPECT_EQ(parts.firstLine, GetParam().firstLine);
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    for (const DescriptionRow& row : parts.rows)
        rows.emplace_back(row.name, row.text);
    EXPECT_EQ(rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionSplit,
    testing::Values(
        // Without a line break the first line is empty and the whole text one row.
        SplitCase{u"文本:要计算的文本", u"", {{u"文本", u"要计算的文本"}}},
        SplitCase{u"取长度\r\n文本:要计算的文本\r\n长度:结果", u"取长度", {{u"文本", u"要计算的文本"}, {u"长度", u"结果"}}},
        // A line without ":" has an empty name; an empty line two empty cells.
        SplitCase{u"说明\n没有冒号\n\n末行", u"说明", {{u"", u"没有冒号"}, {u"", u""}, {u"", u"末行"}}},
        // Cut at the first ASCII colon only.
        SplitCase{u"说明\na:b:c", u"说明", {{u"a", u"b:c"}}},
        SplitCase{u"说明\na\uFF1Ab", u"说明", {{u"", u"a\uFF1Ab"}}},
        SplitCase{u"说明\n", u"说明", {}},
        // Without a line feed, a carriage return ends a line.
        SplitCase{u"说明\nx\ry", u"说明", {{u"", u"x"}, {u"", u"y"}}},
        SplitCase{u"", u"", {}}));

TEST(FunctionDescriptionPage, ElementMarkupKeepsTheIdsAndEscapesEveryText)
{
    const FunctionPageMarkup markup
        = RenderFunctionMarkup(u"f(var a<b)", u"取<i>长度</i>\nx&y:<z>", u"if(a<b)");
    EXPECT_EQ(markup.function, "<a ID=Function target=_blank >f(" BLUE("var ") "a&lt;b)</a> ");
    EXPECT_EQ(markup.description,
              "<a id=FunctionDescription class=textBox target=_blank>取&lt;i&gt;长度&lt;/i&gt;</a>");
    EXPECT_EQ(markup.parameters,
              "<a id=FunctionParamsDescription class=textBox target=_blank>\t\t\t\t\t\t"
              "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\t\t\t\t\t\t"
              "<tr><td width=\"10%\" style=\" padding:2px 0;color:#06C; \">x&amp;y</td><td>&lt;z&gt;</td></tr>"
              "</table></a>");
    EXPECT_EQ(markup.example, "<a ID=FunctionExample target=_blank ><pre>" BLUE("if") "(a&lt;b)</pre></a>");
}

TEST(FunctionDescriptionPage, NoParametersGiveAnEmptyTable)
{
    const FunctionPageMarkup markup = RenderFunctionMarkup(u"", u"", u"");
    EXPECT_NE(markup.parameters.find("cellspacing=\"0\">\t\t\t\t\t\t</table></a>"), std::string::npos);
}

TEST(FunctionDescriptionPage, ScriptLiteralsCannotBreakOutOfTheirQuotes)
{
    EXPECT_EQ(JavaScriptStringLiteral("a\"b\\c\nd"), "\"a\\\"b\\\\c\\u000ad\"");
    EXPECT_EQ(JavaScriptStringLiteral("</script>"), "\"\\u003c/script\\u003e\"");
    EXPECT_EQ(JavaScriptStringLiteral("x\xE2\x80\xA8y"), "\"x\\u2028y\"");
    EXPECT_EQ(JavaScriptStringLiteral("变量"), "\"变量\"");
}

TEST(FunctionDescriptionPage, PageHasTheFourElementsAndTheCopyButton)
{
    const std::string page = FunctionDescriptionPageHtml("0123abcd");
    for (const char* id : {"id=\"Function\"", "id=\"FunctionDescription\"", "id=\"FunctionParamsDescription\"",
                           "id=\"FunctionExample\"", "id=\"btn_copy\"", "id=\"CDHTMLDialogDlg\""})
        EXPECT_NE(page.find(id), std::string::npos) << id;
    EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(page.find("复制代码"), std::string::npos);
    // The copy goes to the program with the page's token; the program,
    // not the web engine, says it is done.
    EXPECT_NE(page.find("var lmvToken = \"0123abcd\";"), std::string::npos);
    EXPECT_NE(page.find("postMessage(lmvToken + \"\\n\" + text)"), std::string::npos);
    EXPECT_EQ(page.find("alert("), std::string::npos);
}

} // namespace
