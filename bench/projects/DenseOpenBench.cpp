// Opening a project with eight dense sources just under the largest size a
// project's file may have (16,773,120 bytes, about 420,000 functions each,
// written as "功能 f…()" / "结束"), against the same project without them
// (200 sources of 20 functions).
//
// Headless, the project tree is filled as the IDE fills it on
// ProjectOpened, with the symbol tables of code assistance, in two ways:
// - all at once: every file read and outlined on the window's thread, its
//   outline kept whole (the way before the outline worker and its budget);
// - worker: the files read and outlined on the outline worker, its chunks
//   taken on this thread (standing for the window's) as they come, within
//   the project's outline budget.
// For each, in a child process of its own: the seconds until the window's
// thread is free again (the window shows the project and answers), the
// longest single turn the window's thread spent on the outline after
// that, the seconds until every file is outlined, and the peak resident
// memory (ru_maxrss).
//
// In the IDE (needs a display: run the program under
// tests/shell/gui/run-under-xvfb.sh), the real program with every feature
// wired in is started with the project on its command line, in a child
// process per project: the seconds until the main window is shown and a
// call posted to it runs a command through its id, the longest the
// window's thread was then busy in one go (the largest gap between the
// ticks of a 10 ms timer) until every file is outlined, the seconds until
// then, and the child's peak resident memory.
//
// Goal: the window of the dense project within 2x of the plain project's,
// and its peak memory within the plain project's plus one dense file's
// outline on the worker: the bound stated is 300 MB over the plain
// project's (a dense file's text and outline take about 200 MB while the
// worker reads it), and it does not grow with the number of dense files.
// "rows" counts the rows of the output pane: one per file left out of the
// outline. The files are generated in a temporary folder and removed at
// the end.
//
//   bench_open_dense                 headless, both ways, and in the IDE
//   bench_open_dense --worker-only   without the "all at once" runs

#include "projects/tree/ProjectTree.h"

#include "../support/BenchChild.h"
#include "BenchSymbols.h"
#include "DenseOpenIde.h"
#include "BenchTreeHost.h"

#include "support/text/PathHelpers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned kChildLimitSeconds = 600;
// The peak memory the dense project may take over the plain one's: one
// dense file's text and outline on the worker, with room to spare.
constexpr int kPeakBoundMegabytes = 300;

// The window's thread: work the worker posts waits here.
class UiQueue {
public:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_work.push_back(std::move(work));
        }
        m_posted.notify_all();
    }
    // Runs posted work until done() holds; the longest single piece.
    double RunUntil(const std::function<bool()>& done)
    {
        double longest = 0;
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_posted.wait(hold, [this] { return !m_work.empty(); });
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            const auto start = Clock::now();
            work();
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return longest;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_work;
};

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A project of 200 sources of 20 functions, and, when dense, eight dense
// sources of 16,773,120 bytes.
fs::path MakeProject(const fs::path& folder, bool dense)
{
    Write(folder / "Pj.lmvproj",
          "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<Project>\n<ProjInfo>\n<EnterFile>Pj.t</EnterFile>\n"
          "<Language>1</Language>\n<Version>1.12</Version>\n<ExeIco/>\n<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n");
    Write(folder / "Pj/Pj.t", "var started = 0\n");
    for (int file = 0; file < 200; ++file) {
        std::string text = "var counter" + std::to_string(file) + " = 0\n";
        for (int function = 0; function < 20; ++function)
            text += "\nfunction f" + std::to_string(file) + "_" + std::to_string(function) + "(a, b = 2)\n    return a + b\nend\n";
        Write(folder / "Pj" / ("file" + std::to_string(file) + ".t"), text);
    }
    if (dense) {
        constexpr std::size_t kDenseSize = 16'773'120;
        std::string text;
        text.reserve(kDenseSize);
        for (int i = 0;; ++i) {
            const std::string function = "功能 f" + std::to_string(i) + "()\n结束\n";
            if (text.size() + function.size() > kDenseSize)
                break;
            text += function;
        }
        text.append(kDenseSize - text.size(), '\n');
        for (int file = 1; file <= 8; ++file)
            Write(folder / "Pj" / ("dense" + std::to_string(file) + ".t"), text);
    }
    return folder;
}

struct Figures {
    double windowSeconds = 0;   // until the window's thread was free
    double longestTurn = 0;     // the longest turn it then spent on outlines
    double outlinedSeconds = 0; // until every file was outlined
    long peakKilobytes = 0;
    std::size_t rows = 0;
};

// The child: fills the tree for the project once and prints its figures.
int FillOnce(const char* folder, bool worker)
{
    ProjectState state;
    state.ProjectDir = FromFileSystemPath(fs::path(folder));
    state.ProjectName = u"Pj";
    state.SourceDir = FromFileSystemPath(fs::path(folder) / "Pj");
    state.EntryFileName = u"Pj.t";
    state.EntryFilePath = FromFileSystemPath(fs::path(folder) / "Pj/Pj.t");
    state.ProjectType = kModuleProject;
    state.IsOpen = true;
    BenchSymbols symbols;
    BenchTreeHost host;
    UiQueue ui;
    ProjectTree tree([&] { return state; }, symbols, host);
    if (worker)
        tree.SetOutlineInBackground([&ui](std::function<void()> work) { ui.Post(std::move(work)); });
    else
        tree.SetOutlineBudget(std::numeric_limits<std::size_t>::max());
    Figures figures;
    const auto start = Clock::now();
    tree.FillProjectTree();
    figures.windowSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.longestTurn = ui.RunUntil([&] { return !tree.Outlining(); });
    figures.outlinedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("figures %.4f %.4f %.4f %zu\n", figures.windowSeconds, figures.longestTurn, figures.outlinedSeconds, host.rows);
    return 0;
}

// Runs the child of that kind ("child-worker", "child-at-once",
// "child-ide") on the project and takes its figures and peak memory.
Figures Measure(const fs::path& folder, const char* kind)
{
    const bench::ChildRun run =
        bench::RunSelfInChild({"bench_open_dense", kind, folder.string()}, std::chrono::seconds(kChildLimitSeconds));
    Figures figures;
    // The IDE may print rows of its own before the figures.
    const std::size_t line = run.output.rfind("figures ");
    if (!run.Succeeded() || line == std::string::npos ||
        std::sscanf(run.output.c_str() + line, "figures %lf %lf %lf %zu", &figures.windowSeconds, &figures.longestTurn,
                    &figures.outlinedSeconds, &figures.rows) != 4) {
        std::printf("  %s on %s ended with status %d\n", kind, folder.c_str(), run.status);
        figures.windowSeconds = -1;
    }
    figures.peakKilobytes = run.usage.ru_maxrss;
    return figures;
}

void Print(const char* name, const Figures& f)
{
    std::printf("  %-34s %10.3f %10.3f %10.3f %10.1f %6zu\n", name, f.windowSeconds, f.longestTurn, f.outlinedSeconds,
                f.peakKilobytes / 1024.0, f.rows);
}

// The goal: the dense project's window within 2x of the plain one's, its
// peak memory within the stated bound over the plain one's.
void PrintGoal(const char* way, const Figures& plain, const Figures& dense)
{
    std::printf("  %s: window dense/plain %.2f (goal: within 2x), peak %.0f MB over the plain project's"
                " (bound: %d MB)\n",
                way, dense.windowSeconds / plain.windowSeconds, (dense.peakKilobytes - plain.peakKilobytes) / 1024.0,
                kPeakBoundMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "child-ide") == 0)
        return OpenInIdeOnce(argc, argv, argv[2]);
    if (argc == 3 && std::strncmp(argv[1], "child-", 6) == 0)
        return FillOnce(argv[2], std::strcmp(argv[1], "child-worker") == 0);
    const fs::path root = fs::temp_directory_path() / ("lumivaret-dense-bench-" + std::to_string(::getpid()));
    const fs::path plain = MakeProject(root / "plain", false);
    const fs::path dense = MakeProject(root / "dense", true);
    const bool skipOld = argc > 1 && std::strcmp(argv[1], "--worker-only") == 0;

    std::printf("opening a project of 200 sources, and with eight dense sources of 16,773,120 bytes\n");
    std::printf("headless: the project tree filled, this thread standing for the window's\n");
    std::printf("  %-34s %10s %10s %10s %10s %6s\n", "", "window s", "turn s", "outlined s", "peak MB", "rows");
    const Figures plainWorker = Measure(plain, "child-worker");
    const Figures denseWorker = Measure(dense, "child-worker");
    Print("plain, worker", plainWorker);
    Print("eight dense, worker", denseWorker);
    if (!skipOld) {
        Print("plain, all at once", Measure(plain, "child-at-once"));
        Print("eight dense, all at once", Measure(dense, "child-at-once"));
    }
    PrintGoal("worker", plainWorker, denseWorker);
    std::fflush(stdout);

    std::printf("in the IDE: started with the project on its command line\n");
    std::printf("  %-34s %10s %10s %10s %10s %6s\n", "", "window s", "busy s", "outlined s", "peak MB", "rows");
    const Figures plainIde = Measure(plain, "child-ide");
    if (plainIde.windowSeconds > 0) {
        const Figures denseIde = Measure(dense, "child-ide");
        Print("plain, IDE", plainIde);
        Print("eight dense, IDE", denseIde);
        if (denseIde.windowSeconds > 0)
            PrintGoal("IDE", plainIde, denseIde);
    } else {
        std::printf("  the IDE did not start: run the program under tests/shell/gui/run-under-xvfb.sh\n");
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
