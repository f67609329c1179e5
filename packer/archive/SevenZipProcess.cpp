#include "packer/archive/SevenZipProcess.h"

#include "packer/archive/TerminationCleanup.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t kKeptErrorBytes = 8192;
// How often a running child's cancel flag is looked at.
constexpr int kCancelLookMilliseconds = 100;

// The caller's environment with the locale forced to C.UTF-8.
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0)
            variables.emplace_back(*entry);
    }
    variables.emplace_back("LC_ALL=C.UTF-8");
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The file to execute: the program itself when it names a path, else the
// first executable of that name on the PATH; empty when there is none.
// Looked up before the fork, where the child may only make system calls.
std::string executablePath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* variable = std::getenv("PATH");
    const std::string folders = variable && *variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

// In the child between fork and exec: system calls only. The child asks to
// be killed when the thread that forked it ends, and gives up when that
// already happened; a failed exec sends its errno through the report pipe.
[[noreturn]] void becomeSevenZip(pid_t parent, int input, int errorOutput, int report, const char* path,
                                 char* const* argv, char* const* envp)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(input, STDOUT_FILENO);
    ::dup2(errorOutput, STDERR_FILENO);
    ::execve(path, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// Reads the child's error stream to its end, killing the child when the
// cancel flag is set; true when it was killed for that.
bool collectErrors(int descriptor, pid_t child, const std::atomic<bool>* cancel, std::string& text)
{
    bool cancelled = false;
    char buffer[4096];
    for (;;) {
        if (cancel && !cancelled && cancel->load()) {
            ::kill(child, SIGKILL);
            cancelled = true;
        }
        pollfd waiting{descriptor, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, cancel ? kCancelLookMilliseconds : -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Keep reading past the limit so the child never blocks on a full pipe.
        const std::size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, text.size());
        text.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    }
    return cancelled;
}

int waitForExit(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

SevenZipRun RunSevenZip(const std::string& program, const std::vector<std::string>& arguments,
                        const std::atomic<bool>* cancel)
{
    SevenZipRun run;
    const std::string path = executablePath(program);
    Descriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    Descriptor errorRead, errorWrite, reportRead, reportWrite;
    if (path.empty() || nothing.get() < 0 || !makePipe(errorRead, errorWrite) || !makePipe(reportRead, reportWrite))
        return run;

    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = childEnvironment();
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
        becomeSevenZip(parent, nothing.get(), errorWrite.get(), reportWrite.get(), path.c_str(), argv.data(),
                       envp.data());
    if (child < 0)
        return run;
    const TerminationCleanup::Child registered(child);
    errorWrite.reset();
    reportWrite.reset();
    int execError = 0;
    ssize_t reported = 0;
    do
        reported = ::read(reportRead.get(), &execError, sizeof execError);
    while (reported < 0 && errno == EINTR);
    if (reported > 0) {
        waitForExit(child);
        return run;
    }
    run.started = true;
    run.cancelled = collectErrors(errorRead.get(), child, cancel, run.errorText);
    run.exitCode = waitForExit(child);
    return run;
}
