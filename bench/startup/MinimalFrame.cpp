// The yardstick for the IDE's start-up: the smallest wxWidgets program
// with a frame of the IDE's size, started and timed the same way
// (bench/startup/run.py --vs). With LUMIVARET_REPORT_IDLE set it writes
// "idle" once the frame is shown and the event loop has nothing left to
// do, and with the value "quit" closes then.

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

class MinimalFrameApp final : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Lumivaret", wxDefaultPosition, wxSize(1280, 860));
        frame->CreateStatusBar();
        frame->Show();
        const char* mode = std::getenv("LUMIVARET_REPORT_IDLE");
        if (!mode)
            return true;
        const bool quit = std::string_view(mode) == "quit";
        frame->Bind(wxEVT_IDLE, [frame, quit, reported = false](wxIdleEvent& event) mutable {
            event.Skip();
            if (reported || event.MoreRequested() || !frame->IsShownOnScreen())
                return;
            reported = true;
            std::cout << "idle" << std::endl;
            if (quit)
                frame->CallAfter([frame] { frame->Close(true); });
        });
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);
