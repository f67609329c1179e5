// Compiles and packages a generated application project of 100,000 lines in
// 200 files with 5 MB of resources, and prints the seconds spent in the
// compile, in the two archive steps (7zz) and in the rest of the package
// build, which is the encipherment and the file copies.
// Usage: bench_project_build

#include "../support/BenchTiming.h"

#include "projects/build/ProjectBuilder.h"

#include "packer/archive/ArchiveCommand.h"
#include "support/text/PathHelpers.h"

#include <scrivcore/GlobalRunTime.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// A build output that shows nothing: each row added replaces last, so it holds only the latest
// row's text, while clears, progress and messages are dropped.
class QuietOutput final : public IBuildOutput {
public:
    void ClearOutput() override {}
    void AddRow(std::u16string_view text, bool) override { last.assign(text); }
    void Progress(int32_t) override {}
    void ShowMessage(std::u16string_view) override {}
    std::u16string last;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 200 files of 500 lines: 125 small functions each.
void writeSources(const fs::path& source)
{
    fs::create_directories(source);
    // 200 files of 125 four-line functions give the 100,000 lines the heading prints; main.t adds
    // two more.
    for (int file = 0; file < 200; ++file) {
        std::ofstream out(source / ("part" + std::to_string(file) + ".t"));
        for (int function = 0; function < 125; ++function) {
            out << "function f" << file << "_" << function << "(a)\n"
                << "    var x = a + " << function << "\n"
                << "    return x * 2\n"
                << "end\n";
        }
    }
    // The entry file, with an empty _initial function, is the one state.EntryFilePath names below.
    std::ofstream entry(source / "main.t");
    entry << "function _initial()\nend\n";
}

// 5 MB of resources: half text-like, half random (as images are).
void writeResources(const fs::path& resources)
{
    fs::create_directories(resources / "web");
    // A fixed seed makes the random image bytes the same on every run, so runs compress alike and
    // can be compared.
    std::mt19937 random(7);
    for (int i = 0; i < 10; ++i) {
        std::ofstream out(resources / ("image" + std::to_string(i) + ".png"), std::ios::binary);
        // 65,536 four-byte values make each image 256 KiB, so the ten images take 2.5 MiB.
        for (int n = 0; n < 256 * 1024 / 4; ++n) {
            const uint32_t value = random();
            out.write(reinterpret_cast<const char*>(&value), 4);
        }
    }
    for (int i = 0; i < 10; ++i) {
        std::ofstream out(resources / "web" / ("page" + std::to_string(i) + ".html"));
        for (int n = 0; n < 256 * 1024 / 32; ++n)
            out << "<p>line " << n << " of page</p>\n";
    }
}

} // namespace

int main()
{
    const bench::ScratchFolder scratch;
    const fs::path project = scratch.path() / "Bench";
    writeSources(project / "Bench");
    writeResources(project / "Bench" / "资源");

    ProjectState state;
    state.ProjectDir = FromFileSystemPath(project);
    state.ProjectName = u"Bench";
    state.SourceDir = FromFileSystemPath(project / "Bench");
    state.EntryFilePath = FromFileSystemPath(project / "Bench" / "main.t");
    state.BuildDir = FromFileSystemPath(project / "生成");
    state.CompileDir = FromFileSystemPath(project / "编译");
    state.OutputDir = state.BuildDir;
    state.IsOpen = true;

    double archiveSeconds = 0;
    BuildTools tools = EngineBuildTools();
    // Each archive update is timed and its time added to archiveSeconds, and its result is passed
    // back unchanged, so a failed 7z run still fails the build.
    tools.updateArchive = [&](std::u16string_view archive, const std::vector<std::u16string>& items) {
        const auto start = std::chrono::steady_clock::now();
        const bool done = Compress7z(BuildArchiveCommand(u"u", archive, items));
        archiveSeconds += secondsSince(start);
        return done;
    };
    QuietOutput output;
    ProjectBuilder builder(state, output, tools);

    auto start = std::chrono::steady_clock::now();
    const bool compiled = builder.DoCompile();
    const double compileSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    // The package build runs only when the compile succeeded; otherwise packageSeconds measures
    // next to nothing.
    const bool packaged = compiled && builder.PackageApp();
    const double packageSeconds = secondsSince(start);

    std::printf("Package build of 100,000 lines in 200 files and 5 MB of resources\n");
    std::printf("  compile                     %8.3f s\n", compileSeconds);
    std::printf("  archive (7zz, two runs)     %8.3f s\n", archiveSeconds);
    // The package time less the time inside 7z is what the package build spent on everything else.
    std::printf("  encipherment and copies     %8.3f s\n", packageSeconds - archiveSeconds);
    std::printf("  total                       %8.3f s  (goal: under 2 s)\n", compileSeconds + packageSeconds);
    // The timings are printed even when the build failed, so a failed run still shows how far it
    // got before exiting with 1.
    if (!packaged) {
        std::fprintf(stderr, "the build failed\n");
        return 1;
    }
    return 0;
}
