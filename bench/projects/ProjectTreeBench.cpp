// Filling the project tree for a project of 1,000 source files with 20
// functions each (goal: under 1 s), and refreshing every file unchanged
// (goal: no outline read again); then 20 saves of one file of 20,000
// functions, half of them renaming a function and half changing no
// member, with the memory of the process after the first save and after
// the last (goal: the same) and the nodes the tree keeps. Prints the
// figures.

#include "projects/tree/ProjectTree.h"

#include "BenchSymbols.h"
#include "BenchTreeHost.h"

#include "support/text/PathHelpers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The resident memory of this process in kB (VmRSS), 0 when unknown.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

std::string LargeSource(int functions, int renamed, int save)
{
    std::string text = "var total = 0\n// save " + std::to_string(save) + "\n";
    for (int i = 0; i < functions; ++i) {
        text += "function " + std::string(i == renamed ? "renamed" : "") + "f" + std::to_string(i) +
                "(a)\n    total = a\nend\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / ("lumivaret-tree-bench-" + std::to_string(::getpid()));
    const fs::path source = root / "big";
    fs::create_directories(source);
    constexpr int kFiles = 1000;
    constexpr int kFunctions = 20;
    for (int file = 0; file < kFiles; ++file) {
        std::ofstream out(source / ("file" + std::to_string(file) + ".t"));
        out << "var counter" << file << " = 0\n";
        for (int function = 0; function < kFunctions; ++function)
            out << "\nfunction f" << file << "_" << function << "(a, b = 2)\n    return a + b\nend\n";
    }

    ProjectState state;
    state.ProjectDir = FromFileSystemPath(root);
    state.ProjectName = u"big";
    state.SourceDir = FromFileSystemPath(source);
    state.IsOpen = true;
    BenchSymbols symbols;
    BenchTreeHost host;
    ProjectTree tree([&] { return state; }, symbols, host);

    auto start = std::chrono::steady_clock::now();
    tree.FillProjectTree();
    const double fill = Seconds(start);
    const std::size_t parsedByFill = tree.ParseCount();

    start = std::chrono::steady_clock::now();
    for (int file = 0; file < kFiles; ++file)
        tree.RefreshFileSymbols(FromFileSystemPath(source / ("file" + std::to_string(file) + ".t")));
    const double refresh = Seconds(start);

    std::printf("project tree, %d files x %d functions: %zu nodes\n", kFiles, kFunctions, tree.Model().Count());
    std::printf("  fill:                     %.3f s (goal < 1 s), %zu outlines read\n", fill, parsedByFill);
    std::printf("  refresh of every file, unchanged: %.3f s, %zu outlines read again (goal 0)\n", refresh,
                tree.ParseCount() - parsedByFill);

    // One file of 20,000 functions in a project of its own, saved 20 times.
    const fs::path largeSource = root / "large";
    fs::create_directories(largeSource);
    const fs::path largeFile = largeSource / "many.t";
    constexpr int kLargeFunctions = 20000;
    std::ofstream(largeFile) << LargeSource(kLargeFunctions, -1, 0);
    state.SourceDir = FromFileSystemPath(largeSource);
    tree.FillProjectTree();
    long afterFirst = 0;
    std::size_t storedAfterFirst = 0;
    start = std::chrono::steady_clock::now();
    for (int save = 1; save <= 20; ++save) {
        const bool rename = save % 2 == 0;
        std::ofstream(largeFile, std::ios::trunc) << LargeSource(kLargeFunctions, rename ? save : -1, save);
        tree.RefreshFileSymbols(FromFileSystemPath(largeFile));
        if (save == 1) {
            afterFirst = ResidentKilobytes();
            storedAfterFirst = tree.Model().StoredNodeCount();
        }
    }
    const double saves = Seconds(start);
    std::printf("20 saves of a file of %d functions (10 renaming one, 10 changing no member): %.3f s\n",
                kLargeFunctions, saves);
    std::printf("  memory after the first save: %.1f MB, after the last: %.1f MB (goal: the same)\n",
                afterFirst / 1024.0, ResidentKilobytes() / 1024.0);
    std::printf("  tree nodes kept after the first save: %zu, after the last: %zu (live: %zu)\n", storedAfterFirst,
                tree.Model().StoredNodeCount(), tree.Model().Count());

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
