// Opening a project through the projects feature, as the IDE does it
// (ProjectsFeature::LoadProject: the project file, its folders, the entry
// file handed to the editor, and the project tree filled on the opened
// event, reading every source and module for its outline), headless. Two
// copies of a generated project of 200 sources: as it is, and with four
// sparse files of 4 GB (three sources and a module)
// that take no room on the disk. Each open runs in a child process of its
// own, so that its peak memory (ru_maxrss) is its own; the best of five
// runs is printed side by side with the rows of the refused files (goal:
// within 2x of the project without them, in time and in peak memory).

#include "projects/feature/ProjectWindows.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/tree/ProjectSymbols.h"

#include "../support/BenchChild.h"
#include "BenchSymbols.h"

#include "shell/FakeShell.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SilentPrompts final : public IProjectPrompts {
public:
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
    bool AskYesNo(std::u16string_view) override { return false; }
    std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest&) override { return std::nullopt; }
    std::vector<std::u16string> ChooseFilesToOpen(const OpenFileRequest&) override { return {}; }
    std::optional<std::u16string> ChooseFolder(std::u16string_view, std::u16string_view) override { return std::nullopt; }
    std::vector<std::u16string> messages;
};

class NoWindows final : public IProjectWindows {
public:
    IProjectPrompts& Prompts() override { return prompts; }
    bool ShowNewProjectDialog(NewProjectWizard&) override { return false; }
    bool ShowNewFileDialog(NewSourceFile&) override { return false; }
    SilentPrompts prompts;
};

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void MakeSparse(const fs::path& path, unsigned long long size)
{
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        std::perror("sparse file");
        std::exit(1);
    }
    ::close(fd);
}

// A project "Pj" of 200 sources of 20 functions each in folder.
fs::path MakeProject(const fs::path& folder)
{
    Write(folder / "Pj.lmvproj",
          "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n<ProjInfo>\r\n"
          "<EnterFile>Pj.t</EnterFile>\r\n<Language>0</Language>\r\n<ProjType>LMV</ProjType>\r\n"
          "<BuildPath></BuildPath>\r\n</ProjInfo>\r\n</Project>\r\n");
    Write(folder / "Pj/Pj.t", "var started = 0\n");
    for (int file = 0; file < 200; ++file) {
        std::string text = "var counter" + std::to_string(file) + " = 0\n";
        for (int function = 0; function < 20; ++function)
            text += "\nfunction f" + std::to_string(file) + "_" + std::to_string(function) +
                    "(a, b = 2)\n    return a + b\nend\n";
        Write(folder / "Pj" / (file < 100 ? "" : "sub") / ("file" + std::to_string(file) + ".t"), text);
    }
    Write(folder / "Pj/资源/readme.txt", "resource\n");
    return folder / "Pj.lmvproj";
}

// The child: opens the project once and prints "seconds rows".
int OpenOnce(const char* projectFile, bool printRows)
{
    auto windows = std::make_unique<NoWindows>();
    NoWindows* shown = windows.get();
    ProjectsFeature feature(std::move(windows));
    BenchSymbols symbols;
    shelltest::FakeShell shell;
    const fs::path program = fs::path(projectFile).parent_path().parent_path() / "program";
    fs::create_directories(program);
    shell.globals.strAppDir = FromFileSystemPath(program);
    shell.globals.strSettingsFile = FromFileSystemPath(program / "MainSettings.ini");
    feature.SetCodeAssistance(&symbols, EditorLinks{});
    feature.Register(shell);
    const auto start = std::chrono::steady_clock::now();
    const bool opened = feature.LoadProject(FromFileSystemPath(fs::path(projectFile)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::u16string& row : printRows ? shell.outputRows : std::vector<std::u16string>{})
        std::fprintf(stderr, "    row: %s\n", support::ToUtf8(row).c_str());
    std::printf("%.4f %zu %d\n", seconds, shell.outputRows.size() + shown->prompts.messages.size(), opened ? 1 : 0);
    return opened ? 0 : 1;
}

struct Figures {
    double seconds = 1e9;
    long peakKilobytes = 0;
    std::size_t rows = 0;
};

// The best of runs opens of projectFile, each in a child of its own.
Figures Measure(const fs::path& projectFile, int runs)
{
    Figures best;
    for (int index = 0; index < runs; ++index) {
        const bench::ChildRun run = bench::RunSelfInChild(
            {"bench_project_open", index == 0 ? "child-rows" : "child", projectFile.string()});
        double seconds = 0;
        std::size_t rows = 0;
        int opened = 0;
        if (!run.Succeeded() || std::sscanf(run.output.c_str(), "%lf %zu %d", &seconds, &rows, &opened) != 3) {
            std::printf("  the open of %s failed (status %d): %s\n", projectFile.c_str(), run.status, run.output.c_str());
            std::exit(1);
        }
        if (seconds < best.seconds) {
            best.seconds = seconds;
            best.rows = rows;
        }
        best.peakKilobytes = std::max(best.peakKilobytes, run.usage.ru_maxrss);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strncmp(argv[1], "child", 5) == 0)
        return OpenOnce(argv[2], std::strcmp(argv[1], "child-rows") == 0);
    const fs::path root = fs::temp_directory_path() / ("lumivaret-open-bench-" + std::to_string(::getpid()));
    const fs::path plain = MakeProject(root / "plain");
    const fs::path withLarge = MakeProject(root / "large");
    constexpr unsigned long long kFourGigabytes = 4ULL << 30;
    MakeSparse(root / "large/Pj/big1.t", kFourGigabytes);
    MakeSparse(root / "large/Pj/big2.t", kFourGigabytes);
    MakeSparse(root / "large/Pj/big3.t", kFourGigabytes);
    MakeSparse(root / "large/Pj/big.tll", kFourGigabytes);

    constexpr int kRuns = 5;
    const Figures without = Measure(plain, kRuns);
    const Figures with = Measure(withLarge, kRuns);
    std::printf("opening a project of 200 sources (best of %d, each open in a child process)\n", kRuns);
    std::printf("  %-44s %10s %12s %6s\n", "", "seconds", "peak MB", "rows");
    std::printf("  %-44s %10.3f %12.1f %6zu\n", "as it is", without.seconds, without.peakKilobytes / 1024.0, without.rows);
    std::printf("  %-44s %10.3f %12.1f %6zu\n", "with four sparse 4 GB files", with.seconds, with.peakKilobytes / 1024.0,
                with.rows);
    std::printf("  ratio (goal: within 2x)                      %10.2f %12.2f\n", with.seconds / without.seconds,
                static_cast<double>(with.peakKilobytes) / static_cast<double>(without.peakKilobytes));
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
