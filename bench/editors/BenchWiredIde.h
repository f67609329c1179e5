#pragma once

// The IDE with every feature wired in, as the program runs, for the
// benchmarks that measure it with a project open: a program folder of the
// benchmark's own with the sample catalogue and the pinyin table, a project
// beside it, the IDE started and ended, and each case run in a child
// process of its own with a time limit.

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"

#include "shell/core/AppState.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"

#include "../support/BenchChild.h"
#include "BenchIde.h"

#include <wx/docview.h>
#include <wx/evtloop.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs the event loop until a condition holds and then until it has gone
// idle once; false when the condition did not come true in time. Each
// benchmark has its own way of running the loop.
using SettleFunction = std::function<bool(const std::function<bool()>&)>;

// Runs the event loop until the condition holds and then until it has
// gone idle once; false when the condition did not come true within
// `limitSeconds`.
inline bool RunUntilSettledWithin(int limitSeconds, const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(limitSeconds);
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

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string Utf16LeFile(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// An entry file of `count` functions (three lines each) or of `count`
// global declarations (one line each).
inline std::string EntryText(bool functions, int count)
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

// The project a case opens: its project file, and the folder its sources
// go in.
struct BenchProject {
    std::filesystem::path file;
    std::filesystem::path sources;
};

// Makes `folder`/program the program folder (the sample catalogue and the
// pinyin table in it, the start page off) and `folder`/`name` a project
// whose entry file is `entryFile`; the sources are the caller's to write.
inline BenchProject SetUpProgramAndProject(const std::filesystem::path& folder, const std::string& name,
                                           const std::string& entryFile)
{
    const std::filesystem::path program = folder / "program";
    const std::filesystem::path project = folder / name;
    const BenchProject made{project / (name + ".lmvproj"), project / name};
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(made.sources);
    std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, program / "pinyin.txt");
    WriteFile(made.file, "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<Project>\n<ProjInfo>\n"
                         "<EnterFile>" + entryFile + "</EnterFile>\n<Language>1</Language>\n<Version>1.12</Version>\n"
                         "<ExeIco/>\n<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n");

    UseProgramFolder(program);
    g_App.strSettingsFile = support::FromUtf8((program / "MainSettings.ini").string());
    WriteFile(program / "MainSettings.ini", Utf16LeFile(u"[StartPage]\r\nShow=False\r\n"));
    return made;
}

// Starts the IDE with no project open and waits for its window; 0, 1 when
// it did not start, 2 when its window was not shown in time.
inline int StartWiredIde(const SettleFunction& settle)
{
    Ide().SetCommandLineText(u"");
    if (!Ide().OnInit())
        return 1;
    if (!settle([] { return Ide().MainFrame() && Ide().MainFrame()->IsShownOnScreen(); }))
        return 2;
    return 0;
}

// Opens the project and waits for its entry file's editor; 0, 1 when it
// did not open, 2 when the editor was not shown in time.
inline int OpenBenchProject(const BenchProject& project, const SettleFunction& settle)
{
    if (!Ide().OpenProjectByPath(support::FromUtf8(project.file.string())))
        return 1;
    if (!settle([] { return ActiveScriptView() && ActiveScriptView()->Editor()->IsShownOnScreen(); }))
        return 2;
    return 0;
}

// Leaves without saving what the case changed and ends the IDE.
inline void EndWiredIde(const SettleFunction& settle)
{
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        document->Modify(false);
    Ide().MainFrame()->Close(true);
    settle([] { return true; });
    Ide().OnExit();
}

// Runs this program again with `arguments` (one case) and returns what it
// printed, without its line ends at the end, or the reason there is none:
// a child still busy after `limitSeconds` is stopped and reported as
// "<notFinished> after <limit> s (stopped)".
inline std::string RunCaseInChild(const std::vector<std::string>& arguments, int limitSeconds,
                                  const std::string& notFinished)
{
    std::vector<std::string> command{"/proc/self/exe"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildRun run = RunSelfInChild(command, std::chrono::seconds(limitSeconds));
    if (run.stopped)
        return notFinished + " after " + std::to_string(limitSeconds) + " s (stopped)";
    if (!run.Succeeded() || run.output.empty())
        return "failed (status " + std::to_string(run.status) + ")";
    while (!run.output.empty() && run.output.back() == '\n')
        run.output.pop_back();
    return run.output;
}

} // namespace bench
