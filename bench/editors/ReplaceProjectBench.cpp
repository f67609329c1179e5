// "全部替换" over "当前项目" in the IDE with every feature wired in (run it
// under tests/shell/gui/run-under-xvfb.sh): a project of 20 to 1,000 ".t"
// files of 10 or 1,000 lines, one "hit" in each, replaced by "sum". For each
// case: the seconds from the start until every file is open in a tab with
// its match replaced and the event loop has gone idle, and the longest the
// window went without answering (the largest gap between the ticks of a
// 10 ms timer) meanwhile; done two ways:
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
#include "editors/scriptview/ScriptMessages.h"

#include "shell/api/CommandIds.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

constexpr int kLimitSeconds = 300;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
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

// Runs the event loop until the condition holds and then until it has
// gone idle once; false when the condition did not come true in time.
bool RunUntilSettled(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(kLimitSeconds);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        while (loop->Pending())
            loop->Dispatch();
        loop->ProcessIdle();
    }
    while (loop->Pending())
        loop->Dispatch();
    while (loop->ProcessIdle()) {
        while (loop->Pending())
            loop->Dispatch();
    }
    return true;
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
    const std::filesystem::path program = folder.path() / "program";
    const std::filesystem::path project = folder.path() / "替换";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(project / "替换");
    std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, program / "api.json");
    std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, program / "pinyin.txt");
    WriteFile(project / "替换.lmvproj",
              "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<Project>\n<ProjInfo>\n"
              "<EnterFile>" + FileName(0) + "</EnterFile>\n<Language>1</Language>\n<Version>1.12</Version>\n<ExeIco/>\n"
              "<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n");
    for (int index = 0; index < files; ++index)
        WriteFile(project / "替换" / FileName(index), SourceText(index, lines));

    const std::string programText = program.string();
    SetAppDir(support::FromUtf8(programText));
    ClearAppPaths();
    ResetSettingsToDefaults();
    g_App.strSettingsFile = support::FromUtf8((program / "MainSettings.ini").string());
    WriteFile(program / "MainSettings.ini", Utf16LeFile(u"[StartPage]\r\nShow=False\r\n"));
    setenv("XDG_DATA_HOME", programText.c_str(), 1);
    setenv("XDG_CONFIG_HOME", programText.c_str(), 1);
    SetScriptMessageSink([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });

    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop(&loop);
    wxGetApp().SetCommandLineText(u"");
    if (!wxGetApp().OnInit())
        return 1;
    if (!RunUntilSettled([] { return wxGetApp().MainFrame() && wxGetApp().MainFrame()->IsShownOnScreen(); }))
        return 2;
    const std::string projectFile = (project / "替换.lmvproj").string();
    if (!wxGetApp().OpenProjectByPath(support::FromUtf8(projectFile)))
        return 1;
    if (!RunUntilSettled([] { return ActiveScriptView() && ActiveScriptView()->Editor()->IsShownOnScreen(); }))
        return 2;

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
        ReplaceInOneGo(project / "替换", files);
    if (!RunUntilSettled([files] { return ReplacedDocuments() == files; }))
        return 2;
    const double seconds = SecondsSince(start);
    std::printf("%10.3f s %21.3f s", seconds, watch.LongestSeconds());
    std::fflush(stdout);

    // Leaves without saving the replaced files.
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        document->Modify(false);
    wxGetApp().MainFrame()->Close(true);
    RunUntilSettled([] { return true; });
    wxGetApp().OnExit();
    return 0;
}

// Runs one case in a child process of this program and returns its line of
// figures, or the reason there is none.
std::string RunChild(const char* self, int files, int lines, const char* way)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const std::string filesText = std::to_string(files);
    const std::string linesText = std::to_string(lines);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(self, self, filesText.c_str(), linesText.c_str(), way, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    const auto deadline = Clock::now() + std::chrono::seconds(kLimitSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched{pipeEnds[0], POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left)) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (timedOut)
        kill(child, SIGKILL); // a busy event loop does not take a termination request
    int status = 0;
    waitpid(child, &status, 0);
    if (timedOut)
        return "not done after " + std::to_string(kLimitSeconds) + " s (stopped)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return "failed (status " + std::to_string(status) + ")";
    return output;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "no display: run under tests/shell/gui/run-under-xvfb.sh\n");
            return 1;
        }
        const int result = RunCase(std::atoi(argv[1]), std::atoi(argv[2]), std::strcmp(argv[3], "steps") == 0);
        wxEntryCleanup();
        return result;
    }
    std::printf("replace of every \"hit\" by \"sum\" over the current project, one hit per file\n");
    std::printf("%6s %6s  %-36s  %-36s\n", "", "", "before: in one go", "now: in steps, tab sizes kept");
    std::printf("%6s %6s  %12s %23s  %12s %23s\n", "files", "lines", "all done", "longest without answer",
                "all done", "longest without answer");
    for (const int lines : {10, 1000}) {
        for (const int files : {20, 200, 1000}) {
            const std::string before = RunChild("/proc/self/exe", files, lines, "before");
            const std::string now = RunChild("/proc/self/exe", files, lines, "steps");
            std::printf("%6d %6d  %-36s  %-36s\n", files, lines, before.c_str(), now.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
