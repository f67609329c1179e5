// Where the main frame opens, on a display that a window manager (openbox)
// manages as a desktop would: at the place it was left, or centred on the
// primary monitor when that place is on no monitor any more.

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include "platform/config/ConfigStore.h"
#include "support/text/Utf8Codec.h"

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"

#include <wx/display.h>

#include <cstdlib>
#include <string>

using namespace std::chrono_literals;

wxDECLARE_APP(CLumivaretApp);
wxIMPLEMENT_APP_NO_MAIN(CLumivaretApp);

namespace {

using guitest::RunEventsUntil;

class FramePlaceGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
        // A layout of this program's panes, saved by a first run.
        ASSERT_NE(Start(), nullptr);
        CloseIde();
        g_bStopThreads = false;
    }

    void TearDown() override
    {
        if (wxGetApp().MainFrame())
            CloseIde();
        ShellFixture::TearDown();
    }

    CMainFrame* Start()
    {
        wxGetApp().SetCommandLineText(u"");
        EXPECT_TRUE(wxGetApp().OnInit());
        CMainFrame* frame = wxGetApp().MainFrame();
        // Mapped, and its place is what the window manager gave it.
        if (frame)
            RunEventsUntil([frame] { return frame->IsShownOnScreen(); });
        guitest::RunEventsUntilIdle();
        return frame;
    }

    static void SavePlacement(std::u16string_view placement)
    {
        ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Workspace", u"FramePlacement", placement));
    }

    // The window manager may add its frame around the window: the place
    // is the asked one within the width of a border and a title bar.
    static bool Near(const wxPoint& actual, const wxPoint& expected)
    {
        return std::abs(actual.x - expected.x) <= 40 && std::abs(actual.y - expected.y) <= 40;
    }
};

// The frame was as wide as the screen and moved to the right, so it
// reaches past the screen's edge: the window manager would push it back.
TEST_F(FramePlaceGuiTest, TheFrameOpensWhereItWasLeft)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const int width = screen.width;
    const int height = screen.height - 100;
    SavePlacement(support::FromUtf8("100,50," + std::to_string(width) + "," + std::to_string(height) + ",0"));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const bool placed = RunEventsUntil([frame] { return Near(frame->GetPosition(), wxPoint(100, 50)); });
    EXPECT_TRUE(placed) << frame->GetPosition().x << "," << frame->GetPosition().y;
    EXPECT_EQ(frame->GetSize().x, width);
}

// On a busy machine the window manager may map the window at a tiny size
// first and place it by that size, in the middle of the screen: the frame
// gets its whole saved place back, its size included, not only its
// position (it used to come back at its minimum size, and kept that).
TEST_F(FramePlaceGuiTest, AFrameMappedTinyAndElsewhereGetsItsWholePlaceBack)
{
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetSize(wxRect(638, 417, 4, 26));
    const bool placed = RunEventsUntil(
        [&] { return Near(frame->GetPosition(), saved.GetPosition()) && frame->GetSize() == saved.GetSize(); });
    EXPECT_TRUE(placed) << frame->GetPosition().x << "," << frame->GetPosition().y << " " << frame->GetSize().x << "x"
                        << frame->GetSize().y;
}

TEST_F(FramePlaceGuiTest, APlaceOnNoMonitorFallsBackToTheCentreOfThePrimaryOne)
{
    SavePlacement(u"6000,5000,800,600,0");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint centred(screen.x + (screen.width - 800) / 2, screen.y + (screen.height - 600) / 2);
    const bool placed = RunEventsUntil([&] { return Near(frame->GetPosition(), centred); });
    EXPECT_TRUE(placed) << frame->GetPosition().x << "," << frame->GetPosition().y;
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
