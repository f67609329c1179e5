// The rich tooltip's logic on a fake window: the tool map, the show / fade
// / hide state machine driven by hand-fired timers, the message rules, the
// placement on the monitors, and the composed frame.

#include "CaseNames.h"
#include "FakeTipHost.h"

#include "support/draw/PixelHelpers.h"

#include <gtest/gtest.h>

namespace {

// Only the address of this object is used, as the key of the editor window.
int kEditorObject;
const ToolWindowKey kEditor = &kEditorObject;
// Client points are screen points minus (100, 100): screen x 600 is client x 500.
const DrawRect kEditorScreen{100, 100, 900, 700};

PPToolInfo PlainTool(std::u16string text = u"Hello tip")
{
    // The mask is left at its default. Tests that set behaviour or transparency also set the
    // matching mask bit.
    PPToolInfo tool;
    tool.text = std::move(text);
    tool.colour1 = 0xFFFFFF;
    tool.offsetFromCursor = 1;
    return tool;
}

TipMessage Move(int x, int y)
{
    // The third field carries a key code for key messages and is 0 for mouse messages.
    return {TipMessage::Kind::MouseMove, {x, y}, 0};
}

TipMessage Key(TipMessage::Kind kind, int code)
{
    return {kind, {0, 0}, code};
}

class TooltipFixture : public ::testing::Test {
protected:
    // host and timers are declared before tooltip, so they exist when the controller takes its
    // references. The controller is linked and the editor window is listed before OnWindowCreated
    // is called.
    TooltipFixture() : tooltip(host, timers)
    {
        host.controller = &tooltip;
        host.windows.push_back({kEditor, kEditorScreen});
        tooltip.OnWindowCreated();
    }

    // Rests the mouse on a point of the editor until the tip shows.
    void ShowAt(int x, int y)
    {
        // The cursor is put at the relayed point because the show timer shows nothing if the
        // cursor has moved on since the move.
        host.cursor = {x, y};
        tooltip.RelayEvent(Move(x, y));
        // An ASSERT inside this void helper only leaves the helper; the calling test still runs
        // on, with the failure recorded.
        ASSERT_TRUE(timers.Running(TooltipController::kShowTimer));
        tooltip.OnTimer(TooltipController::kShowTimer);
    }
    void Fire(int id, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // This fails if the controller has already stopped the timer, so a test can only fire
            // timers that are still running.
            ASSERT_TRUE(timers.Running(id)) << id;
            tooltip.OnTimer(id);
        }
    }

    FakeTooltipHost host;
    FakeTimers timers;
    TooltipController tooltip;
};

TEST(TooltipTools, EqualRectangleReplacesOtherAppends)
{
    // This test has no fixture: no window is listed and OnWindowCreated is never called, so only
    // the tool map is exercised.
    FakeTooltipHost host;
    FakeTimers timers;
    TooltipController tooltip(host, timers);
    PPToolInfo first = PlainTool(u"one");
    tooltip.AddTool(kEditor, first);
    PPToolInfo second = PlainTool(u"two");
    // Both tools have the same default rectangle, so the second one replaces the first instead of
    // being appended.
    tooltip.AddTool(kEditor, second);
    ASSERT_EQ(tooltip.Tools().at(kEditor).size(), 1u);
    EXPECT_EQ(tooltip.Tools().at(kEditor).front().text, u"two");
    PPToolInfo area = PlainTool(u"area");
    area.rect = {0, 0, 10, 10};
    tooltip.AddTool(kEditor, area);
    tooltip.AddTool(nullptr, area); // a null window is a key like any other
    EXPECT_EQ(tooltip.Tools().at(kEditor).size(), 2u);
    // Two keys, the editor and null, each with its own list.
    EXPECT_EQ(tooltip.Tools().size(), 2u);
    tooltip.RemoveAllTools();
    EXPECT_TRUE(tooltip.Tools().empty());
}

TEST_F(TooltipFixture, SoleToolWithEmptyRectangleShowsAnywhereNearTheCursor)
{
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(700, 650);
    // The show delay was started exactly once for this rest.
    EXPECT_EQ(timers.starts[TooltipController::kShowTimer], 1);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Shown);
    // Ten pixels right of and below the cursor.
    EXPECT_EQ(host.shownRect.left, 710);
    EXPECT_EQ(host.shownRect.top, 660);
    // The auto-pop runs on the hide timer, here at its default period of 5000 ms.
    EXPECT_EQ(timers.Period(TooltipController::kHideTimer), 5000);
    EXPECT_EQ(tooltip.DisplayedWindow(), kEditor);
}

TEST_F(TooltipFixture, ToolsWithRectanglesAreFoundByPoint)
{
    PPToolInfo left = PlainTool(u"left");
    left.rect = {0, 0, 400, 600};
    PPToolInfo right = PlainTool(u"right");
    right.rect = {400, 0, 800, 600};
    tooltip.AddTool(kEditor, left);
    tooltip.AddTool(kEditor, right);
    ShowAt(600, 300); // client x 500
    EXPECT_EQ(tooltip.DisplayedTool().text, u"right");
    // Moving into the other tool shows it after the delay.
    host.cursor = {200, 300};
    tooltip.RelayEvent(Move(200, 300));
    // Fire also asserts that the move into the other tool started the show delay.
    Fire(TooltipController::kShowTimer);
    EXPECT_EQ(tooltip.DisplayedTool().text, u"left");
}

TEST_F(TooltipFixture, MoveToTheSamePointDoesNothing)
{
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    const int hides = host.hides;
    tooltip.RelayEvent(Move(300, 300));
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Shown);
    EXPECT_EQ(host.hides, hides);
    // Another point inside the same tool (without behaviour flags) starts
    // hiding it.
    tooltip.RelayEvent(Move(301, 300));
    // With the default fade-out time of 0, the tip goes straight to Hidden with no fade.
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
    EXPECT_FALSE(host.visible);
}

// The owner saw the cursor leave with no move relayed (it jumped away) and
// took its tools back; the cursor then rests at the very point it left: the
// tip shows again, whatever the tool's behaviour.
TEST_F(TooltipFixture, TipShowsAgainAtTheSamePointAfterTheCursorLeftUnseen)
{
    // This runs once with no behaviour flags and once with three of them; SCOPED_TRACE labels any
    // failure with the value in use.
    for (const uint32_t behaviour : {0u, kBehaviourForgetOnHide | kBehaviourHideOnMove | kBehaviourStayOverTip}) {
        SCOPED_TRACE(behaviour);
        PPToolInfo tool = PlainTool();
        tool.mask = kToolMaskBehaviour;
        tool.behaviour = behaviour;
        tooltip.AddTool(kEditor, tool);
        ShowAt(300, 300);
        ASSERT_EQ(tooltip.GetState(), TooltipController::State::Shown);
        tooltip.RemoveAllTools();
        // Removing the tools and then calling CursorLeftTools stands for the owner taking its
        // tools back without relaying a move.
        tooltip.CursorLeftTools();
        EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
        EXPECT_FALSE(host.visible);
        const int shows = host.shows;
        tooltip.AddTool(kEditor, tool);
        // The same point that MoveToTheSamePointDoesNothing ignores while the tip is shown starts
        // a new delay here, because the tip was hidden in between.
        ShowAt(300, 300);
        EXPECT_EQ(tooltip.GetState(), TooltipController::State::Shown);
        EXPECT_EQ(host.shows, shows + 1);
        // This clears the map and hides the tip, so the next pass starts the same way.
        tooltip.RemoveAllTools();
        tooltip.CursorLeftTools();
    }
}

TEST_F(TooltipFixture, CursorThatMovedOnBeforeTheDelayShowsNothing)
{
    tooltip.AddTool(kEditor, PlainTool());
    tooltip.RelayEvent(Move(300, 300));
    // The cursor has left the relayed point by the time the delay ends, so no show happens.
    host.cursor = {320, 300};
    Fire(TooltipController::kShowTimer);
    EXPECT_EQ(host.shows, 0);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
}

TEST_F(TooltipFixture, LeavingEveryToolHidesAndStopsTheDelay)
{
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    host.cursor = {50, 50};
    tooltip.RelayEvent(Move(50, 50));
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(tooltip.DisplayedWindow(), nullptr);
    // The delay timer is stopped too, so a later tick cannot show the tip for the tool that was
    // left.
    EXPECT_FALSE(timers.Running(TooltipController::kShowTimer));
}

TEST_F(TooltipFixture, ZeroInitialDelayShowsAtOnce)
{
    tooltip.Settings().initialDelay = 0;
    tooltip.AddTool(kEditor, PlainTool());
    host.cursor = {300, 300};
    // With no delay, the show happens inside RelayEvent and the show timer is never started.
    tooltip.RelayEvent(Move(300, 300));
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(timers.starts[TooltipController::kShowTimer], 0);
}

struct FadeInCase {
    const char* name;
    int transparency;
    std::vector<int> levels;
};

void PrintTo(const FadeInCase& c, std::ostream* os) { *os << c.name; }

class FadeIn : public TooltipFixture, public ::testing::WithParamInterface<FadeInCase> {};

TEST_P(FadeIn, StepsOfTwentyDownToTheToolsTransparency)
{
    // With a fade-in time set, the show begins in Appearing, with the fade timer at that period.
    tooltip.Settings().fadeInTime = 40;
    PPToolInfo tool = PlainTool();
    tool.mask = kToolMaskTransparency;
    tool.transparency = static_cast<uint8_t>(GetParam().transparency);
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Appearing);
    EXPECT_EQ(timers.Period(TooltipController::kFadeInTimer), 40);
    // The loop runs until the controller stops the timer itself.
    while (timers.Running(TooltipController::kFadeInTimer))
        tooltip.OnTimer(TooltipController::kFadeInTimer);
    EXPECT_EQ(host.paintedLevels, GetParam().levels);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Shown);
    EXPECT_TRUE(timers.Running(TooltipController::kHideTimer));
}

// The levels fall by 20 from 100, and the last step stops at the tool's transparency: for 30 the
// steps are 100, 80, 60, 40 and then 30, not 20.
INSTANTIATE_TEST_SUITE_P(Transparencies, FadeIn,
                         ::testing::Values(FadeInCase{"opaque", 0, {100, 80, 60, 40, 20, 0}},
                                           FadeInCase{"transparency 30", 30, {100, 80, 60, 40, 30}}),
                         CaseName());

TEST_F(TooltipFixture, WithoutFadeInTheTipShowsAtItsTransparency)
{
    PPToolInfo tool = PlainTool();
    tool.mask = kToolMaskTransparency;
    tool.transparency = 30;
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    // There is a single paint from ShowWindow, at the tool's own transparency.
    EXPECT_EQ(host.paintedLevels, (std::vector<int>{30}));
}

TEST_F(TooltipFixture, FadeOutStepsThenHides)
{
    tooltip.Settings().fadeOutTime = 80;
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    host.paintedLevels.clear();
    // The auto-pop tick starts the fade-out because fadeOutTime is set.
    Fire(TooltipController::kHideTimer); // auto-pop
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Disappearing);
    // Four ticks repaint at 20, 40, 60 and 80 with the tip still shown; the fifth tick hides it
    // without another repaint.
    Fire(TooltipController::kFadeOutTimer, 4);
    EXPECT_TRUE(host.visible);
    Fire(TooltipController::kFadeOutTimer);
    EXPECT_EQ(host.paintedLevels, (std::vector<int>{20, 40, 60, 80}));
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
    EXPECT_FALSE(timers.Running(TooltipController::kFadeOutTimer));
}

TEST_F(TooltipFixture, WithoutFadeOutTheTipVanishesInOneStep)
{
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    host.paintedLevels.clear();
    Fire(TooltipController::kHideTimer);
    EXPECT_FALSE(host.visible);
    // Nothing was repainted: the tip is hidden in one step.
    EXPECT_TRUE(host.paintedLevels.empty());
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
}

TEST_F(TooltipFixture, NewToolDuringFadeOutFollowsAfterIt)
{
    tooltip.Settings().fadeOutTime = 80;
    PPToolInfo left = PlainTool(u"left");
    left.rect = {0, 0, 400, 600};
    PPToolInfo right = PlainTool(u"right");
    right.rect = {400, 0, 800, 600};
    tooltip.AddTool(kEditor, left);
    tooltip.AddTool(kEditor, right);
    ShowAt(600, 300);
    host.cursor = {200, 300};
    // Moving into another tool while a tip is shown starts the fade-out, and the show delay does
    // not start yet.
    tooltip.RelayEvent(Move(200, 300));
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Disappearing);
    EXPECT_FALSE(timers.Running(TooltipController::kShowTimer));
    Fire(TooltipController::kFadeOutTimer, 5);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
    // The delay for the new tool runs only after the five fade-out ticks have hidden the old tip.
    Fire(TooltipController::kShowTimer); // the re-show after the delay
    EXPECT_EQ(tooltip.DisplayedTool().text, u"left");
    EXPECT_TRUE(host.visible);
}

TEST_F(TooltipFixture, HelpKeyOfAShownTipIsConsumedAndReportedOnce)
{
    std::vector<std::pair<int, int>> reports;
    // The callback receives the tool's keyParam and id.
    tooltip.onKey = [&](int param, int id) { reports.emplace_back(param, id); };
    PPToolInfo tool = PlainTool();
    tool.id = 42;
    tool.keyCode = kVirtualKeyF1;
    tool.keyParam = 7;
    tooltip.AddTool(kEditor, tool);
    // Before the tip is shown, the help key is not consumed.
    EXPECT_FALSE(tooltip.RelayEvent(Key(TipMessage::Kind::KeyDown, kVirtualKeyF1))); // not shown yet
    ShowAt(300, 300);
    EXPECT_TRUE(tooltip.RelayEvent(Key(TipMessage::Kind::KeyDown, kVirtualKeyF1)));
    EXPECT_TRUE(tooltip.RelayEvent(Key(TipMessage::Kind::KeyUp, kVirtualKeyF1)));
    EXPECT_TRUE(tooltip.RelayEvent(Key(TipMessage::Kind::HelpKey, 0)));
    // Key down, key up and the help message are all consumed, but together they give exactly one
    // report.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{7, 42}}));
    EXPECT_TRUE(host.visible);
    // Any other key hides the tip and is not consumed.
    EXPECT_FALSE(tooltip.RelayEvent(Key(TipMessage::Kind::KeyDown, 'A')));
    EXPECT_FALSE(host.visible);
}

TEST_F(TooltipFixture, ClickOutsideHidesWithoutTakingTheClick)
{
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    // The point is inside the editor but off the tip. The false result leaves the click to the
    // window under it.
    EXPECT_FALSE(tooltip.RelayEvent({TipMessage::Kind::LeftDown, {150, 150}, 0}));
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
}

TEST_F(TooltipFixture, ButtonsWheelAndFrameClicksHideAtOnce)
{
    tooltip.Settings().fadeOutTime = 80;
    PPToolInfo tool = PlainTool();
    tool.mask = kToolMaskBehaviour;
    tool.behaviour = kBehaviourForgetOnHide; // so it shows again in place
    tooltip.AddTool(kEditor, tool);
    for (TipMessage::Kind kind : {TipMessage::Kind::RightDown, TipMessage::Kind::MiddleDown, TipMessage::Kind::Wheel,
                                  TipMessage::Kind::NonClientButton, TipMessage::Kind::LeftDouble}) {
        // Adding the kind's value to x gives each pass its own resting point.
        ShowAt(300 + static_cast<int>(kind), 300);
        ASSERT_TRUE(host.visible);
        tooltip.RelayEvent({kind, {300, 300}, 0});
        EXPECT_FALSE(host.visible) << static_cast<int>(kind);
        // Although fadeOutTime is 80, these messages hide the tip with no fade.
        EXPECT_FALSE(timers.Running(TooltipController::kFadeOutTimer));
    }
}

TEST_F(TooltipFixture, DeactivationHidesWithoutFading)
{
    tooltip.Settings().fadeOutTime = 80;
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    tooltip.OnDeactivateApp();
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
    // As with the clicks, the fade-out timer is never started.
    EXPECT_FALSE(timers.Running(TooltipController::kFadeOutTimer));
}

TEST_F(TooltipFixture, MessagesWithoutAWindowAreIgnored)
{
    host.exists = false;
    tooltip.AddTool(kEditor, PlainTool());
    // When the host reports no window, the move is not consumed and no delay starts, even though a
    // tool is filed.
    EXPECT_FALSE(tooltip.RelayEvent(Move(300, 300)));
    EXPECT_FALSE(timers.Running(TooltipController::kShowTimer));
}

// The super tooltip's behaviour 13: a move inside the shown tool hides it
// and drops the tools; the owner files the tool again and it shows anew
// once the mouse rests.
TEST_F(TooltipFixture, HideOnMoveAndForgetLetTheSameToolShowAgain)
{
    PPToolInfo tool = PlainTool();
    tool.mask = kToolMaskBehaviour;
    tool.behaviour = kBehaviourForgetOnHide | kBehaviourHideOnMove | kBehaviourStayOverTip;
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    host.cursor = {305, 300};
    tooltip.RelayEvent(Move(305, 300));
    EXPECT_FALSE(host.visible);
    // The forget flag dropped every tool when the tip hid, so the owner has to file the tool
    // again.
    EXPECT_TRUE(tooltip.Tools().empty());
    EXPECT_EQ(tooltip.DisplayedWindow(), nullptr);
    tooltip.AddTool(kEditor, tool);
    host.cursor = {306, 300};
    // This is a move to a new point, because a move to the shown point would do nothing.
    tooltip.RelayEvent(Move(306, 300));
    Fire(TooltipController::kShowTimer);
    EXPECT_TRUE(host.visible);
}

TEST_F(TooltipFixture, StayOverTipRestartsTheAutoPop)
{
    PPToolInfo tool = PlainTool();
    tool.mask = kToolMaskBehaviour;
    tool.behaviour = kBehaviourStayOverTip;
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    const int autoPops = timers.starts[TooltipController::kHideTimer];
    // This point lies inside the shown tip, 20 pixels right of and 10 pixels below its corner.
    const DrawPoint onTip{host.shownRect.left + 20, host.shownRect.top + 10};
    tooltip.RelayEvent(Move(onTip.x, onTip.y));
    EXPECT_TRUE(host.visible);
    // The auto-pop was restarted exactly once, and the tip stayed visible.
    EXPECT_EQ(timers.starts[TooltipController::kHideTimer], autoPops + 1);

    // Without the flag the mouse on the tip hides it.
    tooltip.HideTooltip();
    tooltip.RemoveAllTools();
    tooltip.AddTool(kEditor, PlainTool());
    tooltip.RelayEvent(Move(20, 20)); // off the editor: the shown tool is forgotten
    ShowAt(400, 300);
    // Without the stay flag, the same move onto the tip hides it.
    tooltip.RelayEvent(Move(host.shownRect.left + 20, host.shownRect.top + 10));
    EXPECT_FALSE(host.visible);
}

TEST_F(TooltipFixture, DisplayNotificationMayMoveThePointAndChangeTheText)
{
    tooltip.Settings().notify = true;
    tooltip.onDisplay = [](TooltipDisplayNotify& notify) {
        // The notification holds pointers, so edits reach the shown tip: x becomes 300 + 10 + 100
        // = 410.
        notify.point->x += 100;
        notify.tool->text = u"changed";
    };
    tooltip.AddTool(kEditor, PlainTool());
    ShowAt(300, 300);
    EXPECT_EQ(host.shownRect.left, 410);
    EXPECT_EQ(tooltip.DisplayedTool().text, u"changed");
}

TEST_F(TooltipFixture, EmptyTextRunsTheStatesOnAHiddenWindow)
{
    tooltip.AddTool(kEditor, PlainTool(u""));
    ShowAt(300, 300);
    // With empty text the host is never asked to show a window, yet the state goes to Shown.
    EXPECT_EQ(host.shows, 0);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Shown);
    // The auto-pop still runs and brings the state back to Hidden.
    Fire(TooltipController::kHideTimer);
    EXPECT_EQ(tooltip.GetState(), TooltipController::State::Hidden);
}

// Placement on the monitors: the tip keeps to the work area of the
// monitor the cursor is on.
struct EdgeCase {
    const char* name;
    TipScreenLayout screens;
    FakeWindow editor;
    DrawPoint cursor;
    DrawRect area; // where the whole tip (without shadow) must lie
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TipOnMonitors : public TooltipFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TipOnMonitors, StaysInsideTheWorkArea)
{
    const EdgeCase& c = GetParam();
    host.screens = c.screens;
    host.windows = {c.editor};
    // The long text gives a wide tip, which has to be moved to fit near the edges.
    tooltip.AddTool(c.editor.key, PlainTool(u"A tip long enough to need some room on the screen"));
    ShowAt(c.cursor.x, c.cursor.y);
    ASSERT_TRUE(host.visible) << c.name;
    // The right and bottom are cut by 6 to drop the shadow strip, as the frame test below does.
    const DrawRect tip{host.shownRect.left, host.shownRect.top, host.shownRect.right - 6, host.shownRect.bottom - 6};
    EXPECT_GE(tip.left, c.area.left) << c.name;
    EXPECT_GE(tip.top, c.area.top) << c.name;
    EXPECT_LE(tip.right, c.area.right) << c.name;
    EXPECT_LE(tip.bottom, c.area.bottom) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TipOnMonitors,
    ::testing::Values(
        EdgeCase{"right edge", OneMonitor(), {kEditor, {0, 0, 1280, 900}}, {1270, 300}, {0, 0, 1280, 900}},
        EdgeCase{"bottom edge above a panel", OneMonitor(1280, 900, 40), {kEditor, {0, 0, 1280, 900}},
                 {600, 880}, {0, 0, 1280, 860}},
        EdgeCase{"second monitor right of the first",
                 TipScreenLayout{{TipMonitor{{0, 0, 1280, 900}, {0, 0, 1280, 900}},
                                  TipMonitor{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1050}}}},
                 {kEditor, {1300, 0, 3200, 1080}},
                 {3190, 1040},
                 {1280, 0, 3200, 1050}},
        EdgeCase{"monitor at a negative origin",
                 TipScreenLayout{{TipMonitor{{0, 0, 1280, 900}, {0, 0, 1280, 900}},
                                  TipMonitor{{-1920, -200, 0, 880}, {-1920, -200, 0, 880}}}},
                 {kEditor, {-1920, -200, 0, 880}},
                 {-10, 870},
                 {-1920, -200, 0, 880}}),
    CaseName());

TEST_F(TooltipFixture, FrameHasBodyBorderShadowAndBlendsWithTheLevel)
{
    tooltip.Settings().fadeInTime = 40;
    PPToolInfo tool = PlainTool();
    tool.colour1 = 0x00FF00; // solid green body
    // The border is blue, unlike the green body and the desktop colour.
    tooltip.SetBorder(0x0000FF);
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    const DrawRect& shown = host.shownRect;
    const int width = shown.Width() - 6;
    const int height = shown.Height() - 6;
    const uint32_t desktop = FakeTooltipHost::kDesktopPixel;
    // Level 100: only the desktop shows.
    EXPECT_EQ(host.screen->Canvas().At(width / 2, height / 2) & 0xFFFFFF, desktop);
    // When the fade ends, the level is 0 and the body is drawn at full strength.
    while (timers.Running(TooltipController::kFadeInTimer))
        tooltip.OnTimer(TooltipController::kFadeInTimer);
    const RecordingSurface& screen = *host.screen;
    EXPECT_EQ(screen.ColourAt(width / 2, height / 2), 0x00FF00u);
    EXPECT_EQ(screen.ColourAt(width / 2, 0), 0x0000FFu);          // border on the top row
    EXPECT_EQ(screen.ColourAt(0, height / 2), 0x0000FFu);         // and the left column
    // Three pixels into the shadow strip right of the tip, at half its height.
    const uint32_t shadow = screen.Canvas().At(width + 3, height / 2) & 0xFFFFFF;
    EXPECT_LT(PixelBlue(shadow), PixelBlue(desktop));             // darker right of the tip
    // Near the top of that strip the desktop still shows, since the shadow starts lower down.
    EXPECT_EQ(screen.Canvas().At(width + 3, 1) & 0xFFFFFF, desktop); // the shadow starts lower
    EXPECT_FALSE(tooltip.Drawer().Lines().empty());
}

// An anchored tip (no offset from the cursor): the anchor points at the
// cursor and the triangle carries the body's colour.
TEST_F(TooltipFixture, AnchorTriangleCarriesTheBodyColour)
{
    PPToolInfo tool = PlainTool();
    // An offset of 0 makes the tip anchored, so the anchor tip points at the cursor.
    tool.offsetFromCursor = 0;
    tool.colour1 = 0x00FF00;
    tooltip.AddTool(kEditor, tool);
    ShowAt(400, 400);
    // Default direction: anchor on the bottom edge, near its left end; the
    // tip lies above the cursor.
    EXPECT_EQ(tooltip.FinalDirection(), kAnchorSideBottom | kAnchorStart);
    const DrawPoint anchor = tooltip.Placement().anchor;
    // The anchor is in window coordinates, so adding the window's corner gives the cursor's point,
    // (400, 400).
    EXPECT_EQ(host.shownRect.left + anchor.x, 400);
    EXPECT_EQ(host.shownRect.top + anchor.y, 400);
    // With the anchor on the bottom side, its apex is at anchor.y and the base lies anchorHeight
    // above it.
    const int baseY = anchor.y - tooltip.Settings().shape.anchorHeight;
    const int middleX = 16 + 6; // anchorOffset + half the base
    // Four pixels from the base toward the apex, in the middle of the triangle.
    EXPECT_EQ(host.screen->ColourAt(middleX, baseY + 4), 0x00FF00u);
    // x 36 is past the triangle's base, which runs from 16 to 28.
    EXPECT_NE(host.screen->ColourAt(middleX + 14, baseY + 8), 0x00FF00u); // beside the triangle
}

// Hovering a link of a tip that stays open under the mouse redraws it.
TEST_F(TooltipFixture, LinkHoverRepaintsTheTip)
{
    PPToolInfo tool = PlainTool(u"see <a href=\"https://example.org\">the manual</a>");
    tool.mask = kToolMaskBehaviour;
    tool.behaviour = kBehaviourStayOverTip;
    tooltip.AddTool(kEditor, tool);
    ShowAt(300, 300);
    ASSERT_FALSE(tooltip.Drawer().HotAreas().empty());
    const DrawRect link = tooltip.Drawer().HotAreas().front().rect;
    host.paintedLevels.clear();
    // This is the middle of the link in screen coordinates: the tip's corner plus the centre of
    // the hot area.
    tooltip.RelayEvent(Move(host.shownRect.left + (link.left + link.right) / 2,
                            host.shownRect.top + (link.top + link.bottom) / 2));
    EXPECT_TRUE(host.visible);
    // One repaint at level 0, and the tip stays shown because of the stay flag.
    EXPECT_EQ(host.paintedLevels, (std::vector<int>{0}));
    // OnSetCursor takes points relative to the tip and reports true over the link.
    EXPECT_TRUE(tooltip.OnSetCursor({(link.left + link.right) / 2, (link.top + link.bottom) / 2}));
}

TEST_F(TooltipFixture, AnimationTimerRunsFromCreationToDestruction)
{
    // The fixture's OnWindowCreated started this timer at 100 ms, and OnWindowDestroying stops it.
    EXPECT_EQ(timers.Period(TooltipController::kAnimationTimer), 100);
    tooltip.OnWindowDestroying();
    EXPECT_FALSE(timers.Running(TooltipController::kAnimationTimer));
}

} // namespace
