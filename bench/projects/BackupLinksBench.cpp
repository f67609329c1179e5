// A backup of a project that holds one 20 MB file under 101 names (the
// file and 100 hard links, as an archive of a few KB unpacks it): what the
// manual and the automatic backup write to the disk and how long they
// take, side by side with a copy that writes every name anew (the copies
// before they kept a file's names as names of one copy). Bytes written are
// the blocks of the backup folder, each file counted once.
//
// Usage: bench_backup_links [megabytes] [links]

#include "projects/backup/ProjectBackup.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"

#include "../support/BenchTiming.h"
#include "support/SparseFileFixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using supporttest::BytesOnDisk;

namespace {

// A failure is remembered once any row is marked, and progress is ignored so that only the backup
// work is timed.
class QuietManualReport final : public IManualBackupReport {
public:
    void AddRow(std::u16string_view, bool mark) override { failed = failed || mark; }
    void ShowProgress(int32_t) override {}
    void HideProgress() override {}
    bool failed = false;
};

class QuietAutoReport final : public IAutoBackupReport {
public:
    // A switch-off counts as a failure, just like a marked row.
    void SwitchedOff(std::u16string_view) override { failed = true; }
    void AddRow(std::u16string_view, bool mark) override { failed = failed || mark; }
    bool failed = false;
};

std::u16string u16(const fs::path& path)
{
    return FromFileSystemPath(path);
}

// Every name of every file copied anew, as the copies did before.
void copyEveryNameAnew(const fs::path& from, const fs::path& to)
{
    // The iterator yields a folder before its contents, so the folder exists before its files are
    // copied into it.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = entry.path().lexically_relative(from);
        if (entry.is_directory()) {
            fs::create_directories(to / relative);
            continue;
        }
        const support::FolderHandle source = support::FolderHandle::Open(entry.path().parent_path());
        const support::FolderHandle target = support::FolderHandle::Open((to / relative).parent_path());
        // Copying by name turns each hard link into its own full copy, so about (links + 1) ×
        // megabytes are written.
        if (!support::CopyFileAt(source, entry.path().filename().string(), target))
            std::fprintf(stderr, "copy of %s failed\n", relative.c_str());
    }
}

void makeProject(const fs::path& project, std::uint64_t megabytes, int links)
{
    const fs::path resources = project / "Demo" / "资源";
    fs::create_directories(resources / "linked");
    {
        FILE* file = std::fopen((project / "Demo.lmvproj").c_str(), "w");
        std::fputs("<?xml version=\"1.0\"?><Project/>", file);
        std::fclose(file);
    }
    // One 1 MiB block is written `megabytes` times, so the default of 20 makes a 20 MiB file.
    const std::vector<char> block(1 << 20, 'x');
    FILE* big = std::fopen((resources / "big.bin").c_str(), "w");
    for (std::uint64_t i = 0; i < megabytes; ++i)
        std::fwrite(block.data(), 1, block.size(), big);
    std::fclose(big);
    // Links are numbered 1 to `links`; with big.bin itself, that gives links + 1 names for one
    // file.
    for (int i = 1; i <= links; ++i)
        fs::create_hard_link(resources / "big.bin", resources / "linked" / ("big" + std::to_string(i) + ".bin"));
    ::sync();
}

void printRow(const char* what, std::uint64_t bytes, double seconds)
{
    std::printf("  %-40s %10.1f MB  %8.3f s\n", what, static_cast<double>(bytes) / (1 << 20), seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20;
    const int links = argc > 2 ? std::atoi(argv[2]) : 100;
    // mkdtemp fills in the X's of `pattern` in place, and root is taken from the result.
    char pattern[] = "/tmp/bench-backup-links-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const fs::path root = pattern;
    const fs::path project = root / "work" / "Demo";
    const fs::path manualRoot = root / "bak" / "Lumivaret";
    const fs::path autoRoot = root / "autobak" / "Lumivaret";
    fs::create_directories(manualRoot);
    fs::create_directories(autoRoot);
    makeProject(project, megabytes, links);
    std::printf("A project of one %llu MB file under %d names (%.1f MB on disk)\n",
                static_cast<unsigned long long>(megabytes), links + 1,
                static_cast<double>(BytesOnDisk(project)) / (1 << 20));
    std::printf("  %-40s %13s  %10s\n", "", "written", "time");

    const BackupProject demo{u16(project), u"Demo"};
    int run = 0;
    QuietManualReport manualReport;
    const double manualSeconds = bench::BestOf(3, [&] {
        // The run counter gives each repeat its own folder, with names ending 0, 1 and 2.
        const std::u16string name = u"Demo_bak_2025121301000" + u16(fs::path(std::to_string(run++)));
        MakeManualBackup(demo, u16(manualRoot), name, std::nullopt, manualReport);
        ::sync();
    });
    // The size is read from the first run's folder, the one whose name ends 0.
    printRow("manual backup (a file's names kept)", BytesOnDisk(manualRoot / "Demo_bak_20251213010000"), manualSeconds);

    // The flag is never cleared, so the automatic backup is never told to stop.
    std::atomic<bool> autoRun{true};
    QuietAutoReport autoReport;
    run = 0;
    const double autoSeconds = bench::BestOf(3, [&] {
        // Stamps end 0, 1 and 2, one per repeat. The row below reads the folder whose name ends
        // with the third stamp.
        const std::u16string stamp = u"2025121302000" + u16(fs::path(std::to_string(run++)));
        RunAutoBackup(demo, u16(autoRoot), [&] { return stamp; }, autoRun, autoReport);
        ::sync();
    });
    printRow("automatic backup (a file's names kept)", BytesOnDisk(autoRoot / "Demo_autobak_20251213020002"),
             autoSeconds);

    run = 0;
    const double oldSeconds = bench::BestOf(3, [&] {
        const fs::path to = root / ("anew" + std::to_string(run++));
        copyEveryNameAnew(project, to);
        ::sync();
    });
    // The old-way size is read from the first run's folder, anew0.
    printRow("every name copied anew (the old way)", BytesOnDisk(root / "anew0"), oldSeconds);
    if (manualReport.failed || autoReport.failed)
        std::printf("  a backup failed\n");
    fs::remove_all(root);
    // The exit code is 1 if either backup's report recorded a failure, even though every row was
    // still printed.
    return manualReport.failed || autoReport.failed ? 1 : 0;
}
