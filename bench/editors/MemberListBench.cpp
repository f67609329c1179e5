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
#include "editors/scriptview/ScriptMessages.h"

#include "shell/api/CommandIds.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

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

constexpr int kLimitSeconds = 60;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An entry file of `count` functions (three lines each) or of `count`
// global declarations (one line each).
std::string EntryText(bool functions, int count)
{
    std::string text;
    if (functions) {
        for (int i = 0; i < count; ++i)
            text += "function f" + std::to_string(i) + "(a, b)\n    return a + b\nend\n";
    } else {
        for (int i = 0; i < count; ++i)
            text += "var g" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    return text;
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

bool Saved(CLumivaretView& view)
{
    return !view.GetDocument()->IsModified();
}

// Opens the project and saves its entry file twice; prints one line of
// figures.
int RunCase(bool functions, int count)
{
    bench::ScratchFolder folder;
    const std::filesystem::path program = folder.path() / "program";
    const std::filesystem::path project = folder.path() / "大项目";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(project / "大项目");
    std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, program / "api.json");
    std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, program / "pinyin.txt");
    WriteFile(project / "大项目.lmvproj",
              "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<Project>\n<ProjInfo>\n"
              "<EnterFile>main.t</EnterFile>\n<Language>1</Language>\n<Version>1.12</Version>\n<ExeIco/>\n"
              "<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n");
    const std::string text = EntryText(functions, count);
    WriteFile(project / "大项目" / "main.t", text);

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
    const std::string projectFile = (project / "大项目.lmvproj").string();
    wxGetApp().SetCommandLineText(u"");
    if (!wxGetApp().OnInit())
        return 1;
    if (!RunUntilSettled([] { return wxGetApp().MainFrame() && wxGetApp().MainFrame()->IsShownOnScreen(); }))
        return 2;
    auto start = Clock::now();
    if (!wxGetApp().OpenProjectByPath(support::FromUtf8(projectFile)))
        return 1;
    if (!RunUntilSettled([] { return ActiveScriptView() && ActiveScriptView()->Editor()->IsShownOnScreen(); }))
        return 2;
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
    view.GetDocument()->Modify(false);
    wxGetApp().MainFrame()->Close(true);
    RunUntilSettled([] { return true; });
    wxGetApp().OnExit();
    return 0;
}

// Runs one case in a child process of this program and returns its line of
// figures, or the reason there is none.
std::string RunChild(const char* self, const char* kind, int count)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const std::string countText = std::to_string(count);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(self, self, kind, countText.c_str(), static_cast<char*>(nullptr));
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
        return "not open after " + std::to_string(kLimitSeconds) + " s (stopped)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return "failed (status " + std::to_string(status) + ")";
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "no display: run under tests/shell/gui/run-under-xvfb.sh\n");
            return 1;
        }
        const int result = RunCase(std::strcmp(argv[1], "functions") == 0, std::atoi(argv[2]));
        wxEntryCleanup();
        return result;
    }
    std::printf("entry file                       open      save       save, one member renamed\n");
    for (const char* kind : {"functions", "declarations"}) {
        for (const int count : {100, 2000, 20000}) {
            std::printf("%6d %-14s %s\n", count, kind, RunChild("/proc/self/exe", kind, count).c_str());
            std::fflush(stdout);
        }
    }
    // Any shape of a 100,000-line file (goal: open under 1 s).
    std::printf("%6d %-14s %s\n", 33334, "functions", RunChild("/proc/self/exe", "functions", 33334).c_str());
    std::printf("%6d %-14s %s\n", 100000, "declarations", RunChild("/proc/self/exe", "declarations", 100000).c_str());
    return 0;
}
