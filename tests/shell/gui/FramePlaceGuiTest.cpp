// Where the main frame opens, on a display that a window manager (openbox)
// manages as a desktop would: at the place it was left, or centred on the
// primary monitor when that place is on no monitor any more; it has that
// place before it is first shown and is never moved by the program after,
// so a place or size another client asks for stays.

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include "platform/config/ConfigStore.h"
#include "support/text/Utf8Codec.h"

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"

#include <wx/display.h>
#include <wx/eventfilter.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/types.h>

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

    // Where the frame's window is on the screen as the display has it (the
    // program's own idea of its place may be a request not yet granted):
    // the top-left corner of its inside, once the window manager shows it.
    static std::optional<wxPoint> PlaceOnDisplay(wxWindow& frame)
    {
        GdkWindow* window = gtk_widget_get_window(frame.GetHandle());
        if (!window || !GDK_IS_X11_WINDOW(window))
            return std::nullopt;
        // A connection of its own, as a window manager's is.
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return std::nullopt;
        const ::Window xid = gdk_x11_window_get_xid(window);
        std::optional<wxPoint> place;
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable
            && XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child))
            place = wxPoint(x, y);
        XCloseDisplay(display);
        return place;
    }

    // The frame's window (its inside) as the display has it: its place on
    // the screen and its size.
    static std::optional<wxRect> InsideOnDisplay(wxWindow& frame)
    {
        const std::optional<wxPoint> place = PlaceOnDisplay(frame);
        GdkWindow* window = gtk_widget_get_window(frame.GetHandle());
        if (!place || !window || !GDK_IS_X11_WINDOW(window))
            return std::nullopt;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return std::nullopt;
        XWindowAttributes attributes{};
        std::optional<wxRect> inside;
        if (XGetWindowAttributes(display, gdk_x11_window_get_xid(window), &attributes))
            inside = wxRect(*place, wxSize(attributes.width, attributes.height));
        XCloseDisplay(display);
        return inside;
    }

    // The frame is shown at this place on the display and has this size.
    static bool ShownAt(wxWindow& frame, const wxPoint& place, const wxSize& size)
    {
        const std::optional<wxPoint> shown = PlaceOnDisplay(frame);
        return shown && Near(*shown, place) && frame.GetSize() == size;
    }

    static std::string Describe(wxWindow& frame)
    {
        const std::optional<wxPoint> shown = PlaceOnDisplay(frame);
        return "shown at " + (shown ? std::to_string(shown->x) + "," + std::to_string(shown->y) : "nothing")
               + ", the frame at " + std::to_string(frame.GetPosition().x) + "," + std::to_string(frame.GetPosition().y)
               + " " + std::to_string(frame.GetSize().x) + "x" + std::to_string(frame.GetSize().y);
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
    const bool placed = RunEventsUntil([&] { return ShownAt(*frame, wxPoint(100, 50), wxSize(width, height)); }, 30s);
    EXPECT_TRUE(placed) << Describe(*frame);
}

// Where the frame is when it is first shown: a filter of every event notes
// the main frame's place and size at its first show.
class FirstShowRecorder final : public wxEventFilter {
public:
    FirstShowRecorder() { wxEvtHandler::AddFilter(this); }
    ~FirstShowRecorder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW && !rect) {
            auto* frame = dynamic_cast<CMainFrame*>(event.GetEventObject());
            if (frame && static_cast<wxShowEvent&>(event).IsShown()) {
                rect = frame->GetRect();
                maximised = frame->IsMaximized();
            }
        }
        return Event_Skip;
    }

    std::optional<wxRect> rect;
    bool maximised = false;
};

// On a busy machine the window manager places the window well after the
// program showed it. The window manager is held back while the program
// starts: the frame already has its saved place and size when it is first
// shown, and the window manager then maps it there.
TEST_F(FramePlaceGuiTest, AFrameMappedLateIsShownAtItsSavedPlace)
{
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    const char* managerPid = std::getenv("WINDOW_MANAGER_PID");
    ASSERT_TRUE(managerPid && *managerPid) << "the test runs with a window manager";
    const pid_t manager = static_cast<pid_t>(std::atol(managerPid));
    ASSERT_EQ(kill(manager, SIGSTOP), 0);
    struct Resume {
        pid_t manager;
        ~Resume() { kill(manager, SIGCONT); }
    } resume{manager};

    const FirstShowRecorder firstShow;
    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(firstShow.rect);
    EXPECT_EQ(*firstShow.rect, saved);
    EXPECT_FALSE(firstShow.maximised);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    kill(manager, SIGCONT);

    const bool placed = RunEventsUntil([&] { return ShownAt(*frame, saved.GetPosition(), saved.GetSize()); }, 30s);
    EXPECT_TRUE(placed) << Describe(*frame);
}

// A frame left maximised is maximised before it is first shown, and its
// normal place is the saved one.
TEST_F(FramePlaceGuiTest, AMaximisedFrameIsMaximisedWhenFirstShown)
{
    SavePlacement(u"60,40,900,640,1");
    const FirstShowRecorder firstShow;
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(firstShow.rect);
    EXPECT_TRUE(firstShow.maximised);
    EXPECT_TRUE(RunEventsUntil([frame] { return frame->IsMaximized(); }, 30s)) << Describe(*frame);
    frame->SaveLayout();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"60,40,900,640,1");
}

// Once the frame is shown at its saved place, a size or place another
// client asks of it (a tiling window manager, a keyboard resize, a script)
// at once, while the program is still starting, is the user's: it stays
// once the start is over, the saved place is not put back (it used to be,
// for a second after the map). The request comes from a display connection
// of its own, through the window manager, for the frame's window (its
// inside). Each case starts the program once in a test process of its own,
// as a user starts it.
struct ClientRequest {
    const char* name;
    std::optional<wxPoint> place;
    std::optional<wxSize> size;
};

void PrintTo(const ClientRequest& request, std::ostream* out)
{
    *out << request.name;
}

class FramePlaceRequestGuiTest : public FramePlaceGuiTest, public testing::WithParamInterface<ClientRequest> {};

TEST_P(FramePlaceRequestGuiTest, AnotherClientsResizeOrMoveRightAfterTheShowStays)
{
    const ClientRequest& c = GetParam();
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    // On the screen at its place: the request follows at once.
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && ShownAt(*frame, saved.GetPosition(), saved.GetSize()); }, 30s))
        << Describe(*frame);
    const std::optional<wxRect> before = InsideOnDisplay(*frame);
    ASSERT_TRUE(before);

    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    ASSERT_TRUE(window && GDK_IS_X11_WINDOW(window));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const ::Window xid = gdk_x11_window_get_xid(window);
    if (c.place && c.size)
        XMoveResizeWindow(display, xid, c.place->x, c.place->y, static_cast<unsigned>(c.size->x),
                          static_cast<unsigned>(c.size->y));
    else if (c.place)
        XMoveWindow(display, xid, c.place->x, c.place->y);
    else
        XResizeWindow(display, xid, static_cast<unsigned>(c.size->x), static_cast<unsigned>(c.size->y));
    XCloseDisplay(display); // sends what is queued

    // The display shows the asked place; once the frame has handled what
    // that told it, it has not asked for its saved place again.
    const wxRect asked(c.place.value_or(before->GetPosition()), c.size.value_or(before->GetSize()));
    const auto shownAsAsked = [&] {
        const std::optional<wxRect> inside = InsideOnDisplay(*frame);
        return inside && Near(inside->GetPosition(), asked.GetPosition()) && inside->GetSize() == asked.GetSize();
    };
    EXPECT_TRUE(RunEventsUntil(shownAsAsked, 30s)) << Describe(*frame);
    EXPECT_TRUE(guitest::RunEventsUntilIdle());
    EXPECT_NE(frame->GetRect(), saved) << Describe(*frame);
    EXPECT_TRUE(shownAsAsked()) << Describe(*frame);
}

INSTANTIATE_TEST_SUITE_P(Requests, FramePlaceRequestGuiTest,
                         testing::Values(ClientRequest{"resized", std::nullopt, wxSize(880, 600)},
                                         ClientRequest{"moved", wxPoint(300, 180), std::nullopt},
                                         ClientRequest{"movedAndResized", wxPoint(200, 100), wxSize(820, 560)}),
                         [](const testing::TestParamInfo<ClientRequest>& info) { return std::string(info.param.name); });

TEST_F(FramePlaceGuiTest, APlaceOnNoMonitorFallsBackToTheCentreOfThePrimaryOne)
{
    SavePlacement(u"6000,5000,800,600,0");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint centred(screen.x + (screen.width - 800) / 2, screen.y + (screen.height - 600) / 2);
    const bool placed = RunEventsUntil([&] { return ShownAt(*frame, centred, wxSize(800, 600)); }, 30s);
    EXPECT_TRUE(placed) << Describe(*frame);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
