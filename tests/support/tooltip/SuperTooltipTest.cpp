// The markup of super tooltips, written out by hand for each record shape,
// and what adding one does to the tool map.

#include "CaseNames.h"
#include "FakeTipHost.h"

#include "support/tooltip/SuperTooltip.h"

#include <gtest/gtest.h>

namespace {

// Only the address of this object is used, as the tool window key for every record in this file.
int kListObject;
const ToolWindowKey kList = &kListObject;

SuperTooltipInfo Record(std::u16string header, std::u16string body)
{
    // Every field other than the window, header and body keeps its default. The expected markup
    // relies on this, for example on the default text colour coming out as #000000.
    SuperTooltipInfo info;
    info.window = kList;
    info.header = std::move(header);
    info.body = std::move(body);
    return info;
}

struct HtmlCase {
    const char* name;
    SuperTooltipInfo info;
    std::u16string html;
};

// gtest calls PrintTo to show a parameter, so a failing case is reported by its name instead of
// its UTF-16 fields.
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << c.name; }

class SuperTooltipHtml : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(SuperTooltipHtml, BuildsTheMarkup)
{
    EXPECT_EQ(BuildSuperTooltipHtml(GetParam().info), GetParam().html) << GetParam().name;
}

SuperTooltipInfo OwnersRecord()
{
    // The body is a single blank, which trimming removes, so the expected markup holds only the
    // header and its line break.
    SuperTooltipInfo info = Record(u"函数 说明", u" ");
    info.textColour = {0x4C, 0x4C, 0x4C};
    info.width = 1024;
    info.keyCode = kVirtualKeyF1;
    info.colour1 = 0xFFFFFF;
    info.colour2 = 0xFBF6F2;
    info.colour3 = 0xEFDACA;
    return info;
}

SuperTooltipInfo WithSeparators()
{
    SuperTooltipInfo info = Record(u"Head", u"first\nsecond");
    // With red 0x30, green 0x20 and blue 0x10, the expected separator is #25180C: each channel
    // comes out lower, 0x30 to 0x25, 0x20 to 0x18 and 0x10 to 0x0C.
    info.headerSeparator = 1;
    info.colour1 = 0x102030; // red 0x30, green 0x20, blue 0x10
    return info;
}

SuperTooltipInfo WithPictures()
{
    SuperTooltipInfo info = Record(u"", u"text");
    info.bodyBitmapId = 5;
    info.footer = u"Foot";
    info.footerSeparator = 1;
    info.footerImageListId = 9;
    // From this white third colour, the expected footer separator is #C3C3C3.
    info.colour3 = 0xFFFFFF;
    return info;
}

SuperTooltipInfo PictureWithoutFooter()
{
    SuperTooltipInfo info = Record(u"H", u"text");
    // With no footer, the expected markup ends the picture table with a line break.
    info.bodyBitmapId = 5;
    return info;
}

SuperTooltipInfo PlainFooter()
{
    SuperTooltipInfo info = Record(u"", u"text");
    info.footer = u"Foot";
    return info;
}

INSTANTIATE_TEST_SUITE_P(
    Records, SuperTooltipHtml,
    ::testing::Values(
        HtmlCase{"the owners' record", OwnersRecord(), u"<font color=#4C4C4C><b>函数 说明</b>\r\n</font>"},
        HtmlCase{"two lines without header", Record(u"", u"one\ntwo"), u"<font color=#000000>one\r\n\r\ntwo</font>"},
        HtmlCase{"two lines under a header", Record(u"H", u"one\ntwo"),
                 u"<font color=#000000><b>H</b>\r\n<indent>\r\none</indent>\r\n<indent>\r\ntwo</indent></font>"},
        HtmlCase{"a blank line keeps what follows", Record(u"", u"a\n\nb"), u"<font color=#000000>a\r\n\r\n\r\nb</font>"},
        HtmlCase{"lines are trimmed", Record(u"", u"  a  \n\tb "), u"<font color=#000000>a\r\n\r\nb</font>"},
        HtmlCase{"header separator in the darkened first colour", WithSeparators(),
                 u"<font color=#000000><b>Head</b><br><hr color=#25180C><b>\r\nfirst</b>\r\n<indent>\r\nsecond</indent>"
                 u"</font>"},
        HtmlCase{"body picture and footer with picture", WithPictures(),
                 u"<font color=#000000><br><table><tr><td width=98><bmp idres=5></td><td width=190>text</font>"
                 u"</td></tr></table><br><hr color=#C3C3C3>\r\n<table>\r\n<tr>\r\n<td width=20><ilst idres=9 mask "
                 u"cx=16 cy=16 width=100% height=100%></td><br>\r\n<td><b><font color=#000000>Foot</b></td></font>"
                 u"</tr></table>"},
        HtmlCase{"body picture without footer ends with a line break", PictureWithoutFooter(),
                 u"<font color=#000000><b>H</b>\r\n<br><table><tr><td width=98><bmp idres=5></td><td width=190>text"
                 u"</font></td></tr></table>\r\n"},
        HtmlCase{"plain footer", PlainFooter(), u"<font color=#000000>text</font>\r\n\r\n<b>Foot</b>\r\n"}),
    CaseName());

class SuperTooltipAdd : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so host and timers exist before the
    // controller is given references to them.
    SuperTooltipAdd() : tooltip(host, timers) {}
    FakeTooltipHost host;
    FakeTimers timers;
    TooltipController tooltip;
};

TEST_F(SuperTooltipAdd, FilesAWholeWindowToolWithTheFixedFields)
{
    SuperTooltipInfo info = OwnersRecord();
    info.id = 3;
    // The returned markup is the text of the filed tool, as the next checks confirm.
    const std::u16string html = AddSuperTool(tooltip, info, true, true);
    ASSERT_EQ(tooltip.Tools().count(kList), 1u);
    const PPToolInfo& tool = tooltip.Tools().at(kList).front();
    EXPECT_EQ(tool.text, html);
    EXPECT_EQ(tool.id, 3);
    // An empty rectangle makes the tool match anywhere in its window, as the controller tests show
    // for a sole tool.
    EXPECT_TRUE(RectIsEmpty(tool.rect));
    EXPECT_EQ(tool.mask, 0x1Eu);
    EXPECT_EQ(tool.direction, 0x00);
    EXPECT_EQ(tool.effect, 9);
    EXPECT_EQ(tool.behaviour, 13u);
    EXPECT_EQ(tool.keyCode, kVirtualKeyF1);
    EXPECT_EQ(tool.colour2, 0xFBF6F2u);
    EXPECT_EQ(tool.offsetFromCursor, 1);
    EXPECT_EQ(tooltip.Drawer().MaxWidth(), 1024);
    // Adding a super tool also changes settings that apply to the whole controller, not just the
    // tool. The next test shows that fadeOutTime stays 0 when nothing is added.
    EXPECT_EQ(tooltip.Settings().autoPopTime, 60000);
    EXPECT_EQ(tooltip.Settings().fadeOutTime, 80);
    EXPECT_EQ(tooltip.Settings().shape.anchorHeight, 0);
}

TEST_F(SuperTooltipAdd, MissingWindowOrEmptyBodyAddsNothing)
{
    SuperTooltipInfo gone = Record(u"H", u"body\r");
    // With the first flag false, the markup is empty and the record keeps its carriage return.
    // When a tool is added, the same character is turned into a blank.
    EXPECT_EQ(AddSuperTool(tooltip, gone, false, false), u"");
    EXPECT_EQ(gone.body, u"body\r"); // nothing was added, nothing changed
    SuperTooltipInfo noWindow = Record(u"H", u"body");
    // The markup is empty for a null window, although AddTool itself accepts a null key.
    noWindow.window = nullptr;
    EXPECT_EQ(AddSuperTool(tooltip, noWindow, true, false), u"");
    SuperTooltipInfo empty = Record(u"H", u"");
    EXPECT_EQ(AddSuperTool(tooltip, empty, true, false), u"");
    // None of the three calls filed a tool, and no setting moved from its default.
    EXPECT_TRUE(tooltip.Tools().empty());
    EXPECT_EQ(tooltip.Settings().fadeOutTime, 0);
}

TEST_F(SuperTooltipAdd, CarriageReturnsBecomeBlanksInTheCallersRecord)
{
    // Each carriage return becomes a blank in place instead of being removed, so "c\r\nd" becomes
    // "c \nd" and the length of the text is unchanged.
    SuperTooltipInfo info = Record(u"a\rb", u"c\r\nd");
    info.footer = u"e\r";
    // The record is edited through the reference; the returned markup is not needed here.
    AddSuperTool(tooltip, info, true, false);
    EXPECT_EQ(info.header, u"a b");
    EXPECT_EQ(info.body, u"c \nd");
    EXPECT_EQ(info.footer, u"e ");
}

TEST_F(SuperTooltipAdd, BodyPictureWidensTheText)
{
    SuperTooltipInfo info = PictureWithoutFooter();
    AddSuperTool(tooltip, info, true, false);
    // 312 with a body picture against 212 without one: the picture adds 100 to the drawer's
    // maximum width. Each add sets the width again, so the later call wins.
    EXPECT_EQ(tooltip.Drawer().MaxWidth(), 312);
    SuperTooltipInfo plain = Record(u"", u"x");
    AddSuperTool(tooltip, plain, true, false);
    EXPECT_EQ(tooltip.Drawer().MaxWidth(), 212);
}

// The owners' record, shown: the header is drawn, in a grey-framed body.
TEST_F(SuperTooltipAdd, OwnersRecordShowsItsHeader)
{
    // Linking the controller makes ShowWindow paint, and the colour check at the end needs that.
    host.controller = &tooltip;
    host.windows.push_back({kList, {0, 0, 800, 600}});
    tooltip.OnWindowCreated();
    SuperTooltipInfo info = OwnersRecord();
    info.header = u"Format(text, value)";
    AddSuperTool(tooltip, info, true, false);
    // The host cursor must match the relayed point; if the cursor has moved, the show timer shows
    // nothing.
    host.cursor = {100, 100};
    tooltip.RelayEvent({TipMessage::Kind::MouseMove, {100, 100}, 0});
    tooltip.OnTimer(TooltipController::kShowTimer);
    ASSERT_TRUE(host.visible);
    ASSERT_FALSE(tooltip.Drawer().Lines().empty());
    // The tip appears 10 pixels right of and below the cursor at (100, 100), since the filed tool
    // has offsetFromCursor 1.
    EXPECT_EQ(host.shownRect.left, 110);
    EXPECT_EQ(host.shownRect.top, 110);
    // Pixel (20, 0) lies on the top row, which is part of the frame; the grey expected there is
    // the frame colour.
    EXPECT_EQ(host.screen->ColourAt(20, 0), 0x767676u);
}

} // namespace
