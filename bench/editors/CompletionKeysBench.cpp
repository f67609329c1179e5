// What a typed key costs in a large file, in the IDE with every feature
// wired in (run it under tests/shell/gui/run-under-xvfb.sh): the project's
// entry file holds 100, 20,000 or 100,000 global declarations "g<n>" or
// 33,334 functions "f<n>", and keys are typed through the display on a new
// line at the end of the file and on one in its middle:
// - "g" ("f"): a completion list built from nothing for every name of the
//   file and shown (the first 1,000 of them in the list's order);
// - Escape, then "1": the list closed, the next key builds one anew ("g1",
//   "g10"...);
// - "2": the next key with that list open (in the 100-declaration file
//   "g12" is all there is left to offer, so the list closes);
// - and the last key of a name that 11 names begin with ("g1" in the file
//   of 100 declarations, "g1234" in the others), its other characters
//   written without typing: what a list of the usual length costs.
// Each figure runs from the key sent until it has arrived, the list is
// shown where one is due and the event loop has gone idle; it is the
// median of five tries. Each file runs in a process of its own with a time
// limit; the 100-declaration file is the peer the others are compared to.
//
//   bench_completion_keys                    every case
//   bench_completion_keys declarations 2000  one case, figures only

#include "lumivaret/LumivaretProgram.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMessages.h"

#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

constexpr int kLimitSeconds = 240;
constexpr int kTries = 5;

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

// Handles what the display and the program have queued: the display's
// events, then deferred calls and posted events.
void DispatchQueued(wxEventLoopBase& loop)
{
    while (loop.Pending())
        loop.Dispatch();
    wxTheApp->ProcessPendingEvents();
}

// Runs the event loop until the condition holds and then until it has
// gone idle once; false when the condition did not come true in time.
bool RunUntilSettled(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(kLimitSeconds);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (;;) {
        DispatchQueued(*loop);
        if (condition())
            break;
        if (Clock::now() > deadline)
            return false;
        loop->ProcessIdle();
    }
    while (loop->ProcessIdle() || wxTheApp->HasPendingEvents() || loop->Pending())
        DispatchQueued(*loop);
    return true;
}

// Counts the keys that reach the program (modifier keys aside).
class ArrivedKeys final : public wxEventFilter {
public:
    ArrivedKeys() { wxEvtHandler::AddFilter(this); }
    ~ArrivedKeys() override { wxEvtHandler::RemoveFilter(this); }
    ArrivedKeys(const ArrivedKeys&) = delete;
    ArrivedKeys& operator=(const ArrivedKeys&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CHAR_HOOK) {
            const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (code != WXK_SHIFT && code != WXK_CONTROL && code != WXK_ALT && code != WXK_RAW_CONTROL)
                ++count;
        }
        return Event_Skip;
    }
    int count = 0;
};

// Sends one key through the display and runs the program until it has
// arrived, `done` holds and the event loop has gone idle; the seconds that
// took, or -1 when it did not happen within the limit.
double TimedKey(int key, const std::function<bool()>& done)
{
    ArrivedKeys arrived;
    wxUIActionSimulator keys;
    const auto start = Clock::now();
    keys.Char(key);
    if (!RunUntilSettled([&] { return arrived.count >= 1 && done(); }))
        return -1;
    return SecondsSince(start);
}

double Median(std::vector<double> values)
{
    if (std::any_of(values.begin(), values.end(), [](double value) { return value < 0; }))
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct KeyFigures {
    double fresh = 0;  // the first letter: a list built and shown
    double afresh = 0; // Escape, then "1": a list built anew and shown
    double open = 0;   // "2" with that list open
    double few = 0;    // the last key of a name that begins 11 names
};

// Types the keys on a new line below `line` kTries times, removing them
// again each time. `letter` begins every name of the file, and `few`
// (letter and digits) 11 of them.
bool MeasureAt(CLumivaretView& view, int line, char letter, const std::string& few, KeyFigures& figures)
{
    CScintillaWnd& editor = *view.Editor();
    editor.InsertText(editor.GetLineEndPosition(line), "\n");
    const int at = editor.GetLineEndPosition(line + 1);
    const auto listShown = [&editor] { return editor.AutoCompActive(); };
    std::vector<double> fresh, afresh, open, short11;
    for (int i = 0; i < kTries; ++i) {
        editor.GotoPos(at);
        editor.EnsureCaretVisible();
        if (!RunUntilSettled([] { return true; }))
            return false;
        fresh.push_back(TimedKey(letter, listShown));
        if (TimedKey(WXK_ESCAPE, [&editor] { return !editor.AutoCompActive(); }) < 0)
            return false;
        afresh.push_back(TimedKey('1', listShown));
        open.push_back(TimedKey('2', [] { return true; }));
        if (editor.GetLineBytes(line + 1) != std::string(1, letter) + "12") {
            std::fprintf(stderr, "typed line is \"%s\"\n", editor.GetLineBytes(line + 1).c_str());
            return false;
        }
        editor.AutoCompCancel();
        editor.DeleteRange(at, 3);
        if (!RunUntilSettled([] { return true; }))
            return false;

        // All but the last character of the name written, none typed.
        editor.AddText(wxString::FromUTF8(few.substr(0, few.size() - 1)));
        if (!RunUntilSettled([] { return true; }))
            return false;
        short11.push_back(TimedKey(few.back(), listShown));
        if (view.CompletionEntries().size() != 11) {
            std::fprintf(stderr, "%zu entries for %s\n", view.CompletionEntries().size(), few.c_str());
            return false;
        }
        editor.AutoCompCancel();
        editor.DeleteRange(at, static_cast<int>(few.size()));
    }
    editor.DeleteRange(editor.GetLineEndPosition(line), 1);
    figures.fresh = Median(fresh);
    figures.afresh = Median(afresh);
    figures.open = Median(open);
    figures.few = Median(short11);
    return figures.fresh >= 0 && figures.afresh >= 0 && figures.open >= 0 && figures.few >= 0;
}

// Opens the project and types at the end and in the middle of its entry
// file; prints one line of figures in milliseconds.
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
    WriteFile(project / "大项目" / "main.t", EntryText(functions, count));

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
    if (!wxGetApp().OpenProjectByPath(support::FromUtf8(projectFile)))
        return 1;
    if (!RunUntilSettled([] { return ActiveScriptView() && ActiveScriptView()->Editor()->IsShownOnScreen(); }))
        return 2;
    CLumivaretView& view = *ActiveScriptView();
    CScintillaWnd& editor = *view.Editor();
    wxGetApp().MainFrame()->Raise();
    view.FocusEditor();
    if (!RunUntilSettled([&editor] {
            auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&editor));
            return wxWindow::FindFocus() == &editor && topLevel && topLevel->IsActive();
        }))
        return 3;

    const int lines = editor.GetLineCount() - 1;
    KeyFigures atEnd, inMiddle;
    const char letter = functions ? 'f' : 'g';
    // "g1" in a file of 100 names, "g1234" in one of 20,000 or more.
    const std::string few = letter + std::string("1234").substr(0, std::to_string(count - 1).size() - 1);
    if (!MeasureAt(view, lines - 1, letter, few, atEnd) || !MeasureAt(view, lines / 2, letter, few, inMiddle))
        return 4;
    std::printf("%8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", atEnd.few * 1e3, inMiddle.few * 1e3,
                atEnd.fresh * 1e3, atEnd.afresh * 1e3, atEnd.open * 1e3, inMiddle.fresh * 1e3, inMiddle.afresh * 1e3,
                inMiddle.open * 1e3);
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
        return "not done after " + std::to_string(kLimitSeconds) + " s (stopped)";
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
    std::printf("milliseconds from a key to the list shown (median of %d); goal: under 50 ms, within 3x the peer\n"
                "                        -11 entries-  --- all names, at the end ---  -- all names, in the middle --\n"
                "entry file                 end   middle      g/f    Esc,1        2      g/f    Esc,1        2"
                "   vs peer: 11 entries, g/f\n",
                kTries);
    struct Case {
        const char* kind;
        int count;
    };
    std::vector<double> peer;
    for (const Case& run : {Case{"declarations", 100}, Case{"declarations", 20000}, Case{"declarations", 100000},
                            Case{"functions", 33334}}) {
        const std::string figures = RunChild("/proc/self/exe", run.kind, run.count);
        std::vector<double> values;
        std::istringstream in(figures);
        for (double value = 0; in >> value;)
            values.push_back(value);
        if (peer.empty())
            peer = values;
        std::string ratios;
        if (values.size() == 8 && peer.size() == 8) {
            char text[64];
            std::snprintf(text, sizeof text, "   %4.1fx %4.1fx  %5.1fx", values[0] / peer[0], values[1] / peer[1],
                          values[2] / peer[2]);
            ratios = text;
        }
        std::printf("%6d %-14s %s%s\n", run.count, run.kind, figures.c_str(), ratios.c_str());
        std::fflush(stdout);
    }
    return 0;
}
