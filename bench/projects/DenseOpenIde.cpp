#include "DenseOpenIde.h"

#include "lumivaret/LumivaretProgram.h"

#include "editors/scriptview/ScriptMessages.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/tree/ProjectTree.h"

#include "shell/api/CommandIds.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Utf16LeFile(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The IDE's program folder and the user's data and settings folder: the
// benchmark's own, with the shipped catalogue and no start page, so a run
// reads and changes nothing of the user's.
void UseProgramFolder(const std::filesystem::path& program)
{
    std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, program / "api.json");
    std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, program / "pinyin.txt");
    const std::string programText = program.string();
    SetAppDir(support::FromUtf8(programText));
    ClearAppPaths();
    ResetSettingsToDefaults();
    g_App.strSettingsFile = support::FromUtf8((program / "MainSettings.ini").string());
    std::ofstream(program / "MainSettings.ini", std::ios::binary) << Utf16LeFile(u"[StartPage]\r\nShow=False\r\n");
    setenv("XDG_DATA_HOME", programText.c_str(), 1);
    setenv("XDG_CONFIG_HOME", programText.c_str(), 1);
    SetScriptMessageSink([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
}

// Runs the event loop as the program does, with a timer ticking every
// 10 ms, until the condition holds (checked at each tick). The largest gap
// between two ticks is the longest the window's thread was busy in one go.
class TickedLoop {
public:
    TickedLoop() { m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); }); }

    // The longest gap between ticks while it ran.
    double RunUntil(std::function<bool()> condition)
    {
        m_condition = std::move(condition);
        m_longest = 0;
        m_last = Clock::now();
        m_timer.Start(10);
        m_loop.Run();
        m_timer.Stop();
        return m_longest;
    }

private:
    void tick()
    {
        const auto now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        if (m_condition())
            m_loop.ScheduleExit();
    }

    wxGUIEventLoop m_loop;
    wxTimer m_timer;
    std::function<bool()> m_condition;
    Clock::time_point m_last;
    double m_longest = 0;
};

void EndIde()
{
    // Leaves without saving anything.
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        document->Modify(false);
    wxGetApp().ProcessIdle();
    wxGetApp().MainFrame()->Close(true);
    TickedLoop().RunUntil([] { return wxGetApp().MainFrame() == nullptr; });
    wxGetApp().OnExit();
}

} // namespace

int OpenInIdeOnce(int argc, char** argv, const std::filesystem::path& projectFolder)
{
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under tests/shell/gui/run-under-xvfb.sh\n");
        return 1;
    }
    bench::ScratchFolder program;
    UseProgramFolder(program.path());

    // The project on the command line: opened while the IDE starts, as
    // when a project file is opened from the desktop.
    const auto start = Clock::now();
    wxGetApp().SetCommandLineText(FromFileSystemPath(projectFolder / "Pj.lmvproj"));
    if (!wxGetApp().OnInit())
        return 1;
    // The window answers: it is shown, and a call posted then runs a
    // command through its id.
    bool posted = false;
    bool answered = false;
    double windowSeconds = 0;
    TickedLoop loop;
    loop.RunUntil([&] {
        CMainFrame* frame = wxGetApp().MainFrame();
        if (!posted && frame && frame->IsShownOnScreen()) {
            posted = true;
            frame->CallAfter([&] {
                answered = wxGetApp().Shell().Commands().Run(CommandId::ID_VIEW_OUTPUTWND);
                windowSeconds = SecondsSince(start);
            });
        }
        return answered;
    });
    ProjectTree* tree = wxGetApp().Projects().Tree();
    const double longestBusy = loop.RunUntil([tree] { return !tree || !tree->Outlining(); });
    const double outlinedSeconds = SecondsSince(start);
    const std::size_t rows = wxGetApp().MainFrame()->OutputPane()->OutputList()->RowCount();
    std::printf("figures %.4f %.4f %.4f %zu\n", windowSeconds, longestBusy, outlinedSeconds, rows);
    std::fflush(stdout);
    EndIde();
    wxEntryCleanup();
    return 0;
}
