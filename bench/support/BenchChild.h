#pragma once

// One case of a benchmark run in a child process of its own: its figures
// read from what it prints, its peak memory its own, and a case that takes
// too long stopped without stopping the others.

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

struct ChildRun {
    std::string output;   // what the child printed on its standard output
    int status = 0;       // as waitpid reports it
    bool stopped = false; // still running at the time limit, and killed
    rusage usage{};       // the child's resources; its peak memory in ru_maxrss

    bool Succeeded() const { return !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs this program again with `arguments` (the first is the child's
// argv[0]) and waits for it; a child still running after `limit` is killed.
inline ChildRun RunSelfInChild(const std::vector<std::string>& arguments,
                               std::optional<std::chrono::seconds> limit = std::nullopt)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    ChildRun run;
    using Clock = std::chrono::steady_clock;
    const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    for (;;) {
        int waitMilliseconds = -1;
        if (limit) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                run.stopped = true;
                break;
            }
            waitMilliseconds = static_cast<int>(left);
        }
        pollfd watched{pipeEnds[0], POLLIN, 0};
        if (poll(&watched, 1, waitMilliseconds) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (run.stopped)
        kill(child, SIGKILL); // a busy event loop does not take a termination request
    wait4(child, &run.status, 0, &run.usage);
    return run;
}

} // namespace bench
