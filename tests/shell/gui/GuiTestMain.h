#pragma once

// What every window-test program shares: its main (a failed wx assertion
// fails the test instead of waiting on a dialog; no display is an error)
// and the ways to run the UI's event loop until what a test waits for has
// happened.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace guitest {

// Runs the UI's event loop for a while: queued events, idle updates and
// deferred deletions all happen in it.
inline void RunEventsFor(std::chrono::milliseconds duration)
{
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.ScheduleExit(); });
    timer.StartOnce(static_cast<int>(duration.count()));
    loop.Run();
}

// How long a test waits for a web page: loaded, answering its scripts, or
// its view let go. The first page of a program starts the web engine's own
// processes, which on a busy machine (other programs with web views
// starting too) takes far longer than a window does.
inline constexpr std::chrono::seconds kWebPageLimit{60};

// Runs the event loop until the condition holds or the time is up (a busy
// machine gets ten seconds, so a test that only has to wait passes; a wait
// for a web page passes kWebPageLimit).
inline bool RunEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunEventsFor(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs the event loop until it has gone idle once from now on: by then
// every event queued before (posted messages, deferred calls, deferred
// deletions) is handled and every window has had its idle-time update,
// update-UI included. For a test that checks that something did NOT
// happen, or that needs the UI settled before it acts.
inline bool RunEventsUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    struct IdleWatcher : wxEvtHandler {
        void OnIdle(wxIdleEvent& event)
        {
            idle = true;
            event.Skip();
        }
        bool idle = false;
    } watcher;
    wxTheApp->Bind(wxEVT_IDLE, &IdleWatcher::OnIdle, &watcher);
    const bool reached = RunEventsUntil([&watcher] { return watcher.idle; }, limit);
    wxTheApp->Unbind(wxEVT_IDLE, &IdleWatcher::OnIdle, &watcher);
    return reached;
}

// Runs the event loop until the shown top-level window is on the screen
// where it stays: drawn (so laid out at its size) and no longer moving.
// Under a window manager a window is mapped only once the window manager
// has told how large its frame is, some time after Show(): until then its
// client area is a pixel or two, its children are nowhere on the screen,
// and once mapped the window manager may still move it. A test that acts
// at a place in a window it has just shown waits for this first.
inline bool RunEventsUntilPlaced(wxTopLevelWindow& window)
{
    // Any window in it drawn from now on.
    struct DrawWatch : wxEventFilter {
        explicit DrawWatch(const wxWindow& top) : top(top) {}
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_PAINT) {
                const auto* painted = dynamic_cast<const wxWindow*>(event.GetEventObject());
                drawn = drawn || (painted && wxGetTopLevelParent(const_cast<wxWindow*>(painted)) == &top);
            }
            return Event_Skip;
        }
        const wxWindow& top;
        bool drawn = false;
    } watch(window);
    wxEvtHandler::AddFilter(&watch);
    window.Refresh();
    const bool placed = RunEventsUntil([&window, &watch] {
        if (!watch.drawn || !window.IsShownOnScreen())
            return false;
        const wxRect before = window.GetScreenRect();
        return RunEventsUntilIdle() && window.GetScreenRect() == before;
    });
    wxEvtHandler::RemoveFilter(&watch);
    return placed;
}

// The tests' main. `app`, when given, becomes the application object and is
// initialised before the tests and ended after them. Image handlers are
// installed; logged errors go to standard error instead of a message box
// that would wait for a click.
inline int RunGuiTests(int argc, char** argv, wxApp* app = nullptr)
{
    // A test ended at its time limit still shows how far it came.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        ADD_FAILURE_AT(file.ToStdString(wxConvUTF8).c_str(), line)
            << "wx assertion in " << function.ToStdString(wxConvUTF8) << ": " << condition.ToStdString(wxConvUTF8)
            << " " << message.ToStdString(wxConvUTF8);
    });
    if (app)
        wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display for the GUI tests\n");
        return 1;
    }
    if (app && !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the test application did not start\n");
        wxEntryCleanup();
        return 1;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    if (app)
        wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

} // namespace guitest
