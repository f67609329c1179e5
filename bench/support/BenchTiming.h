#pragma once

// Timing and input helpers shared by the benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace bench {

// Best wall-clock time of several runs, in seconds: the least disturbed run
// is the fairest figure for both sides of a comparison.
template <typename Run>
double BestOf(int runs, Run run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

inline void PrintRate(const char* label, double bytes, double seconds)
{
    std::printf("  %-44s %9.3f s  %9.1f MB/s\n", label, seconds, bytes / seconds / 1e6);
}

// A file of pseudo-random bytes; the seed keeps the input the same from run
// to run.
inline void WriteRandomFile(const std::filesystem::path& path, std::size_t bytes, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<uint64_t> block(1 << 17); // 1 MiB
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8) {
        for (uint64_t& word : block)
            word = random();
        const std::size_t chunk = std::min(bytes - written, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(chunk));
    }
}

// A temporary folder for the benchmark's input, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumivaret-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace bench
