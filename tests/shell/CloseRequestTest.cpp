// A termination signal's request to close: the main window is closed once,
// the normal way, and only when no modal window and no inner event loop is
// left; a request while the window asks about unsaved files is dropped.

#include "shell/core/CloseRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The windows as each step finds them: one entry a step, the last one kept.
struct Moment {
    bool modalOpen = false;
    bool nestedLoop = false;
    bool frameReady = true;
    bool asking = false;
};

class ScriptedWindows final : public CloseRequest::Windows {
public:
    explicit ScriptedWindows(std::vector<Moment> moments) : m_moments(std::move(moments)) {}

    bool IsFrameAskingToClose() override { return now().asking; }
    bool CancelModalWindows() override
    {
        ++cancelPasses;
        return now().modalOpen;
    }
    bool IsInNestedLoop() override { return now().nestedLoop; }
    bool IsFrameReady() override { return now().frameReady; }
    void CloseFrame() override { closedAtStep.push_back(m_step); }

    void NextStep() { ++m_step; }

    int cancelPasses = 0;
    std::vector<int> closedAtStep;

private:
    const Moment& now() const { return m_moments[std::min(m_step, m_moments.size() - 1)]; }

    std::vector<Moment> m_moments;
    std::size_t m_step = 0;
};

TEST(CloseRequestTest, TheFrameClosesOnceWhenNothingModalIsLeft)
{
    const Moment settled;
    const Moment dialog{.modalOpen = true, .nestedLoop = true};
    const Moment unwinding{.nestedLoop = true};
    const Moment startingUp{.frameReady = false};
    const Moment asking{.modalOpen = true, .nestedLoop = true, .asking = true};
    const struct {
        const char* what;
        std::vector<Moment> moments;
        std::vector<int> closedAtStep;
    } cases[] = {
        {"nothing open", {settled}, {0}},
        {"a dialog, cancelled, its loop then unwinding", {dialog, unwinding, settled}, {2}},
        {"a dialog that stays open", {dialog}, {}},
        {"an inner loop without a window (a wait for a page)", {unwinding, unwinding, unwinding, settled}, {3}},
        {"the window not shown yet", {startingUp, startingUp, settled}, {2}},
        {"the window asking about its unsaved files", {asking, settled}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ScriptedWindows windows(test.moments);
        CloseRequest request;
        request.Note();
        for (int step = 0; step < 8; ++step) {
            const bool again = request.Step(windows);
            EXPECT_EQ(again, request.IsPending());
            windows.NextStep();
        }
        EXPECT_EQ(windows.closedAtStep, test.closedAtStep);
    }
}

TEST(CloseRequestTest, WithoutASignalAStepDoesNothing)
{
    ScriptedWindows windows({Moment{.modalOpen = true}});
    CloseRequest request;
    EXPECT_FALSE(request.Step(windows));
    EXPECT_EQ(windows.cancelPasses, 0);
    EXPECT_TRUE(windows.closedAtStep.empty());
}

TEST(CloseRequestTest, ModalWindowsAreCancelledWhileTheRequestWaits)
{
    ScriptedWindows windows({Moment{.modalOpen = true, .nestedLoop = true}, Moment{}});
    CloseRequest request;
    request.Note();
    EXPECT_TRUE(request.Step(windows));
    EXPECT_EQ(windows.cancelPasses, 1);
    windows.NextStep();
    EXPECT_FALSE(request.Step(windows));
    EXPECT_EQ(windows.closedAtStep, std::vector<int>{1});
    // A second signal after a close the user cancelled asks again.
    request.Note();
    EXPECT_FALSE(request.Step(windows));
    EXPECT_EQ(windows.closedAtStep, (std::vector<int>{1, 1}));
}

} // namespace
