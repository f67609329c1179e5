// Opening and saving a project whose entry file holds many functions or
// many global declarations, in the IDE with every feature wired in (run it
// under tests/shell/gui/run-under-xvfb.sh):
// - open: in the started IDE, from opening the project until the entry
//   file's window is shown (its member list filled) and the event loop has
//   gone idle;
// - save, no member changed: a blank added at the end of the text, saved;
// - save, one member renamed: a letter added to the first member's name.
// Each case runs in a process of its own with a time limit: a case that
// keeps the event loop busy longer is reported as over the limit.
//
//   bench_member_list                 every case
//   bench_member_list functions 2000  one case, figures only

#include "lumivaret/LumivaretProgram.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/MainFrame.h"

#include "../support/BenchTiming.h"
#include "BenchWiredIde.h"

#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

constexpr int kLimitSeconds = 60;

using bench::Clock;
using bench::SecondsSince;

bool RunUntilSettled(const std::function<bool()>& condition)
{
    return bench::RunUntilSettledWithin(kLimitSeconds, condition);
}

bool Saved(CLumivaretView& view)
{
    return !view.GetDocument()->IsModified();
}

// Opens the project and saves its entry file twice; prints one line of
// figures.
int RunCase(bool functions, int count)
{
    bench::ScratchFolder folder;
    const bench::BenchProject project = bench::SetUpProgramAndProject(folder.path(), "大项目", "main.t");
    bench::WriteFile(project.sources / "main.t", bench::EntryText(functions, count));

    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop(&loop);
    if (const int failed = bench::StartWiredIde(RunUntilSettled))
        return failed;
    auto start = Clock::now();
    if (const int failed = bench::OpenBenchProject(project, RunUntilSettled))
        return failed;
    const double open = SecondsSince(start);
    CLumivaretView& view = *ActiveScriptView();
    wxStyledTextCtrl& editor = *view.Editor();

    // A blank after the last line's text: no member changes.
    editor.GotoPos(editor.GetLength() - 1);
    editor.AddText(" ");
    start = Clock::now();
    wxGetApp().Shell().Commands().Run(CommandId::ID_FILE_SAVE);
    if (!RunUntilSettled([&view] { return Saved(view); }))
        return 2;
    const double saveSame = SecondsSince(start);

    // The first member's name one letter longer.
    editor.GotoPos(functions ? 10 : 5);
    editor.AddText("x");
    start = Clock::now();
    wxGetApp().Shell().Commands().Run(CommandId::ID_FILE_SAVE);
    if (!RunUntilSettled([&view] { return Saved(view); }))
        return 2;
    const double saveRenamed = SecondsSince(start);

    std::printf("%8.3f s  %8.3f s  %8.3f s  (%d lines)\n", open, saveSame, saveRenamed, editor.GetLineCount() - 1);
    std::fflush(stdout);
    bench::EndWiredIde(RunUntilSettled);
    return 0;
}

// Runs one case in a child process of this program and returns its line of
// figures, or the reason there is none.
std::string RunChild(const char* kind, int count)
{
    return bench::RunCaseInChild({kind, std::to_string(count)}, kLimitSeconds, "not open");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        if (!bench::StartToolkitOnDisplay(argc, argv))
            return 1;
        const int result = RunCase(std::strcmp(argv[1], "functions") == 0, std::atoi(argv[2]));
        wxEntryCleanup();
        return result;
    }
    std::printf("entry file                       open      save       save, one member renamed\n");
    for (const char* kind : {"functions", "declarations"}) {
        for (const int count : {100, 2000, 20000}) {
            std::printf("%6d %-14s %s\n", count, kind, RunChild(kind, count).c_str());
            std::fflush(stdout);
        }
    }
    // Any shape of a 100,000-line file (goal: open under 1 s).
    std::printf("%6d %-14s %s\n", 33334, "functions", RunChild("functions", 33334).c_str());
    std::printf("%6d %-14s %s\n", 100000, "declarations", RunChild("declarations", 100000).c_str());
    return 0;
}
