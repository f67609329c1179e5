// Where the main frame opens, on a display that a window manager (openbox)
// manages as a desktop would: at the place it was left, or centred on the
// primary monitor when that place is on no monitor any more, or at its
// default place at the first start; it has that place before it is first
// shown, also when a box came on the screen before it, and is never moved
// by the program after, so a place or size another client asks for stays.

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/core/FrameLayout.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include "platform/config/ConfigStore.h"
#include "support/text/Utf8Codec.h"

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/gui/TitleWidth.h"
#include "support/PermissionChecks.h"

#include <wx/display.h>
#include <wx/eventfilter.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/types.h>

using namespace std::chrono_literals;

// The program with the editors and the projects: their refusals of a file
// or a project named on the command line are boxes shown before the frame.
class FramePlaceGuiApp final : public CLumivaretApp {
public:
    FramePlaceGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        AddFeature(std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; })));
    }
};

wxDECLARE_APP(FramePlaceGuiApp);
wxIMPLEMENT_APP_NO_MAIN(FramePlaceGuiApp);

namespace {

using guitest::RunEventsUntil;

// The layout a first run of the program saves at its close: the panes as
// they come, the frame at 40,30.
const FrameLayout kLayoutOfAFirstRun{
    {40, 30, 1000, 700, false},
    u"layout2|name=mdiclient;caption=;state=16640;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=100;besth=100;"
    u"minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|name=documents;caption=;state=16640;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=100;besth=100;"
    u"minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|name=ribbon;caption=;state=2097152;dir=1;layer=10;row=0;pos=0;prop=100000;bestw=-1;besth=128;"
    u"minw=-1;minh=128;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|name=projectGroup;caption=;state=1020;dir=4;layer=1;row=0;pos=0;prop=100000;bestw=270;besth=400;"
    u"minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|name=outputGroup;caption=;state=1020;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=700;besth=220;"
    u"minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|name=properties;caption=属性;state=2099196;dir=2;layer=1;row=0;pos=0;prop=100000;bestw=240;besth=300;"
    u"minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1"
    u"|dock_size(5,0,0)=100|dock_size(1,10,0)=128|dock_size(4,1,0)=272|dock_size(3,0,0)=222|dock_size(2,1,0)=242|",
    u"projectGroup=project,library;library|outputGroup=output,functionDescription;output"};

// The window manager of the test's display held back (SIGSTOP), as on a
// busy machine, until Resume or the end of the scope.
class HeldWindowManager {
public:
    HeldWindowManager()
    {
        const char* pid = std::getenv("WINDOW_MANAGER_PID");
        if (pid && *pid && kill(static_cast<pid_t>(std::atol(pid)), SIGSTOP) == 0)
            m_manager = static_cast<pid_t>(std::atol(pid));
    }
    ~HeldWindowManager() { Resume(); }
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;
    bool Held() const { return m_manager != 0; }
    void Resume()
    {
        if (m_manager != 0)
            kill(m_manager, SIGCONT);
        m_manager = 0;
    }

private:
    pid_t m_manager = 0;
};

// Another client's request for the frame's window (its inside): a place, a
// size, or both.
struct ClientRequest {
    const char* name;
    std::optional<wxPoint> place;
    std::optional<wxSize> size;
};

void PrintTo(const ClientRequest& request, std::ostream* out)
{
    *out << request.name;
}

class FramePlaceGuiTest : public guitest::IdeWindowFixture {
protected:
    // The frame each test starts is the first window of its process, as
    // when a user starts the program: its first show waits for the window
    // manager to tell the size of its frame (a later window of the same
    // process knows it already).
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
        SaveFrameLayout(kLayoutOfAFirstRun);
    }

    void TearDown() override
    {
        if (wxGetApp().MainFrame())
            CloseIde();
        ShellFixture::TearDown();
    }

    CMainFrame* Start()
    {
        CMainFrame* frame = StartProgram();
        // Mapped, and its place is what the window manager gave it.
        if (frame)
            RunEventsUntil([frame] { return frame->IsShownOnScreen(); });
        guitest::RunEventsUntilIdle();
        return frame;
    }

    // Starts the program as on a desktop, whose window manager answers at
    // once: the frame's first show asks the window manager for the size of
    // its frame around the window, and the answer is in before the
    // program's event loop runs again. The frame is not yet shown.
    static CMainFrame* StartProgram()
    {
        wxGetApp().SetCommandLineText(u"");
        EXPECT_TRUE(wxGetApp().OnInit());
        CMainFrame* frame = wxGetApp().MainFrame();
        if (frame) {
            EXPECT_TRUE(WaitForFrameExtents(*frame)) << "the window manager did not tell the size of its frame";
        }
        return frame;
    }

    // Waits, without running the program's event loop, until the window
    // manager has put the size of its frame on the frame's window.
    static bool WaitForFrameExtents(wxWindow& frame)
    {
        GdkWindow* window = gtk_widget_get_window(frame.GetHandle());
        if (!window || !GDK_IS_X11_WINDOW(window))
            return false;
        // The program's request goes out now.
        gdk_display_flush(gdk_window_get_display(window));
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const ::Window xid = gdk_x11_window_get_xid(window);
        const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        XSelectInput(display, xid, PropertyChangeMask);
        XSync(display, False);
        const auto hasExtents = [&] {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty(display, xid, extents, 0, 4, False, AnyPropertyType, &type, &format,
                                                  &items, &after, &data)
                                   == Success
                               && items == 4;
            if (data)
                XFree(data);
            return found;
        };
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        bool found = hasExtents();
        while (!found && std::chrono::steady_clock::now() < deadline) {
            // Wakes for the property's change, or at the deadline.
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (XPending(display) == 0 && poll(&connection, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0)
                continue;
            XEvent event;
            while (XPending(display) > 0)
                XNextEvent(display, &event);
            found = hasExtents();
        }
        XCloseDisplay(display);
        return found;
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

    // The frame, started and not yet on the screen, comes on it at this
    // place and size from the first moment the display shows it, and keeps
    // them once the start has settled.
    static void ExpectMappedFromTheStartAt(wxWindow& frame, const wxRect& place)
    {
        std::optional<wxRect> firstShown;
        ASSERT_TRUE(RunEventsUntil([&] { return (firstShown = InsideOnDisplay(frame)).has_value(); }, 30s))
            << Describe(frame);
        ASSERT_TRUE(guitest::RunEventsUntilIdle());
        const std::optional<wxRect> settled = InsideOnDisplay(frame);
        ASSERT_TRUE(settled);
        EXPECT_TRUE(Near(firstShown->GetPosition(), place.GetPosition()))
            << "first shown at " << firstShown->x << "," << firstShown->y;
        EXPECT_EQ(firstShown->GetSize(), settled->GetSize())
            << "first shown " << firstShown->width << "x" << firstShown->height << ", then " << settled->width << "x"
            << settled->height;
        EXPECT_TRUE(ShownAt(frame, place.GetPosition(), place.GetSize())) << Describe(frame);
    }

    // Asks for a place or size of the frame's window as another client
    // does: from a display connection of its own, through the window
    // manager. The inside the display then shows.
    static wxRect AskAsAnotherClient(wxWindow& frame, const ClientRequest& c)
    {
        const std::optional<wxRect> before = InsideOnDisplay(frame);
        GdkWindow* window = gtk_widget_get_window(frame.GetHandle());
        Display* display = XOpenDisplay(nullptr);
        if (!before || !window || !GDK_IS_X11_WINDOW(window) || !display) {
            ADD_FAILURE() << "the frame is not on the display";
            return {};
        }
        const ::Window xid = gdk_x11_window_get_xid(window);
        if (c.place && c.size)
            XMoveResizeWindow(display, xid, c.place->x, c.place->y, static_cast<unsigned>(c.size->x),
                              static_cast<unsigned>(c.size->y));
        else if (c.place)
            XMoveWindow(display, xid, c.place->x, c.place->y);
        else
            XResizeWindow(display, xid, static_cast<unsigned>(c.size->x), static_cast<unsigned>(c.size->y));
        XCloseDisplay(display); // sends what is queued
        return wxRect(c.place.value_or(before->GetPosition()), c.size.value_or(before->GetSize()));
    }

    // The display shows the asked place and size; once the frame has
    // handled what that told it, it has not asked for its start place
    // again.
    static void ExpectShownAsAskedAfterTheStart(wxWindow& frame, const wxRect& asked)
    {
        const auto shownAsAsked = [&] {
            const std::optional<wxRect> inside = InsideOnDisplay(frame);
            return inside && Near(inside->GetPosition(), asked.GetPosition()) && inside->GetSize() == asked.GetSize();
        };
        EXPECT_TRUE(RunEventsUntil(shownAsAsked, 30s)) << Describe(frame);
        EXPECT_TRUE(guitest::RunEventsUntilIdle());
        EXPECT_TRUE(shownAsAsked()) << Describe(frame);
    }

    // The box on the screen now, if any.
    static wxDialog* ShownBox()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(window);
            if (box && box->IsModal())
                return box;
        }
        return nullptr;
    }

    // Starts the program with a command line that shows a box before the
    // frame. The box comes on the screen, managed by the window manager, so
    // the toolkit knows the size of the window manager's frame from then
    // on. Then the window manager is held back, as on a busy machine, while
    // 确定 is pressed and the frame is shown and makes its requests; it
    // answers them once they are all made. The frame, not yet on the
    // screen, and the boxes shown.
    static CMainFrame* StartProgramAfterABox(std::u16string_view commandLine,
                                             std::vector<guitest::BoxMeasurer::Box>& boxes)
    {
        std::optional<HeldWindowManager> manager;
        guitest::BoxMeasurer measurer(wxID_OK, [&manager] {
            wxDialog* box = ShownBox();
            EXPECT_TRUE(box && RunEventsUntil([box] { return PlaceOnDisplay(*box).has_value(); }, 30s))
                << "the box did not come on the screen";
            manager.emplace();
        });
        wxGetApp().SetCommandLineText(std::u16string(commandLine));
        EXPECT_TRUE(wxGetApp().OnInit());
        boxes = measurer.boxes;
        EXPECT_TRUE(manager && manager->Held()) << "no box came before the frame, or no window manager to hold";
        EXPECT_TRUE(guitest::RunEventsUntilIdle());
        return wxGetApp().MainFrame();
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

// A frame moved by the user to 300,200 and closed: the next start maps it
// there at its size from the first moment the display shows it, and its
// close saves that place again.
TEST_F(FramePlaceGuiTest, TheFrameIsMappedAtItsSavedPlaceAndSizeAndItsCloseKeepsThem)
{
    SavePlacement(u"300,200,902,625,0");
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    ExpectMappedFromTheStartAt(*frame, wxRect(300, 200, 902, 625));

    CloseIde();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"300,200,902,625,0");
}

// A frame closed maximised, started as the first window of its program:
// once maximised, its close saves the place and size it has when not
// maximised, not a size the toolkit passed through while mapping it.
TEST_F(FramePlaceGuiTest, AMaximisedFrameStartedFirstKeepsItsPlaceForWhenItIsNotMaximised)
{
    SavePlacement(u"60,40,900,640,1");
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(RunEventsUntil([frame] { return frame->IsMaximized(); }, 30s)) << Describe(*frame);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    CloseIde();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"60,40,900,640,1");
}

// A window manager that tells the size of its frame around the window only
// after the program's first window was shown (the toolkit waits a second
// for it): the frame still ends at its saved size, and its close saves that
// size, not one grown by the window manager's frame at every start.
TEST_F(FramePlaceGuiTest, AFrameShownBeforeTheWindowManagerAnswersKeepsItsSavedSize)
{
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    HeldWindowManager manager;
    ASSERT_TRUE(manager.Held()) << "the test runs with a window manager";

    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    // The toolkit gives up waiting and shows the window.
    ASSERT_TRUE(RunEventsUntil([frame] { return gtk_widget_get_visible(frame->GetHandle()) != FALSE; }, 30s));
    manager.Resume();

    EXPECT_TRUE(RunEventsUntil([&] { return ShownAt(*frame, saved.GetPosition(), saved.GetSize()); }, 30s))
        << Describe(*frame);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    CloseIde();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"40,30,1000,700,0");
}

// A start after the program's window was shown once in the same process:
// the size of the window manager's frame is known from then on.
class FramePlaceAfterAFirstWindowGuiTest : public FramePlaceGuiTest {
protected:
    void SetUp() override
    {
        FramePlaceGuiTest::SetUp();
        ASSERT_NE(Start(), nullptr);
        CloseIde();
        g_bStopThreads = false;
    }
};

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
TEST_F(FramePlaceAfterAFirstWindowGuiTest, AFrameMappedLateIsShownAtItsSavedPlace)
{
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    HeldWindowManager manager;
    ASSERT_TRUE(manager.Held()) << "the test runs with a window manager";

    const FirstShowRecorder firstShow;
    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(firstShow.rect);
    EXPECT_EQ(*firstShow.rect, saved);
    EXPECT_FALSE(firstShow.maximised);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    manager.Resume();

    const bool placed = RunEventsUntil([&] { return ShownAt(*frame, saved.GetPosition(), saved.GetSize()); }, 30s);
    EXPECT_TRUE(placed) << Describe(*frame);
}

// A frame left maximised is maximised before it is first shown, and its
// normal place is the saved one.
TEST_F(FramePlaceAfterAFirstWindowGuiTest, AMaximisedFrameIsMaximisedWhenFirstShown)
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
class FramePlaceRequestGuiTest : public FramePlaceGuiTest, public testing::WithParamInterface<ClientRequest> {};

TEST_P(FramePlaceRequestGuiTest, AnotherClientsResizeOrMoveRightAfterTheShowStays)
{
    const ClientRequest& c = GetParam();
    const wxRect saved(40, 30, 1000, 700);
    SavePlacement(u"40,30,1000,700,0");
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    // On the screen at its place: the request follows at once.
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && ShownAt(*frame, saved.GetPosition(), saved.GetSize()); }, 30s))
        << Describe(*frame);
    ExpectShownAsAskedAfterTheStart(*frame, AskAsAnotherClient(*frame, c));
    EXPECT_NE(frame->GetRect(), saved) << Describe(*frame);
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

// A box before the frame: the file or project named on the command line is
// refused with a box, which is then the program's first window on the
// screen. The frame after it is still mapped at its saved place and size
// from its first show, and its close saves that place again (it used to
// come at the screen's corner and save that).
struct BoxFirstCase {
    const char* name;
    // Makes what the command line names in the folder; the command line.
    std::function<std::u16string(const std::filesystem::path& folder)> prepare;
    // What the box says.
    std::string boxSays;
    // Root is refused a folder's entry by its mode too.
    bool permissionChecksForRoot = false;
};

void PrintTo(const BoxFirstCase& c, std::ostream* out)
{
    *out << c.name;
}

class FramePlaceAfterABoxGuiTest : public FramePlaceGuiTest, public testing::WithParamInterface<BoxFirstCase> {
protected:
    supporttest::TemporaryFolder m_files;
};

TEST_P(FramePlaceAfterABoxGuiTest, TheFrameAfterTheBoxIsMappedAtItsSavedPlaceAndItsCloseKeepsIt)
{
    const BoxFirstCase& c = GetParam();
    SavePlacement(u"300,200,902,625,0");
    const std::u16string commandLine = c.prepare(m_files.path());
    std::optional<supporttest::PermissionChecksForRoot> permissionChecks;
    if (c.permissionChecksForRoot) {
        permissionChecks.emplace();
        ASSERT_TRUE(permissionChecks->active());
    }
    std::vector<guitest::BoxMeasurer::Box> boxes;
    CMainFrame* frame = StartProgramAfterABox(commandLine, boxes);
    permissionChecks.reset();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(c.boxSays), std::string::npos) << boxes[0].text;

    ExpectMappedFromTheStartAt(*frame, wxRect(300, 200, 902, 625));
    CloseIde();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"300,200,902,625,0");
}

std::u16string fileWithALineOf100KB(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "long.t";
    supporttest::WriteBytes(file, std::string(100 * 1024, 'a') + "\n");
    return supporttest::U16(file);
}

// A project whose source folder cannot be entered (mode 000).
std::u16string projectWithALockedSourceFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path project = folder / "locked";
    std::filesystem::create_directories(project / "locked");
    supporttest::WriteBytes(project / "locked" / "main.t", "");
    supporttest::WriteBytes(project / "locked.lmvproj",
                            "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n<ProjInfo>\r\n"
                            "<EnterFile>main.t</EnterFile>\r\n<Language>0</Language>\r\n<ProjType>LMV</ProjType>\r\n"
                            "</ProjInfo>\r\n</Project>\r\n");
    std::filesystem::permissions(project / "locked", std::filesystem::perms::none);
    return supporttest::U16(project / "locked.lmvproj");
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FramePlaceAfterABoxGuiTest,
    testing::Values(BoxFirstCase{"refusedFile", fileWithALineOf100KB, "64 KB"},
                    BoxFirstCase{"lockedSourceFolder", projectWithALockedSourceFolder, "locked", true}),
    [](const testing::TestParamInfo<BoxFirstCase>& info) { return std::string(info.param.name); });

// The first start: no place saved yet.
class FramePlaceFirstStartGuiTest : public FramePlaceGuiTest {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }

    // The test's display is 1280x900 (run-under-xvfb.sh): the frame's
    // default size, 1280x860, centred on it.
    static wxRect DefaultPlace()
    {
        EXPECT_EQ(wxDisplay(0u).GetClientArea(), wxRect(0, 0, 1280, 900));
        return wxRect(0, 20, 1280, 860);
    }
};

// The frame is mapped at its default place and size from its first show
// (it used to come at its least size in the screen's corner and be moved a
// moment later), and its close saves that place.
TEST_F(FramePlaceFirstStartGuiTest, TheFrameIsMappedAtItsDefaultPlaceAndSizeAndItsCloseSavesThem)
{
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    ExpectMappedFromTheStartAt(*frame, DefaultPlace());
    CloseIde();
    EXPECT_EQ(platform::ConfigStore::ReadValue(u"Workspace", u"FramePlacement").value_or(u""), u"0,20,1280,860,0");
}

// A size another client asks for right after the first show stays: the
// program does not size the frame again a moment later.
TEST_F(FramePlaceFirstStartGuiTest, AResizeByAnotherClientRightAfterTheFirstShowStays)
{
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunEventsUntil([frame] { return InsideOnDisplay(*frame).has_value(); }, 30s)) << Describe(*frame);
    ExpectShownAsAskedAfterTheStart(*frame, AskAsAnotherClient(*frame, {"resized", std::nullopt, wxSize(880, 600)}));
    EXPECT_NE(frame->GetSize(), DefaultPlace().GetSize()) << Describe(*frame);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
