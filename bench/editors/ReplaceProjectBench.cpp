// "全部替换" over "当前项目" in the IDE with every feature wired in (run it
// under tests/shell/gui/run-under-xvfb.sh): a project of 20 to 1,000 ".t"
// files of 10 or 1,000 lines, one "hit" in each, replaced by "sum". For each
// case: the seconds from the start until every file is open in a tab with
// its match replaced and the event loop has gone idle, and the longest the
// window went without answering (the largest gap between the ticks of a
// 10 ms timer) meanwhile, and the seconds the window's close then takes
// with every file open in a tab; done two ways:
// - before: each file opened and replaced in turn inside one handler, as
//   the dialog did, with the toolkit's own tab look, which measures every
//   tab's text each time a tab is added, chosen or renamed;
// - in steps: the dialog's button, which opens and replaces one file per
//   turn of the event loop.
// Each case runs in a process of its own with a time limit: a case that
// keeps the event loop busy longer is reported as over the limit.
//
//   bench_replace_project                every case
//   bench_replace_project 200 10 steps   one case, figures only ("before"
//                                        for the way it was)

#include "lumivaret/LumivaretProgram.h"

#include "editors/find/DiaTViewFind.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"
#include "BenchWiredIde.h"

#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

constexpr int kLimitSeconds = 300;

using bench::Clock;
using bench::SecondsSince;

// A source of `lines` lines: a function per three lines, one of them using
// "hit" in the middle of the file.
std::string SourceText(int index, int lines)
{
    std::string text;
    for (int line = 0; line + 3 <= lines; line += 3) {
        const bool hit = line / 3 == lines / 6;
        text += "function f" + std::to_string(index) + "_" + std::to_string(line) + "(a, b)\n";
        text += hit ? "    return hit + a + b\n" : "    return a + b\n";
        text += "end\n";
    }
    while (std::count(text.begin(), text.end(), '\n') < lines)
        text += "\n";
    return text;
}

std::string FileName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.t", index);
    return name;
}

bool RunUntilSettled(const std::function<bool()>& condition)
{
    return bench::RunUntilSettledWithin(kLimitSeconds, condition);
}

// The script documents whose text holds no "hit" and a "sum".
int ReplacedDocuments()
{
    int replaced = 0;
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector()) {
        for (wxView* view : document->GetViewsVector()) {
            const auto* script = dynamic_cast<CLumivaretView*>(view);
            if (!script || !script->Editor())
                continue;
            const std::string text = script->Editor()->GetBytes();
            if (text.find("hit") == std::string::npos && text.find("sum") != std::string::npos)
                ++replaced;
        }
    }
    return replaced;
}

CDiaTViewFind* FindDialogOf(wxWindow& frame)
{
    for (wxWindow* child : frame.GetChildren()) {
        if (auto* dialog = dynamic_cast<CDiaTViewFind*>(child))
            return dialog;
    }
    return nullptr;
}

// The largest gap between the ticks of a timer that fires every 10 ms:
// how long the window went without answering.
class AnswerWatch {
public:
    AnswerWatch()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        m_last = Clock::now();
        m_timer.Start(10);
    }
    double LongestSeconds()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        const auto now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }
    wxTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
};

// What the dialog did before: every file opened and replaced in turn, with
// no turn of the event loop in between.
void ReplaceInOneGo(const std::filesystem::path& sourceFolder, int files)
{
    for (int index = 0; index < files; ++index) {
        const std::string path = (sourceFolder / FileName(index)).string();
        if (wxGetApp().ActivateScriptView(support::FromUtf8(path)))
            ActiveScriptView()->ReplaceAll("hit", "sum", 0);
    }
}

// Opens the project and replaces every "hit" in it, in steps or in one go;
// prints one line of figures.
int RunCase(int files, int lines, bool inSteps)
{
    bench::ScratchFolder folder;
    const bench::BenchProject project = bench::SetUpProgramAndProject(folder.path(), "替换", FileName(0));
    for (int index = 0; index < files; ++index)
        bench::WriteFile(project.sources / FileName(index), SourceText(index, lines));

    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop(&loop);
    if (const int failed = bench::StartWiredIde(RunUntilSettled))
        return failed;
    if (const int failed = bench::OpenBenchProject(project, RunUntilSettled))
        return failed;

    wxGetApp().Shell().Commands().Run(CommandId::ID_EDIT_FIND);
    CDiaTViewFind* dialog = FindDialogOf(*wxGetApp().MainFrame());
    if (!dialog || !RunUntilSettled([dialog] { return dialog->IsShown(); }))
        return 3;
    dynamic_cast<wxComboBox&>(*dialog->FindWindow(kFindTextId)).SetValue("hit");
    dynamic_cast<wxComboBox&>(*dialog->FindWindow(kReplaceTextId)).SetValue("sum");
    dynamic_cast<wxChoice&>(*dialog->FindWindow(kFindScopeId)).SetSelection(2);

    if (!inSteps)
        wxGetApp().MainFrame()->GetNotebook()->SetArtProvider(new wxAuiGenericTabArt);
    AnswerWatch watch;
    const auto start = Clock::now();
    if (inSteps)
        dialog->Press(kReplaceAllId);
    else
        ReplaceInOneGo(project.sources, files);
    if (!RunUntilSettled([files] { return ReplacedDocuments() == files; }))
        return 2;
    const double seconds = SecondsSince(start);
    std::printf("%10.3f s %21.3f s", seconds, watch.LongestSeconds());
    std::fflush(stdout);

    const auto closing = Clock::now();
    bench::EndWiredIde(RunUntilSettled);
    std::printf(" %8.3f s", SecondsSince(closing));
    std::fflush(stdout);
    return 0;
}

// Runs one case in a child process of this program and returns its line of
// figures, or the reason there is none.
std::string RunChild(int files, int lines, const char* way)
{
    return bench::RunCaseInChild({std::to_string(files), std::to_string(lines), way}, kLimitSeconds, "not done");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        if (!bench::StartToolkitOnDisplay(argc, argv))
            return 1;
        const int result = RunCase(std::atoi(argv[1]), std::atoi(argv[2]), std::strcmp(argv[3], "steps") == 0);
        wxEntryCleanup();
        return result;
    }
    std::printf("replace of every \"hit\" by \"sum\" over the current project, one hit per file\n");
    std::printf("%6s %6s  %-47s  %-47s\n", "", "", "before: in one go", "now: in steps, tab sizes kept");
    std::printf("%6s %6s  %12s %23s %10s  %12s %23s %10s\n", "files", "lines", "all done", "longest without answer",
                "close", "all done", "longest without answer", "close");
    for (const int lines : {10, 1000}) {
        for (const int files : {20, 200, 1000}) {
            const std::string before = RunChild(files, lines, "before");
            const std::string now = RunChild(files, lines, "steps");
            std::printf("%6d %6d  %-47s  %-47s\n", files, lines, before.c_str(), now.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
