// The search of a project's files on disk that "查找全部" and "全部替换" over
// "当前项目" run: a file of one 15 MB line holding "hit" every 16 KB (959
// hits), and the same bytes in lines of 1 KB, 64 KB and 1 MB. Each case
// runs in a child process of its own under a 3 GB address-space limit, as
// a user's limit may be: the seconds the search takes, the hits and the
// bytes their rows keep, and the child's peak memory; a search that runs
// out of memory says so and after how long. Built on an older tree the
// same program gives the figures of that tree's search.
//
//   bench_project_search                 every case
//   bench_project_search <line bytes>    one case, figures only

#include "editors/find/ProjectSearch.h"

#include "support/text/PathHelpers.h"

#include "../support/BenchChild.h"
#include "../support/BenchTiming.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr std::size_t kFileBytes = std::size_t{15} << 20;
constexpr std::size_t kEvery = std::size_t{16} << 10;
constexpr rlim_t kAddressSpace = rlim_t{3} << 30;
constexpr int kLimitSeconds = 300;

// kFileBytes of "x" with "hit" every kEvery bytes, a line end every
// `lineBytes` bytes.
std::string FileText(std::size_t lineBytes)
{
    std::string text(kFileBytes, 'x');
    for (std::size_t at = lineBytes; at <= text.size(); at += lineBytes)
        text[at - 1] = '\n';
    for (std::size_t at = kEvery; at + 3 <= text.size(); at += kEvery)
        text.replace(at, 3, "hit");
    return text;
}

int RunCase(std::size_t lineBytes)
{
    bench::ScratchFolder folder;
    const std::filesystem::path source = folder.path() / "src";
    std::filesystem::create_directories(source);
    const std::filesystem::path file = source / "long.t";
    {
        const std::string text = FileText(lineBytes);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0)
            return 3;
    }
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    try {
        const std::vector<FindResult> hits = SearchProjectFiles(0, {file.string()}, "hit", FromFileSystemPath(folder.path()));
        std::size_t kept = 0;
        for (const FindResult& hit : hits)
            kept += hit.lineText.size();
        std::printf("%9.3f s %6zu hits %12zu bytes kept", seconds(), hits.size(), kept);
    } catch (const std::bad_alloc&) {
        std::printf("out of memory after %.3f s", seconds());
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return RunCase(static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)));
    std::printf("search of one 15 MB file for \"hit\" (every 16 KB), under a 3 GB address-space limit\n");
    std::printf("%12s  %-52s %12s\n", "line bytes", "search", "peak memory");
    for (const std::size_t lineBytes : {kFileBytes + 1, std::size_t{1} << 20, std::size_t{64} << 10, std::size_t{1} << 10}) {
        const bench::ChildRun run =
            bench::RunSelfInChild({argv[0], std::to_string(lineBytes)}, std::chrono::seconds(kLimitSeconds));
        const std::string figures = run.stopped ? "over the time limit" : run.Succeeded() ? run.output : "failed";
        std::printf("%12zu  %-52s %9.1f MB\n", lineBytes > kFileBytes ? kFileBytes : lineBytes, figures.c_str(),
                    static_cast<double>(run.usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
