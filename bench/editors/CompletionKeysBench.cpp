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

#include "shell/ui/MainFrame.h"

#include "../support/BenchTiming.h"
#include "BenchWiredIde.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

wxDECLARE_APP(LumivaretProgram);
wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

constexpr int kLimitSeconds = 240;
constexpr int kTries = 5;

using bench::Clock;
using bench::SecondsSince;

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
    const bench::BenchProject project = bench::SetUpProgramAndProject(folder.path(), "大项目", "main.t");
    bench::WriteFile(project.sources / "main.t", bench::EntryText(functions, count));

    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop(&loop);
    if (const int failed = bench::StartWiredIde(RunUntilSettled))
        return failed;
    if (const int failed = bench::OpenBenchProject(project, RunUntilSettled))
        return failed;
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
    bench::EndWiredIde(RunUntilSettled);
    return 0;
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
        const std::string figures = bench::RunCaseInChild({run.kind, std::to_string(run.count)}, kLimitSeconds, "not done");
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
