#pragma once

// The running IDE that the editor benchmarks measure: the toolkit started
// on the display, a program folder of the benchmark's own, so a run reads
// and changes nothing of the user's, the IDE started without a project and
// ended with its window closed.

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/ScriptMessages.h"

#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include "support/text/Utf8Codec.h"

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// The IDE with the editors alone wired in, for the benchmarks of an editor.
class EditorsIde final : public CLumivaretApp {
public:
    EditorsIde() { AddFeature(std::make_unique<EditorsFeature>()); }
};

// Starts the toolkit on the display; false, saying so on stderr, when
// there is none.
inline bool StartToolkitOnDisplay(int& argc, char** argv)
{
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under tests/shell/gui/run-under-xvfb.sh\n");
        return false;
    }
    return true;
}

// Runs the program's events (painting, idle work) for a while.
inline void RunEvents(int milliseconds)
{
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.ScheduleExit(); });
    timer.StartOnce(milliseconds);
    loop.Run();
}

// `folder` becomes the program folder, with the sample catalogue, and the
// user's data and settings folder, with the default settings; the
// program's messages go to stderr.
inline void UseProgramFolder(const std::filesystem::path& folder)
{
    std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, folder / "api.json");
    const std::string folderText = folder.string();
    SetAppDir(support::FromUtf8(folderText));
    ClearAppPaths();
    ResetSettingsToDefaults();
    setenv("XDG_DATA_HOME", folderText.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folderText.c_str(), 1);
    SetScriptMessageSink([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
}

inline CLumivaretApp& Ide()
{
    return static_cast<CLumivaretApp&>(*wxTheApp);
}

// Starts the IDE with no project open; false when it could not start.
inline bool StartIde()
{
    Ide().SetCommandLineText(u"");
    if (!Ide().OnInit())
        return false;
    RunEvents(300);
    return true;
}

// Closes the main window and ends the IDE and the toolkit.
inline void EndIde()
{
    // Windows waiting for deletion go before the frame does.
    Ide().ProcessIdle();
    Ide().MainFrame()->Close(true);
    RunEvents(300);
    Ide().OnExit();
    wxEntryCleanup();
}

} // namespace bench
