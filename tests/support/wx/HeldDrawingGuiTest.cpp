// A top-level window's drawing held back for a batch of changes: nothing of
// it is drawn while held, not even what asks to be drawn at once, and what
// changed is drawn after; a modal box shown meanwhile lets it draw while
// the box is up, and the hold comes back after it.

#include "support/wx/HeldDrawing.h"

#include "shell/gui/GuiTestMain.h"

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// A frame whose panel counts the times it is drawn.
class CountedFrame {
public:
    CountedFrame()
    {
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_panel);
            ++draws;
        });
        m_frame->Show();
    }
    ~CountedFrame() { m_frame->Destroy(); }

    // Asks for the panel to be drawn, and drawn at once.
    void DrawAtOnce()
    {
        m_panel->Refresh();
        m_panel->Update();
    }
    // Shown and drawn, with nothing left to draw.
    bool Settled()
    {
        return RunEventsUntil([this] { return m_panel->IsShownOnScreen() && draws > 0; }) && RunEventsUntilIdle();
    }

    wxFrame* Frame() const { return m_frame; }
    int draws = 0;

private:
    wxFrame* m_frame = new wxFrame(nullptr, wxID_ANY, "held", wxDefaultPosition, wxSize(400, 300));
    wxPanel* m_panel = new wxPanel(m_frame);
};

TEST(HeldDrawing, NothingIsDrawnWhileHeldAndTheChangesAreDrawnAfter)
{
    CountedFrame frame;
    ASSERT_TRUE(frame.Settled());
    const int before = frame.draws;
    {
        HeldDrawing held(frame.Frame());
        for (int change = 0; change < 5; ++change)
            frame.DrawAtOnce();
        EXPECT_EQ(frame.draws, before);
    }
    EXPECT_TRUE(RunEventsUntil([&frame, before] { return frame.draws > before; }));
}

// The box asks for the frame to be drawn while it is up and ends once that
// was done, or after 10 s.
class BoxThatWatches final : public wxDialog {
public:
    explicit BoxThatWatches(CountedFrame& frame) : wxDialog(frame.Frame(), wxID_ANY, "box"), m_frame(frame)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { look(); });
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown() && !m_timer.IsRunning()) {
                m_before = m_frame.draws;
                m_frame.DrawAtOnce();
                m_timer.Start(20);
            }
        });
    }

private:
    void look()
    {
        if (m_frame.draws > m_before || std::chrono::steady_clock::now() > m_deadline) {
            m_timer.Stop();
            EndModal(m_frame.draws > m_before ? wxID_OK : wxID_CANCEL);
        }
    }

    CountedFrame& m_frame;
    wxTimer m_timer;
    int m_before = 0;
    const std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
};

TEST(HeldDrawing, TheWindowDrawsWhileABoxIsUpAndIsHeldAgainAfter)
{
    CountedFrame frame;
    ASSERT_TRUE(frame.Settled());
    HeldDrawing held(frame.Frame());
    BoxThatWatches box(frame);
    EXPECT_EQ(box.ShowModal(), wxID_OK) << "the window was not drawn while the box was up";
    const int afterBox = frame.draws;
    frame.DrawAtOnce();
    EXPECT_EQ(frame.draws, afterBox);
}

} // namespace
