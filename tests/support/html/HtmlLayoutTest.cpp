/*
 * Exercises the HTML drawer's layout through a fixture that renders markup onto a recording
 * surface and returns the measured size. Each test sets options on the drawer, such as the maximum
 * width, the tab width, environment callbacks or a resource registry, and then renders. It then
 * checks sizes, the x and y of each drawn text piece, the drawer's line records, its hot areas and
 * the surface's recorded calls. Measured sizes are the content plus one extra pixel in each
 * direction. The last test measures and draws with different maximum widths, so the drawing needs
 * line records that were never made.
 */
#include "html/HtmlTestUtil.h"

#include <gtest/gtest.h>

using namespace htmltest;

TEST(HtmlLayout, EmptyAndTagOnlyTexts)
{
    DrawerFixture f;
    // An empty text and a null text passed straight to PrepareOutput both give 0 x 0.
    EXPECT_EQ(f.Render(u""), (DrawSize{0, 0}));
    DrawSize size;
    f.drawer.PrepareOutput(f.surface, nullptr, size);
    EXPECT_EQ(size, (DrawSize{0, 0}));
    // Tags only: nothing measured, the text is emptied, reported as 1 x 1.
    EXPECT_EQ(f.Render(u"<b></b>"), (DrawSize{1, 1}));
    EXPECT_TRUE(f.drawer.PreparedText().empty());
    // Three characters measure 3 * kChar plus the extra pixel wide, and one line plus the extra
    // pixel high.
    EXPECT_EQ(f.Render(u"abc"), (DrawSize{3 * kChar + 1, kLine + 1}));
}

TEST(HtmlLayout, WithoutMaximumWidthNothingWraps)
{
    DrawerFixture f;
    const std::u16string text(300, u'w');
    // Two 300-character words and a blank make 601 characters on a single line, because no maximum
    // width is set.
    EXPECT_EQ(f.Render(text + u" " + text), (DrawSize{601 * kChar + 1, kLine + 1}));
    EXPECT_EQ(f.drawer.Lines().size(), 1u);
}

TEST(HtmlLayout, WrapsAfterBlanksAndPunctuationAndCutsLongWords)
{
    DrawerFixture f;
    f.drawer.SetMaxWidth(10 * kChar);
    // With room for ten characters, lines break after a blank, a hyphen or a comma. The 23-letter
    // word has no break point, so it is cut into ten, ten and three, and the last three join " e".
    const DrawSize size = f.Render(u"aaa bbb-ccc,dd xxxxxxxxxxxxxxxxxxxxxxx e");
    const auto texts = f.Texts();
    std::vector<std::u16string> pieces;
    for (const Drawn& d : texts)
        pieces.push_back(d.text);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"aaa bbb-", u"ccc,dd", u"xxxxxxxxxx", u"xxxxxxxxxx", u"xxx e"}));
    EXPECT_LE(size.cx, 10 * kChar + 1);
    // Each piece is one line below the one before, so piece i starts at i * kLine.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].y, static_cast<int>(i) * kLine);
    for (const HtmlLine& line : f.drawer.Lines())
        EXPECT_LE(line.width, 10 * kChar);
}

TEST(HtmlLayout, LineRecords)
{
    DrawerFixture f;
    f.drawer.SetMaxWidth(8 * kChar);
    // In eight characters, "one two three" breaks after "two", and that line keeps the centre
    // alignment and is marked wrapped. "three" ends the centred block unwrapped, and the br starts
    // a third line, which is left-aligned.
    f.Render(u"<center>one two three</center><br>x y", 0, 0, 8 * kChar);
    const std::vector<HtmlLine>& lines = f.drawer.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 7 * kChar);  // "one two"
    EXPECT_EQ(lines[0].blankCount, 1);
    EXPECT_EQ(lines[0].wrapped, 1);
    EXPECT_EQ(lines[0].align, kHtmlAlignCenter);
    EXPECT_EQ(lines[1].width, 5 * kChar);  // "three"
    EXPECT_EQ(lines[1].wrapped, 0);
    EXPECT_EQ(lines[1].height, kLine);
    EXPECT_EQ(lines[2].align, kHtmlAlignLeft);
    // Centred lines start half the free space further right.
    const auto texts = f.Texts();
    EXPECT_EQ(texts[0].x, (8 * kChar - 7 * kChar) / 2);
    EXPECT_EQ(texts[1].x, (8 * kChar - 5 * kChar) / 2);
}

TEST(HtmlLayout, RightAlignmentAndCutWordsAgreeBetweenPasses)
{
    // A word cut by characters on a right-aligned line breaks where the
    // measuring pass broke it.
    DrawerFixture f;
    f.drawer.SetMaxWidth(6 * kChar);
    // The 16-letter word is cut into pieces of 6, 6 and 4. "ab" fits alone on a right-aligned line
    // six characters wide, so it starts at 6 - 2 = 4 characters. Each piece is one line, so the
    // piece count must equal the record count.
    f.Render(u"<right>ab abcdefghijklmnop</right>", 0, 0, 6 * kChar);
    std::vector<std::u16string> pieces;
    for (const Drawn& d : f.Texts())
        pieces.push_back(d.text);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"ab", u"abcdef", u"ghijkl", u"mnop"}));
    EXPECT_EQ(f.Texts()[0].x, 4 * kChar);
    EXPECT_EQ(f.Texts().size(), f.drawer.Lines().size());
}

TEST(HtmlLayout, JustifiedWrappedLinesSpreadTheirBlanks)
{
    DrawerFixture f;
    f.drawer.SetMaxWidth(12 * kChar);
    f.Render(u"<justify>aa bb cc dd ee ff</justify>", 0, 0, 12 * kChar);
    // Line 1 "aa bb cc dd" (11 units) gets 7 spare pixels over 3 blanks: 3, 2, 2.
    const auto texts = f.Texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, u"aa");
    EXPECT_EQ(texts[0].x, 0);
    // The three blanks take 3, 2 and 2 extra pixels in turn, and the offsets add up: "bb" gets +3,
    // "cc" +5 and "dd" +7.
    EXPECT_EQ(texts[1].x, 3 * kChar + 3);
    EXPECT_EQ(texts[2].x, 6 * kChar + 5);
    EXPECT_EQ(texts[3].x, 9 * kChar + 7); // the last word ends at the right edge
    // The last line is not wrapped and is not justified.
    EXPECT_EQ(texts.back().text, u"ee ff");
    EXPECT_EQ(texts.back().x, 0);
}

TEST(HtmlLayout, TabsMoveToTheNextStop)
{
    DrawerFixture f;
    // A bare t moves "b" to the first 32-pixel stop. t=3 counts three stops from 39, where "b"
    // ends one character after 32.
    f.Render(u"a<t>b<t=3>c");
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].x, 32);
    EXPECT_EQ(texts[2].x, 128); // from 39: to 64, then two more stops
    // From 0, t=3 reaches 96. After "x" ends one character past 96, t=0 still moves on to the next
    // stop, 128, just as a count of one would.
    f.Render(u"<t=3>x<t=0>y");
    EXPECT_EQ(f.Texts()[0].x, 96);
    EXPECT_EQ(f.Texts()[1].x, 128);
    // A tab width of 0 leaves "b" directly after "a", one character in.
    f.drawer.SetTabWidth(0);
    f.Render(u"a<t>b");
    EXPECT_EQ(f.Texts()[1].x, kChar);
}

TEST(HtmlLayout, BreaksAndTheirCounts)
{
    DrawerFixture f;
    f.Render(u"one<br=2>three</br>four");
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].y, 2 * kLine); // one empty line between
    EXPECT_EQ(texts[2].y, 3 * kLine); // a closing br breaks too
    // Huge counts are clamped.
    const DrawSize size = f.Render(u"a<br=2000000000>b");
    EXPECT_EQ(size.cy, 101 * kLine + 1);
}

TEST(HtmlLayout, PercentRuleIsHalfTheWidestLinePlusOne)
{
    DrawerFixture f;
    // Ten characters make the widest line, so 50% is five characters, plus one pixel.
    f.Render(u"0123456789<br><hr width=50%><br>x");
    const std::vector<HtmlLine>& lines = f.drawer.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].percentWidth, 50);
    EXPECT_EQ(lines[1].width, 1 + 5 * kChar);
    EXPECT_EQ(lines[1].height, 9); // 1-pixel rule + 8
    // Drawn as two lines: the rule colour, then white one pixel lower.
    const auto rules = f.surface.CallsOf(RecordingSurface::CallKind::DrawLine);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].colour, kBlack);
    EXPECT_EQ(rules[1].colour, kWhite);
    EXPECT_EQ(rules[1].rect.top, rules[0].rect.top + 1);
    // The rule is on the second line. Its top is kLine, plus half the record's height of 9 (4 by
    // integer division), plus 2.
    EXPECT_EQ(rules[0].rect.top, kLine + 9 / 2 + 2);
}

TEST(HtmlLayout, PixelRulesTakeTheirWidthAndColour)
{
    DrawerFixture f;
    // A pixel width is used as given. The size attribute becomes the pen width, and the colour
    // name becomes red.
    f.Render(u"<hr width=40 size=3 color=red>");
    const auto rules = f.surface.CallsOf(RecordingSurface::CallKind::DrawLine);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].rect.right - rules[0].rect.left, 40);
    EXPECT_EQ(rules[0].width, 3);
    EXPECT_EQ(rules[0].colour, MakeColour(255, 0, 0));
    EXPECT_EQ(f.drawer.Lines()[0].width, 40);
}

TEST(HtmlLinks, HotAreasPerPieceAndHoverRepaint)
{
    std::vector<int> notified;
    HtmlEnvironment environment;
    environment.hoverChanged = [&](int link) { notified.push_back(link); };
    DrawerFixture f(environment);
    f.drawer.SetMaxWidth(10 * kChar);
    // In ten characters, the address link's text wraps after "link text" (nine characters), so
    // "here" gets its own hot area on the second line under the same link number. The message link
    // "m" is the third area.
    f.Render(u"<a href=\"https://x.example/\">link text here</a> <a msg=m>m</a>");
    const auto& areas = f.drawer.HotAreas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].linkNumber, 0);
    EXPECT_EQ(areas[1].linkNumber, 0); // the same link on its second line
    EXPECT_EQ(areas[1].rect.top, kLine);
    EXPECT_EQ(areas[0].linkKind, kHtmlLinkAddress);
    EXPECT_EQ(areas[2].linkKind, kHtmlLinkMessage);
    EXPECT_EQ(areas[0].rect, (DrawRect{0, 0, 9 * kChar, kLine}));

    // This point is on the bottom edge of area 0, and it finds that area.
    EXPECT_EQ(f.drawer.FindHotArea({4 * kChar, kLine}), 0); // edges are inclusive
    EXPECT_TRUE(f.drawer.OnSetCursor({3, 3}));
    EXPECT_EQ(f.drawer.HoveredLink(), 0);
    EXPECT_TRUE(f.drawer.OnSetCursor({3, kLine + 3})); // same link: no new notice
    EXPECT_EQ(notified, (std::vector<int>{0}));
    // Repainting draws both pieces with "a:hover": blue.
    DrawSize drawn;
    f.surface.ClearCalls();
    f.drawer.DrawHtml(drawn, {0, 0, f.measured.cx, f.measured.cy});
    const auto texts = f.Texts();
    EXPECT_EQ(texts[0].colour, MakeColour(0, 0, 255));
    EXPECT_EQ(texts[1].colour, MakeColour(0, 0, 255));
    // Leaving every hot area makes OnSetCursor return false, and the callback is told -2.
    EXPECT_FALSE(f.drawer.OnSetCursor({500, 300}));
    EXPECT_EQ(notified, (std::vector<int>{0, -2}));
}

TEST(HtmlLinks, OnlyWebAddressesOpen)
{
    std::vector<std::u16string> opened;
    HtmlEnvironment environment;
    environment.openAddress = [&](const std::u16string& address) { opened.push_back(address); };
    // Only http and https addresses open, with the scheme matched without regard to case. Other
    // schemes, bare file names, an address holding a control character, msg links and links
    // without a target open nothing.
    const struct {
        std::u16string_view markup;
        bool opens;
    } cases[] = {
        {u"<a href=\"http://a.example/\">x</a>", true},
        {u"<a href=\"HTTPS://b.example/\">x</a>", true},
        {u"<a href=\"file:///etc/passwd\">x</a>", false},
        {u"<a href=\"javascript:alert(1)\">x</a>", false},
        {u"<a href=\"calc.exe\">x</a>", false},
        {u"<a href=\"http://a.example/\u0001x\">x</a>", false},
        {u"<a msg=\"http://c.example/\">x</a>", false},
        {u"<a>x</a>", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        DrawerFixture f(environment);
        f.Render(std::u16string(c.markup));
        f.drawer.ExecuteLink({2, 2}, 0);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << std::string(c.markup.begin(), c.markup.end());
    }
}

TEST(HtmlResources, StringsAndTips)
{
    HtmlResourceRegistry registry;
    registry.RegisterString(7, u"title\ntip text\nmore");
    registry.RegisterString(8, u"title\nrest");
    registry.RegisterString(9, u"plain");
    DrawerFixture f;
    f.drawer.SetResourceRegistry(&registry);
    // A tip is the second newline-separated part of a registered string. A string without a
    // newline has no tip, and id 0, which is never registered, gives an empty string.
    EXPECT_EQ(f.drawer.LoadResourceTip(7), u"tip text");
    EXPECT_EQ(f.drawer.LoadResourceTip(8), u"rest");
    EXPECT_EQ(f.drawer.LoadResourceTip(9), u"");
    EXPECT_EQ(f.drawer.LoadResourceString(0), u"");
    // A string tag puts the registered text in its place, and an unregistered id puts nothing
    // there.
    f.Render(u"a<string idres=9>b<string idres=5>c");
    EXPECT_EQ(f.AllText(), u"aplainbc");
}

TEST(HtmlLayout, DrawingWithoutLineRecordsStopsDrawing)
{
    // Measured without a maximum width (one line), drawn with one: the
    // drawing would need lines that were never recorded, and stops instead.
    DrawerFixture f;
    const std::u16string text = u"aaa bbb ccc<table><tr><td>x</td></tr></table>";
    DrawSize size;
    f.drawer.PrepareOutput(f.surface, &text, size);
    f.drawer.SetMaxWidth(3 * kChar);
    f.drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
    f.surface.ClearCalls();
    DrawSize drawn;
    // Three characters wide, "aaa bbb ccc" would need three lines. Only two records exist, so
    // drawing stops after "bbb" and the table cell is never drawn.
    f.drawer.DrawHtml(drawn, {0, 0, 3 * kChar, 100});
    // Two lines were recorded (the text and the cell); the third is not drawn.
    ASSERT_EQ(f.Texts().size(), 2u);
    EXPECT_EQ(f.Texts()[0].text, u"aaa");
    EXPECT_EQ(f.Texts()[1].text, u"bbb");
}
