#include "support/html/HtmlMarkupText.h"

#include "html/HtmlTestUtil.h"

#include <gtest/gtest.h>

using namespace html;
using namespace htmltest;

TEST(HtmlPrePass, EntitiesInNameOrderThenLineBreaks)
{
    const struct {
        std::u16string_view in;
        std::u16string_view out;
    } cases[] = {
        {u"A&amp;lt;B", u"A<<B"},            // "&amp;" first, then the new "&lt;"
        {u"&amp;nbsp;", u" "},
        {u"&lt;b&gt;", u"<<b>"},
        {u"&copy;&reg;&trade;&euro;&pound;&para;&bull;&iquest;&quot;", u"\u00A9\u00AE\u2122\u20AC\u00A3\u00B6\u2022\u00BF\""},
        {u"a\r\nb\tc", u"a<br>b<t>c"},
        {u"&unknown; &AMP;", u"&unknown; &AMP;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareTipText(c.in, true), c.out);
    EXPECT_EQ(PrepareTipText(u"a\r\nb\tc", false), u"abc");
}

TEST(HtmlMarkupText, TagSearchSkipsEscapedLessThan)
{
    EXPECT_EQ(FindTag(u"x<<table <table>", u"table", 0), 9u);
    EXPECT_EQ(FindTag(u"<table", u"table", 0), 0u);
    EXPECT_EQ(FindTag(u"<Table", u"table", 0), std::u16string_view::npos);
    const std::u16string_view nested = u"<table><tr><td><table></table></td></tr></table>tail";
    EXPECT_EQ(FindTableEnd(nested, 0), 40u);
    EXPECT_EQ(FindTableEnd(u"<table><table></table>", 0), 22u); // unclosed: the end of the text
}

TEST(HtmlMarkupText, AttributesQuotedOrToTheNextBlank)
{
    const Attributes attributes = ParseAttributes(u"a=1 b=\"two words\" c='x y' d e = 5 f=\"open");
    const Attributes expected = {{u"a", u"1"}, {u"b", u"two words"}, {u"c", u"x y"},
                                 {u"d", u""},  {u"e", u"5"},         {u"f", u"open"}};
    EXPECT_EQ(attributes, expected);
    EXPECT_TRUE(ParseAttributes(u"= =").empty());
}

TEST(HtmlMarkupText, NumbersAreClampedAndReadInTheirBase)
{
    EXPECT_EQ(LeadingInteger(u" -12px"), -12);
    EXPECT_EQ(LeadingInteger(u"99999999999"), 2147483647);
    EXPECT_EQ(LeadingInteger(u"x1"), 0);
    EXPECT_EQ(ParseUnsigned(u"255"), 255u);
    EXPECT_EQ(ParseUnsigned(u"0xff0000"), 0xFF0000u);
    EXPECT_EQ(ParseUnsigned(u"017"), 15u);
    EXPECT_EQ(ParseUnsigned(u"0x"), 0u);
    EXPECT_EQ(ParseUnsigned(u"99999999999"), 0xFFFFFFFFu);
    EXPECT_EQ(MulDiv(16, 150, 100), 24);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);   // halves round away from zero
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(7, 3, 0), -1);
}

TEST(HtmlTokens, LessThanSignsAndUnknownTags)
{
    const struct {
        std::u16string_view markup;
        std::u16string_view shown;
    } cases[] = {
        {u"A&amp;lt;B", u"A<B"},
        {u"<<b>", u"<b>"},
        {u"&lt;b>", u"<b>"},
        {u"<B>x</B>", u"x"},       // upper case is no tag: dropped
        {u"a<b", u"a"},            // no ">" of its own: the tag runs to the end of the text
        {u"<unknown attr=1>z", u"z"},
    };
    for (const auto& c : cases) {
        DrawerFixture f;
        f.Render(std::u16string(c.markup));
        EXPECT_EQ(f.AllText(), c.shown) << std::string(c.markup.begin(), c.markup.end());
    }
}

namespace {

// The widths of the overlines drawn, one per piece: 2 for bold text.
std::vector<int> OverlineWidths(const std::u16string& markup)
{
    DrawerFixture f;
    f.Render(u"<font style=o>" + markup + u"</font>");
    std::vector<int> widths;
    for (const auto& line : f.surface.CallsOf(RecordingSurface::CallKind::DrawLine))
        widths.push_back(line.width);
    return widths;
}

} // namespace

TEST(HtmlTokens, BadlyNestedClosingTagsAreIgnoredAndSynonymsCloseEachOther)
{
    // The closing i inside b is ignored: "two" is still bold.
    EXPECT_EQ(OverlineWidths(u"<b>one</i>two</b>three"), (std::vector<int>{2, 2, 1}));
    // Upper-case B is no tag and changes nothing.
    EXPECT_EQ(OverlineWidths(u"<B>one</B>two"), (std::vector<int>{1, 1}));
    // Bold twice is 800, then 900 at most.
    EXPECT_EQ(OverlineWidths(u"<b><b><b>x</b></b></b>y"), (std::vector<int>{2, 1}));
    // A closing tag without its opening one changes nothing.
    EXPECT_EQ(OverlineWidths(u"</b>x<font style=b>y</font>z"), (std::vector<int>{1, 2, 1}));
    // Style letters: "-" clears the next flag.
    EXPECT_EQ(OverlineWidths(u"<font style=b-o>hidden</font>shown"), (std::vector<int>{1}));
}
