// MD5 of a 256 MiB file with CMD5Checksum next to coreutils' md5sum; prints
// both rates and their ratio and checks that the digests agree.
// Usage: bench_support_md5 [mebibytes]

#include "BenchTiming.h"

#include "support/crypto/MD5Checksum.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process environment, handed unchanged to posix_spawnp so md5sum runs with the same variables
// as this program.
extern char** environ;

namespace {

// Runs md5sum on the file (an argument vector, no shell) and returns the
// digest it prints, in upper case; empty on failure.
std::string runMd5sum(const std::filesystem::path& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = "md5sum";
    std::string argument = path.string();
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp looks md5sum up on PATH; the dup2 action sends its standard output into the
    // pipe, and the child closes its copy of the read end.
    const int spawned = posix_spawnp(&child, "md5sum", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading, so read sees end of file once md5sum exits,
    // or at once if the spawn failed.
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    // All output is read before waitpid, so md5sum never blocks on a full pipe while the parent
    // waits for it.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.size() < 32)
        return {};
    // md5sum prints the 32 hex digits first and the file name after them; only the digits are
    // kept, raised to upper case, the form main compares against.
    std::string digest = output.substr(0, 32);
    for (char& c : digest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

} // namespace

int main(int argc, char** argv)
{
    const double mebibytes = argc > 1 ? std::atof(argv[1]) : 256.0;
    const int runs = 3;
    const bench::ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / "large.bin";
    // The size is in mebibytes, so the default 256 gives 268435456 bytes; the fixed seed 1321
    // makes the same file on every run.
    const auto bytes = static_cast<std::size_t>(mebibytes * 1024 * 1024);
    bench::WriteRandomFile(path, bytes, 1321);
    std::printf("MD5 of a %.0f MiB file, best of %d runs (file in the page cache)\n", mebibytes, runs);

    const std::u16string filePath = FromFileSystemPath(path);
    std::u16string ours;
    CMD5Checksum::GetMD5(filePath); // warm the page cache
    const double ourTime = bench::BestOf(runs, [&] { ours = CMD5Checksum::GetMD5(filePath); });
    std::string theirs;
    const double theirTime = bench::BestOf(runs, [&] { theirs = runMd5sum(path); });

    bench::PrintRate("CMD5Checksum::GetMD5", static_cast<double>(bytes), ourTime);
    bench::PrintRate("md5sum (process start included)", static_cast<double>(bytes), theirTime);
    // The ratio of the best times: for example, 0.90 s against 0.60 s prints 1.50.
    std::printf("Ratio CMD5Checksum / md5sum (time; above 1 is slower): %.2f\n", ourTime / theirTime);
    std::printf("Digests: %s / %s\n", support::ToUtf8(ours).c_str(), theirs.empty() ? "(md5sum failed)" : theirs.c_str());
    // Exit status 1 when md5sum failed or the two digests differ.
    if (theirs.empty())
        return 1;
    if (support::ToUtf8(ours) != theirs) {
        std::printf("DIGESTS DIFFER\n");
        return 1;
    }
    return 0;
}
