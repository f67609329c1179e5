// DES::EncryptFile on a 64 MiB file next to `openssl enc -des-ecb` on the
// same file; prints both rates and their ratio. The two ciphers use
// different bit orders, so only the speed is compared, not the output.
// Usage: bench_des [mebibytes]

#include "../support/BenchTiming.h"

#include "support/crypto/Des.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr char kKey[] = "pkgkey01";
constexpr char kKeyHex[] = "706b676b65793031"; // the same 8 bytes for openssl

std::u16string widePath(const std::filesystem::path& path)
{
    const std::string bytes = path.string(); // the scratch folder's path is ASCII
    return std::u16string(bytes.begin(), bytes.end());
}

enum class SpawnResult { Ran, Failed, Missing };

// Runs the program found on PATH with the arguments (no shell), its output
// and errors discarded.
SpawnResult run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return SpawnResult::Missing;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return SpawnResult::Failed;
    if (!WIFEXITED(status))
        return SpawnResult::Failed;
    // posix_spawnp may report a missing program as exit status 127.
    if (WEXITSTATUS(status) == 127)
        return SpawnResult::Missing;
    return WEXITSTATUS(status) == 0 ? SpawnResult::Ran : SpawnResult::Failed;
}

// The openssl command for the file; OpenSSL 3 keeps DES in its legacy
// provider, so that form is tried when the plain one fails.
std::vector<std::string> opensslCommand(const std::filesystem::path& in, const std::filesystem::path& out,
                                        bool legacyProvider)
{
    std::vector<std::string> command = {"openssl", "enc", "-des-ecb"};
    if (legacyProvider)
        command.insert(command.end(), {"-provider", "legacy", "-provider", "default"});
    command.insert(command.end(), {"-K", kKeyHex, "-in", in.string(), "-out", out.string()});
    return command;
}

} // namespace

int main(int argc, char** argv)
{
    const double mebibytes = argc > 1 ? std::atof(argv[1]) : 64.0;
    if (!(mebibytes > 0)) {
        std::fprintf(stderr, "usage: bench_des [mebibytes]\n");
        return 2;
    }
    const int runs = 3;
    const bench::ScratchFolder scratch;
    const std::filesystem::path source = scratch.path() / "package.7z";
    const std::filesystem::path ours = scratch.path() / "package.lmv";
    const std::filesystem::path theirs = scratch.path() / "package.des";
    const auto bytes = static_cast<std::size_t>(mebibytes * 1024 * 1024);
    bench::WriteRandomFile(source, bytes, 114);
    std::printf("Enciphering a %.0f MiB file, best of %d runs (source in the page cache)\n", mebibytes, runs);

    bool ourResult = true;
    const double ourTime = bench::BestOf(runs, [&] {
        ourResult = DES::EncryptFile(widePath(source), kKey, widePath(ours)) && ourResult;
    });
    if (!ourResult) {
        std::printf("DES::EncryptFile FAILED\n");
        return 1;
    }
    bench::PrintRate("DES::EncryptFile (temp file, fsync, rename)", static_cast<double>(bytes), ourTime);

    SpawnResult probe = run(opensslCommand(source, theirs, false));
    bool legacyProvider = false;
    if (probe == SpawnResult::Failed) {
        legacyProvider = true;
        probe = run(opensslCommand(source, theirs, true));
    }
    if (probe == SpawnResult::Missing) {
        std::printf("openssl not found: comparison skipped (install the openssl package)\n");
        return 0;
    }
    if (probe == SpawnResult::Failed) {
        std::printf("openssl enc -des-ecb failed (DES unavailable in this OpenSSL?): comparison skipped\n");
        return 0;
    }
    bool theirResult = true;
    const double theirTime = bench::BestOf(runs, [&] {
        theirResult = run(opensslCommand(source, theirs, legacyProvider)) == SpawnResult::Ran && theirResult;
    });
    if (!theirResult) {
        std::printf("openssl enc -des-ecb FAILED during the timed runs\n");
        return 1;
    }
    bench::PrintRate(legacyProvider ? "openssl enc -des-ecb (legacy provider)" : "openssl enc -des-ecb",
                     static_cast<double>(bytes), theirTime);
    std::printf("Ratio DES::EncryptFile / openssl (time; above 1 is slower): %.2f\n", ourTime / theirTime);
    std::printf("Sizes: %ju / %ju bytes\n", static_cast<uintmax_t>(std::filesystem::file_size(ours)),
                static_cast<uintmax_t>(std::filesystem::file_size(theirs)));
    return 0;
}
