// The completion tip and the value tip on a fake window: delays, where
// they show, withdrawal, wrapping, and that text is drawn as it is.

#include "../tooltip/FakeTipHost.h"

#include "support/controls/InfoTipController.h"

#include <gtest/gtest.h>

namespace {

// Two globals give two distinct addresses to use as window keys.
int kViewObject, kOtherObject;
const ToolWindowKey kView = &kViewObject;
const ToolWindowKey kOther = &kOtherObject;

// WindowAt returns the first window whose screen rectangle holds the point. ShowWindow records the
// rectangle, whether a shape region was passed and how many times it was called.
class FakeInfoHost : public IInfoTipHost {
public:
    DrawSurface& MeasureSurface() override { return measure; }
    DrawPoint CursorPosition() const override { return cursor; }
    TipScreenLayout Screens() const override { return screens; }
    std::optional<ToolWindowKey> WindowAt(DrawPoint screen) const override
    {
        for (const FakeWindow& window : windows)
            if (RectContains(window.screen, screen))
                return window.key;
        return std::nullopt;
    }
    void ShowWindow(const DrawRect& rect, const TipRegion* shape) override
    {
        shown = rect;
        shaped = shape != nullptr;
        visible = true;
        ++shows;
    }
    void HideWindow() override { visible = false; }

    // A 1-by-1 recording surface that is used only to measure text.
    RecordingSurface measure{1, 1};
    DrawPoint cursor;
    TipScreenLayout screens = OneMonitor();
    std::vector<FakeWindow> windows;
    DrawRect shown;
    bool shaped = false;
    bool visible = false;
    int shows = 0;
};

// The list starts open, and its rectangle's right edge of 500 and top of 200 fix where the
// completion tip appears.
class FakeCompletionList : public ICompletionListView {
public:
    bool IsAutoCompleteActive() override { return open; }
    DrawRect GetAutoCompleteRect() override { return rect; }
    bool open = true;
    DrawRect rect{300, 200, 500, 400};
};

constexpr int kCharWidth = RecordingSurface::kCharWidth;
constexpr int kLineHeight = RecordingSurface::kTextHeight;

class CompletionTipFixture : public ::testing::Test {
protected:
    CompletionTipFixture() : tip(host, timers, FontRequest{u"Sans", 9, false})
    {
        // activeView always reports kView with the fake list, so the tip looks up its text under
        // kView.
        tip.activeView = [this] { return std::optional<CompletionViewRef>(CompletionViewRef{kView, &list}); };
    }
    void Key() { tip.RelayEvent({TipMessage::Kind::KeyDown, {0, 0}, 'A'}); }

    FakeInfoHost host;
    FakeTimers timers;
    FakeCompletionList list;
    CompletionTipController tip;
};

TEST_F(CompletionTipFixture, KeysInARowShowTheTipOnceBesideTheListTop)
{
    tip.AddTool(kView, u"abc");
    Key();
    Key();
    Key();
    // Each key restarts the 500 ms show timer, so three keys start it three times and nothing
    // shows before it fires. Firing shows the tip once and stops the timer.
    EXPECT_EQ(timers.starts[InfoTipController::kShowTimer], 3);
    EXPECT_EQ(timers.Period(InfoTipController::kShowTimer), 500);
    EXPECT_EQ(host.shows, 0);
    tip.OnTimer(InfoTipController::kShowTimer);
    EXPECT_EQ(host.shows, 1);
    EXPECT_FALSE(timers.Running(InfoTipController::kShowTimer));
    // Right of the list, level with its top; text 3 x 7 wide and 16 high,
    // plus 6 and 5 on each side.
    EXPECT_EQ(host.shown, (DrawRect{500, 200, 500 + 3 * kCharWidth + 12, 200 + kLineHeight + 10}));
    EXPECT_FALSE(host.shaped);
}

TEST_F(CompletionTipFixture, ClosedListWithdrawsTheEntry)
{
    tip.AddTool(kView, u"abc");
    // A key while the list is closed removes kView's text. Reopening the list is not enough: only
    // a new AddTool lets the next key start the timer.
    list.open = false;
    Key();
    EXPECT_EQ(tip.TextOf(kView), nullptr);
    EXPECT_FALSE(timers.Running(InfoTipController::kShowTimer));
    list.open = true;
    Key();
    EXPECT_FALSE(timers.Running(InfoTipController::kShowTimer));
    tip.AddTool(kView, u"again");
    Key();
    EXPECT_TRUE(timers.Running(InfoTipController::kShowTimer));
}

TEST_F(CompletionTipFixture, ViewWithoutEntryOrNoViewShowsNothing)
{
    // The first key finds no text under kView. After that activeView reports no view, so even with
    // a text the key starts no timer.
    Key();
    tip.activeView = [] { return std::optional<CompletionViewRef>(); };
    tip.AddTool(kView, u"abc");
    Key();
    EXPECT_FALSE(timers.Running(InfoTipController::kShowTimer));
}

TEST_F(CompletionTipFixture, RightAndMiddleClicksHideButLeftDoesNot)
{
    tip.AddTool(kView, u"abc");
    Key();
    tip.OnTimer(InfoTipController::kShowTimer);
    // A left press leaves the tip shown and a middle press hides it; hiding keeps the text for the
    // next showing.
    tip.RelayEvent({TipMessage::Kind::LeftDown, {0, 0}, 0});
    EXPECT_TRUE(host.visible);
    tip.RelayEvent({TipMessage::Kind::MiddleDown, {0, 0}, 0});
    EXPECT_FALSE(host.visible);
    EXPECT_NE(tip.TextOf(kView), nullptr); // a click keeps the entry
}

TEST_F(CompletionTipFixture, SecondTextReplacesTheFirstAndCancelRemovesIt)
{
    // A second AddTool on the same key replaces the text. CancelTip removes it, so RemoveKey then
    // finds nothing and returns false.
    tip.AddTool(kView, u"first");
    tip.AddTool(kView, u"second");
    EXPECT_EQ(*tip.TextOf(kView), u"second");
    tip.CancelTip(kView);
    EXPECT_EQ(tip.TextOf(kView), nullptr);
    EXPECT_FALSE(tip.RemoveKey(kView));
}

TEST_F(CompletionTipFixture, AmpersandIsDrawnAsItIs)
{
    // The text is split at CRLF into one DrawText call per line, and '&' is drawn as given rather
    // than treated as a prefix. Lines start at (6, 5) and step down by one line height. The frame
    // colour is expected at x 0 and the background inside.
    tip.AddTool(kView, u"a && b &c\r\nline two");
    Key();
    tip.OnTimer(InfoTipController::kShowTimer);
    RecordingSurface window(host.shown.Width(), host.shown.Height());
    tip.Paint(window);
    const auto texts = window.CallsOf(RecordingSurface::CallKind::DrawText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"a && b &c");
    EXPECT_EQ(texts[0].rect.left, 6);
    EXPECT_EQ(texts[0].rect.top, 5);
    EXPECT_EQ(texts[1].text, u"line two");
    EXPECT_EQ(texts[1].rect.top, 5 + kLineHeight);
    EXPECT_EQ(window.ColourAt(10, 10), CompletionTipController::kBackground);
    EXPECT_EQ(window.ColourAt(0, 10), InfoTipController::kDefaultFrameColour);
}

class ValueTipFixture : public ::testing::Test {
protected:
    // The host has one window under kView covering (0, 0) to (1280, 900). MoveTo sets the host's
    // cursor before relaying the move so that the two agree.
    ValueTipFixture() : tip(host, timers, FontRequest{u"Sans", 9, false})
    {
        host.windows.push_back({kView, {0, 0, 1280, 900}});
    }
    void MoveTo(int x, int y)
    {
        host.cursor = {x, y};
        tip.RelayEvent({TipMessage::Kind::MouseMove, {x, y}, 0});
    }

    FakeInfoHost host;
    FakeTimers timers;
    ValueTipController tip;
};

TEST_F(ValueTipFixture, ShowsBelowTheRestingMouseAndHidesWhenItMoves)
{
    tip.AddTool(kView, u"value");
    // The tip goes at the cursor's x and 10 below it. Its width is the text plus 24, and its
    // height is the text plus 20 plus another 25. It is shown with a shape region that holds (0,
    // h/2) but not (w - 8, h/2). While it is shown, the 500 ms watch timer hides it once the
    // cursor has moved, even by one pixel, and then stops.
    MoveTo(100, 100);
    tip.OnTimer(InfoTipController::kShowTimer);
    const int w = 5 * kCharWidth + 24;
    const int h = kLineHeight + 20;
    EXPECT_EQ(host.shown, (DrawRect{100, 110, 100 + w, 110 + h + 25}));
    EXPECT_TRUE(host.shaped);
    EXPECT_TRUE(tip.Region().Contains(0, h / 2));
    EXPECT_FALSE(tip.Region().Contains(w - 8, h / 2));
    EXPECT_EQ(timers.Period(InfoTipController::kWatchTimer), 500);
    tip.OnTimer(InfoTipController::kWatchTimer); // the mouse still rests
    EXPECT_TRUE(host.visible);
    host.cursor = {101, 100};
    tip.OnTimer(InfoTipController::kWatchTimer);
    EXPECT_FALSE(host.visible);
    EXPECT_FALSE(timers.Running(InfoTipController::kWatchTimer));
}

TEST_F(ValueTipFixture, MovingToAWindowWithoutTextDropsTheWaitingTip)
{
    host.windows = {{kView, {0, 0, 600, 900}}, {kOther, {600, 0, 1280, 900}}};
    tip.AddTool(kView, u"value");
    MoveTo(100, 100);
    EXPECT_TRUE(timers.Running(InfoTipController::kShowTimer));
    // kOther has no text, so moving over it stops the show timer started over kView.
    MoveTo(700, 100);
    EXPECT_FALSE(timers.Running(InfoTipController::kShowTimer));
}

TEST_F(ValueTipFixture, KeptOnTheMonitorAtRightAndBottomEdges)
{
    tip.AddTool(kView, u"value");
    const int w = 5 * kCharWidth + 24;
    const int h = kLineHeight + 20;
    // At x 1270 the tip would cross the right edge, so its left moves to 1280 - w while its top
    // stays 110. Near the bottom, x stays 100 and the top becomes 900 - (h + 25) + 10.
    MoveTo(1270, 100);
    tip.OnTimer(InfoTipController::kShowTimer);
    EXPECT_EQ(host.shown.left, 1280 - w);
    EXPECT_EQ(host.shown.top, 110);
    MoveTo(100, 890);
    tip.OnTimer(InfoTipController::kShowTimer);
    EXPECT_EQ(host.shown.left, 100);
    EXPECT_EQ(host.shown.top, 900 - (h + 25) + 10);
}

TEST_F(ValueTipFixture, StaysOnTheSecondMonitor)
{
    // The second monitor's second rectangle ends at 1000, and the expected top is measured from
    // 1000 rather than from 1024.
    host.screens = TipScreenLayout{{TipMonitor{{0, 0, 1280, 900}, {0, 0, 1280, 900}},
                                    TipMonitor{{1280, 0, 2560, 1024}, {1280, 0, 2560, 1000}}}};
    host.windows = {{kView, {0, 0, 2560, 1024}}};
    tip.AddTool(kView, u"value");
    MoveTo(1500, 990);
    tip.OnTimer(InfoTipController::kShowTimer);
    EXPECT_EQ(host.shown.left, 1500);
    EXPECT_EQ(host.shown.top, 1000 - (kLineHeight + 20 + 25) + 10);
}

TEST_F(ValueTipFixture, ClicksHide)
{
    tip.AddTool(kView, u"value");
    for (TipMessage::Kind kind : {TipMessage::Kind::LeftDown, TipMessage::Kind::RightDown,
                                  TipMessage::Kind::MiddleDown}) {
        // Each round moves to a new x, derived from the kind's value, so the tip is shown afresh
        // before that press is checked to hide it.
        MoveTo(100 + static_cast<int>(kind), 100);
        tip.OnTimer(InfoTipController::kShowTimer);
        ASSERT_TRUE(host.visible);
        tip.RelayEvent({kind, {0, 0}, 0});
        EXPECT_FALSE(host.visible);
    }
}

TEST(WrapColumns, WideCharactersTakeTwoColumns)
{
    // Wide characters count as two columns, so ten of them break after five at width 10. A '\n'
    // already in the text starts a new count, and width 0 breaks after every character. Each
    // inserted break is CRLF.
    EXPECT_EQ(WrapColumns(u"abcdefghij", 10), u"abcdefghij");
    EXPECT_EQ(WrapColumns(u"abcdefghijk", 10), u"abcdefghij\r\nk");
    EXPECT_EQ(WrapColumns(u"一二三四五六七八九十", 10), u"一二三四五\r\n六七八九十");
    EXPECT_EQ(WrapColumns(u"abc\ndefg", 4), u"abc\ndefg");
    EXPECT_EQ(WrapColumns(u"", 4), u"");
    EXPECT_EQ(WrapColumns(u"abc", 0), u"a\r\nb\r\nc");
}

TEST_F(ValueTipFixture, WrapsByTheRoomRightOfTheCursor)
{
    // 7-pixel characters: 1280 - 1000 = 280 pixels = 40 columns.
    host.cursor = {1000, 100};
    const std::u16string text(50, u'x');
    EXPECT_EQ(tip.WrappedText(host.measure, text), std::u16string(40, u'x') + u"\r\n" + std::u16string(10, u'x'));
}

// At the right edge there is no room: the tip wraps at the monitor's width
// (and is moved left) instead of breaking before every character.
TEST_F(ValueTipFixture, CursorAtTheRightEdgeDoesNotBreakEveryCharacter)
{
    host.cursor = {1279, 100};
    const std::u16string text(300, u'x');
    const std::u16string wrapped = tip.WrappedText(host.measure, text);
    // 1280 / 7 is 182 in integer division, so the first break comes after 182 characters.
    EXPECT_EQ(wrapped.find(u"\r\n"), std::size_t{1280 / kCharWidth});
}

} // namespace
