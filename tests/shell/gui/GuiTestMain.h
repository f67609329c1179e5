#pragma once

// What every window-test program shares: its main (a failed wx assertion
// fails the test instead of waiting on a dialog; no display is an error)
// and a way to run the UI's event loop for a while.

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>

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

inline int RunGuiTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        ADD_FAILURE_AT(file.ToStdString(wxConvUTF8).c_str(), line)
            << "wx assertion in " << function.ToStdString(wxConvUTF8) << ": " << condition.ToStdString(wxConvUTF8)
            << " " << message.ToStdString(wxConvUTF8);
    });
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display for the GUI tests\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}

} // namespace guitest
