/*
 * Checks how the drawer reads style values: lengths and font sizes in several units, colours given
 * as hex, number, name or system name, inline declarations, the style sheet and the default style.
 * It also checks how style tags colour, transform and set the font of rendered text. The fixture
 * renders one character in its constructor, so unit conversions that depend on the font have a
 * prepared surface. Tests that need no surface build a bare CPPHtmlDrawer with their own
 * environment.
 */
#include "html/HtmlTestUtil.h"

#include <gtest/gtest.h>

using namespace htmltest;

namespace {

class HtmlStyleTest : public ::testing::Test {
protected:
    HtmlStyleTest()
    {
        // Lengths in ex and em and the font sizes read the surface.
        const std::u16string text = u"x";
        DrawSize size;
        f.drawer.PrepareOutput(f.surface, &text, size);
    }
    DrawerFixture f;
};

} // namespace

TEST_F(HtmlStyleTest, LengthsAndFontSizes)
{
    // Percentages scale the default: 150% of 16 is 24, and an empty value keeps 16. One inch is
    // 96, 10pt gives 13, both 2cm and 20mm give 75, and 2pc gives 32. With this fixture, ex and em
    // are both 16. A bare number is read in its base, so 0x10 is 16 and 010 is 8, and overflow
    // clamps to the largest int.
    const struct {
        int defaultValue;
        std::u16string_view value;
        bool asFont;
        int expected;
    } cases[] = {
        {16, u"3", true, 12},    {16, u"8", true, 8},      {16, u"-2", true, 10},  {16, u"-9", true, -9},
        {16, u"-2px", true, 2},  {16, u"10pt", true, 13},  {16, u"150%", true, 24}, {16, u"", true, 16},
        {0, u"1in", false, 96},  {0, u"2cm", false, 75},   {0, u"20mm", false, 75}, {0, u"2pc", false, 32},
        {0, u"3ex", false, 48},  {0, u"2em", false, 32},   {0, u"0x10", false, 16}, {0, u"010", false, 8},
        {0, u"7", false, 7},     {0, u"+5", false, 5},     {0, u"99999999999in", false, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.drawer.GetLengthUnit(c.defaultValue, c.value, c.asFont), c.expected)
            << std::string(c.value.begin(), c.value.end());
}

TEST_F(HtmlStyleTest, ColoursByNumberNameAndSystemName)
{
    const Colour fallback = MakeColour(1, 2, 3);
    // Only six hex digits after # make a colour. Names must match exactly, so of the grey
    // spellings only "lightgrey" and "gray" are known. With the default environment,
    // infobackground has a built-in value. Every other input returns the fallback.
    const struct {
        std::u16string_view value;
        Colour expected;
    } cases[] = {
        {u"#ff9900", MakeColour(255, 153, 0)},
        {u"#f90", fallback},                 // three digits are not a colour
        {u"#gg0000", fallback},
        {u"255", MakeColour(255, 0, 0)},     // the number is the 0x00BBGGRR value
        {u"0xff0000", MakeColour(0, 0, 255)},
        {u"red", MakeColour(255, 0, 0)},
        {u"Red", fallback},                  // names keep their case
        {u"darkseagreen", MakeColour(0x8F, 0xBC, 0x8B)},
        {u"lightgrey", MakeColour(0xD3, 0xD3, 0xD3)},
        {u"lightgray", fallback},
        {u"grey", fallback},
        {u"gray", MakeColour(128, 128, 128)},
        {u"infobackground", MakeColour(255, 255, 225)},
        {u"", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.drawer.GetStyleColor(fallback, c.value), c.expected) << std::string(c.value.begin(), c.value.end());
}

TEST(HtmlStyleSystemColours, TheEnvironmentSuppliesThem)
{
    HtmlEnvironment environment;
    environment.systemColours = {{u"window", MakeColour(9, 9, 9)}};
    CPPHtmlDrawer drawer(environment);
    // Once the environment lists system colours, a name missing from the list gives back the
    // fallback.
    EXPECT_EQ(drawer.GetStyleColor(0, u"window"), MakeColour(9, 9, 9));
    EXPECT_EQ(drawer.GetStyleColor(7, u"menu"), 7u); // only the given names
}

TEST_F(HtmlStyleTest, DeclarationsAreLowerCasedAndReadInOrder)
{
    HtmlStyle style;
    // The whole declaration text is lower-cased, so "Red" is read as red here, unlike in a font
    // attribute. text-decoration takes several comma-separated values.
    f.drawer.ApplyStyleText(u"color:Red; Font-Weight:bold; text-decoration: underline,overline; font-style:italic", style);
    EXPECT_EQ(style.color, MakeColour(255, 0, 0));
    EXPECT_EQ(style.weight, 700);
    EXPECT_EQ(style.underline, 1);
    EXPECT_EQ(style.overline, 1);
    EXPECT_EQ(style.italic, 1);

    // An empty text-decoration clears all three decoration flags.
    f.drawer.ApplyStyleText(u"text-decoration:", style);
    EXPECT_EQ(style.underline + style.overline + style.strikeOut, 0);

    HtmlStyle border;
    // With a width of 0, solid leaves the border at none. After dashed, the width reads 1.
    f.drawer.ApplyStyleText(u"border-style:solid; border-width:0", border);
    EXPECT_EQ(border.borderStyle, kHtmlBorderNone);
    f.drawer.ApplyStyleText(u"border-style:dashed", border);
    EXPECT_EQ(border.borderWidth, 1);
    f.drawer.ApplyStyleText(u"border-width:thick", border);
    EXPECT_EQ(border.borderWidth, 1); // MulDiv(1, 125, 100)
    // thin depends on the size set before it: after size:8px it gives 6.
    f.drawer.ApplyStyleText(u"size:8px; border-width:thin", border);
    EXPECT_EQ(border.borderWidth, 6);

    // An empty value before ";" takes the next declaration as its value.
    HtmlStyle skipped;
    skipped.color = 5;
    // The following declaration is taken as color's value and is not a colour, so color keeps 5
    // and font-weight is never applied.
    f.drawer.ApplyStyleText(u"color:; font-weight:bold", skipped);
    EXPECT_EQ(skipped.color, 5u);
    EXPECT_EQ(skipped.weight, 400);

    HtmlStyle rest;
    // font-family loses its quotes and is lower-cased. A background colour also makes the
    // background opaque. capitalize is transform 3, and lighter is weight 100.
    f.drawer.ApplyStyleText(u"font-family:\"Courier New\"; margin:7; padding:3px; background-color:#102030; "
                            u"vertical-align:middle; text-align:right; text-transform:capitalize; font-weight:lighter",
                            rest);
    EXPECT_EQ(rest.face, u"courier new");
    EXPECT_EQ(rest.margin, 7);
    EXPECT_EQ(rest.padding, 3);
    EXPECT_EQ(rest.backgroundMode, kHtmlBackgroundOpaque);
    EXPECT_EQ(rest.backgroundColor, MakeColour(0x10, 0x20, 0x30));
    EXPECT_EQ(rest.verticalAlign, kHtmlVAlignMiddle);
    EXPECT_EQ(rest.textAlign, kHtmlAlignRight);
    EXPECT_EQ(rest.textTransform, 3);
    EXPECT_EQ(rest.weight, 100);
    // transparent switches the mode back, and an unknown alignment keeps right.
    f.drawer.ApplyStyleText(u"background-color:transparent; font-weight:bogus; text-align:nowhere", rest);
    EXPECT_EQ(rest.backgroundMode, kHtmlBackgroundTransparent);
    EXPECT_EQ(rest.weight, 0); // a value's leading integer
    EXPECT_EQ(rest.textAlign, kHtmlAlignRight);
}

TEST(HtmlStyleSheet, BuiltInRulesAndReplacement)
{
    CPPHtmlDrawer drawer;
    // With no sheet set, the drawer has built-in rules, and lookup ignores case. A name without a
    // built-in rule finds nothing.
    EXPECT_EQ(drawer.GetCssStyle(u"h2"), u"font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold");
    EXPECT_EQ(drawer.GetCssStyle(u"A:HOVER"), u"text-decoration:underline; color:blue");
    EXPECT_TRUE(drawer.GetCssStyle(u".cpp-comment"));
    EXPECT_FALSE(drawer.GetCssStyle(u"a:link"));
    EXPECT_FALSE(drawer.GetCssStyle(u"table"));

    // Selectors are lower-cased, so "X" and "x" are one rule. A rule with an empty body or no
    // closing brace is dropped. A set sheet replaces every built-in rule until nullptr restores
    // them.
    const std::u16string sheet = u"X {color:red} x{font-weight:bold} empty {} .c{margin:4} broken {color:blue";
    drawer.SetCssStyles(&sheet);
    EXPECT_EQ(drawer.GetCssStyle(u"x"), u"font-weight:bold"); // the later rule wins whole
    EXPECT_EQ(drawer.GetCssStyle(u".c"), u"margin:4");
    EXPECT_FALSE(drawer.GetCssStyle(u"empty"));
    EXPECT_FALSE(drawer.GetCssStyle(u"broken"));
    EXPECT_FALSE(drawer.GetCssStyle(u"h2"));
    drawer.SetCssStyles(nullptr);
    EXPECT_TRUE(drawer.GetCssStyle(u"h2"));
}

TEST(HtmlDefaultStyle, StatusFontOrItsStandIn)
{
    HtmlEnvironment segoe;
    // With a status font, size -12 becomes -13, the face is kept, and the margin and other fields
    // get the values checked below.
    segoe.statusFont = {true, -12, 400, 0, 0, 0, u"Segoe UI"};
    CPPHtmlDrawer drawer(segoe);
    HtmlStyle style;
    drawer.SetDefaultStyle(style);
    EXPECT_EQ(style.size, -13);
    EXPECT_EQ(style.face, u"Segoe UI");
    EXPECT_EQ(style.verticalAlign, kHtmlVAlignBaseline);
    EXPECT_EQ(style.margin, 2);
    EXPECT_EQ(style.backgroundEffect, -1);

    // Without a status font, the drawer's own values apply: size 14 and weight 16.
    HtmlEnvironment none;
    none.statusFont.available = false;
    CPPHtmlDrawer fallback(none);
    fallback.SetDefaultStyle(style);
    EXPECT_EQ(style.size, 14);
    EXPECT_EQ(style.weight, 16);
}

TEST(HtmlStyleTags, HeadingsAndSpansApplyTheirSheetEntries)
{
    DrawerFixture f;
    // h2, the cpp-comment class and code take their sheet colours. The attribute "Red" keeps its
    // case, so the text stays black. bkgnd draws that piece opaque on yellow.
    f.Render(u"<h2>orange</h2><span class=cpp-comment>green</span><code>code</code>"
             u"<font color=Red>kept</font><font color=blue bkgnd=yellow>blue</font>");
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].colour, MakeColour(255, 153, 0));
    EXPECT_EQ(texts[1].colour, MakeColour(0, 128, 0));
    EXPECT_EQ(texts[2].colour, MakeColour(0x99, 0, 0));
    EXPECT_EQ(texts[3].colour, kBlack); // "Red" keeps its case in an attribute: not a colour
    EXPECT_EQ(texts[4].colour, MakeColour(0, 0, 255));
    const auto calls = f.surface.CallsOf(RecordingSurface::CallKind::DrawText);
    EXPECT_TRUE(calls[4].opaque);
    EXPECT_EQ(calls[4].background, MakeColour(255, 255, 0));
    EXPECT_FALSE(calls[3].opaque);
}

TEST(HtmlStyleTags, TextIsDrawnInTheEditorFont)
{
    HtmlEnvironment environment;
    // Whatever face and size the font tag asks for, every text call uses the font that editorFont
    // returns.
    environment.editorFont = [] { return FontRequest{u"Noto Sans Mono CJK SC", 11, true}; };
    DrawerFixture f(environment);
    f.Render(u"<font face=Arial size=7>x</font>");
    for (const auto& call : f.surface.CallsOf(RecordingSurface::CallKind::DrawText))
        EXPECT_EQ(call.font, (FontRequest{u"Noto Sans Mono CJK SC", 11, true}));
}

TEST(HtmlStyleTags, TextTransforms)
{
    DrawerFixture f;
    // Each class transforms only its own span, and the "|" between spans is unchanged. capitalize
    // raises each word's first letter and lowers the rest, so "wORLD" becomes "World".
    const std::u16string sheet = u".up {text-transform:uppercase} .low {text-transform:lowercase} .cap {text-transform:capitalize}";
    f.drawer.SetCssStyles(&sheet);
    f.Render(u"<span class=up>Ab c</span>|<span class=low>Ab C</span>|<span class=cap>hello wORLD</span>");
    EXPECT_EQ(f.AllText(), u"AB C|ab c|Hello World");
}
