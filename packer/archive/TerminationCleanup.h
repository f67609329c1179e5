#pragma once

// What must not outlive the packaging tool when it is told to end
// (SIGTERM, SIGINT, SIGHUP): the 7-Zip child it runs and the temporary
// archive files it writes. Once Install has run, such a signal kills every
// registered child, removes every registered file and then ends the
// process as the signal would have. The registrations are scoped objects;
// the handler does only what a signal handler may (kill, unlink).
//
// A child that outlives its parent in any other way (SIGKILL) is ended by
// the kernel: RunSevenZip asks for that in the child (PR_SET_PDEATHSIG).

#include <string>
#include <sys/types.h>

namespace TerminationCleanup {

// Installs the handlers; once per process is enough, more does no harm.
void Install();

// Registers a running child for as long as the object lives.
class Child {
public:
    explicit Child(pid_t pid);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    int m_slot;
};

// Registers a temporary file for as long as the object lives.
class File {
public:
    explicit File(const std::string& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

private:
    int m_slot;
};

} // namespace TerminationCleanup
