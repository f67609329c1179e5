// A termination signal's request to close: the modal windows are cancelled
// one level at a time, the innermost first and the next only once the one
// before has gone; then the main window is closed once, the normal way, and
// only when no inner event loop is left; a request while the window asks
// about unsaved files is dropped. A close of the main window that came
// inside a nested loop waits for the loops to return, cancelling nothing.

#include "shell/core/CloseRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One modal window: how many steps after its cancel it is gone (its loop
// returned to the one around it), or never when it refuses; how many steps
// it takes to come up before it can be cancelled.
struct Level {
    std::string name;
    int stepsToGo = 0;
    bool refuses = false;
    int stepsToComeUp = 0;
};

// Windows nested as a stack (the innermost last), each with a loop of its
// own; the main window's loop is the outermost.
class NestedWindows final : public CloseRequest::Windows {
public:
    NestedWindows(std::vector<Level> levels, int unwindingSteps, int stepsUntilFrameShown, bool asking)
        : m_levels(std::move(levels)), m_unwinding(unwindingSteps), m_untilShown(stepsUntilFrameShown),
          m_asking(asking)
    {
    }

    bool IsFrameAskingToClose() override { return m_asking; }
    CloseRequest::Innermost InnermostModalWindow() override
    {
        if (m_levels.empty())
            return CloseRequest::Innermost::None;
        const Level& innermost = m_levels.back();
        if (m_cancelledAt || innermost.stepsToComeUp > 0)
            return CloseRequest::Innermost::Waiting;
        return CloseRequest::Innermost::Open;
    }
    void CancelInnermostModalWindow() override
    {
        // Only the innermost window's cancel ends the loop that runs; one
        // cancelled while a window inside it is still open leaves its loop
        // running under the inner one, and the program hangs.
        ASSERT_FALSE(m_levels.empty());
        ASSERT_FALSE(m_cancelledAt) << "cancelled " << m_levels.back().name << " before " << m_cancelledName
                                    << " had gone";
        cancelled.push_back(m_levels.back().name);
        m_cancelledName = m_levels.back().name;
        m_cancelledAt = m_step;
    }
    bool IsInNestedLoop() override { return !m_levels.empty() || m_unwinding > 0; }
    bool IsFrameReady() override { return m_untilShown <= 0; }
    void CloseFrame() override { closedAtStep.push_back(m_step); }

    // Time passes between two steps: a cancelled window goes, one coming
    // up is shown, the loops unwind, the main window is shown.
    void NextStep()
    {
        ++m_step;
        --m_untilShown;
        if (m_levels.empty()) {
            --m_unwinding;
            return;
        }
        Level& innermost = m_levels.back();
        --innermost.stepsToComeUp;
        if (m_cancelledAt && !innermost.refuses && m_step - *m_cancelledAt > innermost.stepsToGo) {
            m_levels.pop_back();
            m_cancelledAt.reset();
        }
    }

    // The user ends the innermost window (lets go of a drag, picks from
    // a menu, answers a dialog).
    void UserEndsInnermost()
    {
        ASSERT_FALSE(m_levels.empty());
        m_levels.pop_back();
    }

    std::vector<std::string> cancelled;
    std::vector<int> closedAtStep;

private:
    std::vector<Level> m_levels;
    int m_unwinding;
    int m_untilShown;
    bool m_asking;
    int m_step = 0;
    std::optional<int> m_cancelledAt;
    std::string m_cancelledName;
};

TEST(CloseRequestTest, NestedWindowsAreCancelledInnermostFirstThenTheFrameClosesOnce)
{
    const Level projectDialog{"创建项目"};
    const Level options{"选项"};
    const Level folderChooser{"浏览's folder chooser", 1};
    const Level messageBox{"确定's message box", 2};
    const Level colourChooser{"源码颜色设置's colour chooser", 1};
    const Level menu{"a menu", 0};
    const struct {
        const char* what;
        std::vector<Level> levels; // the outermost first
        int unwindingSteps;
        int stepsUntilFrameShown;
        bool asking;
        std::vector<std::string> cancelled;
        std::vector<int> closedAtStep;
    } cases[] = {
        {"nothing open", {}, 0, 0, false, {}, {0}},
        {"one dialog, its loop then unwinding", {projectDialog}, 1, 0, false, {"创建项目"}, {2}},
        {"a dialog's folder chooser",
         {projectDialog, folderChooser},
         0,
         0,
         false,
         {"浏览's folder chooser", "创建项目"},
         {3}},
        {"a dialog's message box", {projectDialog, messageBox}, 0, 0, false, {"确定's message box", "创建项目"}, {4}},
        {"a dialog's colour chooser", {options, colourChooser}, 0, 0, false, {"源码颜色设置's colour chooser", "选项"},
         {3}},
        {"a menu in a chooser in a message box in a dialog",
         {projectDialog, messageBox, folderChooser, menu},
         0,
         0,
         false,
         {"a menu", "浏览's folder chooser", "确定's message box", "创建项目"},
         {7}},
        {"an inner window that refuses keeps the ones around it", {projectDialog, {"refuses", 0, true}}, 0, 0, false,
         {"refuses"}, {}},
        {"a window still coming up", {projectDialog, {"coming up", 0, false, 2}}, 0, 0, false,
         {"coming up", "创建项目"}, {4}},
        {"an inner loop without a window (a wait for a page)", {}, 3, 0, false, {}, {3}},
        {"the main window not shown yet", {}, 0, 2, false, {}, {2}},
        {"the main window asking about its unsaved files", {projectDialog}, 0, 0, true, {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        NestedWindows windows(test.levels, test.unwindingSteps, test.stepsUntilFrameShown, test.asking);
        CloseRequest request;
        request.Note();
        for (int step = 0; step < 16; ++step) {
            const bool again = request.Step(windows);
            EXPECT_EQ(again, request.IsPending());
            windows.NextStep();
        }
        EXPECT_EQ(windows.cancelled, test.cancelled);
        EXPECT_EQ(windows.closedAtStep, test.closedAtStep);
    }
}

TEST(CloseRequestTest, WithoutASignalAStepDoesNothing)
{
    NestedWindows windows({Level{"创建项目"}}, 0, 0, false);
    CloseRequest request;
    EXPECT_FALSE(request.Step(windows));
    EXPECT_TRUE(windows.cancelled.empty());
    EXPECT_TRUE(windows.closedAtStep.empty());
}

TEST(CloseRequestTest, ASecondSignalAfterACancelledCloseAsksAgain)
{
    NestedWindows windows({}, 0, 0, false);
    CloseRequest request;
    request.Note();
    EXPECT_FALSE(request.Step(windows));
    request.Note();
    EXPECT_FALSE(request.Step(windows));
    EXPECT_EQ(windows.closedAtStep, (std::vector<int>{0, 0}));
}

// A close of the main window kept from inside a drag's, a menu's or a
// dialog's loop cancels none of them: the frame closes once, at the first
// step after the user has ended every loop and they have unwound.
TEST(CloseRequestTest, AFrameCloseKeptInsideLoopsWaitsForTheUserToEndThem)
{
    const struct {
        const char* what;
        std::vector<Level> levels; // the outermost first
        int unwindingSteps;
        bool asking;
        std::vector<int> closedAtStep;
    } cases[] = {
        {"a text drag, let go at step 3", {{"a drag"}}, 0, false, {3}},
        {"a menu in a dialog, both ended at step 3", {{"选项"}, {"a menu"}}, 0, false, {3}},
        {"a drag's loop unwinding for two steps", {{"a drag"}}, 2, false, {5}},
        {"the main window asking about its unsaved files", {{"a drag"}}, 0, true, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        NestedWindows windows(test.levels, test.unwindingSteps, 0, test.asking);
        CloseRequest request;
        request.NoteFrameClose();
        for (int step = 0; step < 12; ++step) {
            if (step == 3) {
                for (std::size_t level = 0; level < test.levels.size(); ++level)
                    windows.UserEndsInnermost();
            }
            const bool again = request.Step(windows);
            EXPECT_EQ(again, request.IsPending());
            windows.NextStep();
        }
        EXPECT_TRUE(windows.cancelled.empty());
        EXPECT_EQ(windows.closedAtStep, test.closedAtStep);
    }
}

// A signal after a kept close still cancels the open windows, and a kept
// close after a signal does not stop it from doing so.
TEST(CloseRequestTest, ASignalWithAKeptCloseCancelsTheOpenWindows)
{
    for (const bool signalFirst : {false, true}) {
        SCOPED_TRACE(signalFirst ? "the signal first" : "the kept close first");
        NestedWindows windows({Level{"选项"}}, 0, 0, false);
        CloseRequest request;
        if (signalFirst)
            request.Note();
        request.NoteFrameClose();
        if (!signalFirst)
            request.Note();
        for (int step = 0; step < 8; ++step) {
            request.Step(windows);
            windows.NextStep();
        }
        EXPECT_EQ(windows.cancelled, std::vector<std::string>{"选项"});
        EXPECT_EQ(windows.closedAtStep, std::vector<int>{1});
    }
}

} // namespace
