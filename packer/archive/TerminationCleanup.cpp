/*
 * Signal cleanup that kills registered 7-Zip children and unlinks registered temporary files when
 * SIGTERM, SIGINT or SIGHUP arrives. Child and File claim fixed slots under a mutex and free them
 * when destroyed. The handler reads the slots without locking, then restores the default action
 * and re-raises, so the process still ends by that signal.
 */
#include "packer/archive/TerminationCleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace TerminationCleanup {
namespace {

// Registrations beyond these slots get no slot and are simply not cleaned up.
constexpr int kSlots = 8;
// A path needs room for its terminating zero, so 4096 bytes or more is never registered.
constexpr std::size_t kPathBytes = 4096;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Slots the handler reads without a lock: a slot's content is written
// before it is marked used and it is marked free before it is reused.
std::array<std::atomic<pid_t>, kSlots> g_children{};
struct FileSlot {
    std::atomic<bool> used{false};
    char path[kPathBytes];
};
std::array<FileSlot, kSlots> g_files;
std::mutex g_registering;

// Children are killed before the files are unlinked.
void onTermination(int number)
{
    for (std::atomic<pid_t>& child : g_children) {
        if (const pid_t pid = child.load(); pid > 0)
            ::kill(pid, SIGKILL);
    }
    for (FileSlot& file : g_files) {
        if (file.used.load())
            ::unlink(file.path);
    }
    // The default action is restored and the signal re-raised, so the process ends with the status
    // the signal itself gives.
    std::signal(number, SIG_DFL);
    ::raise(number);
}

} // namespace

void Install()
{
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked while the handler runs, so it never runs nested inside itself.
    for (const int number : kSignals)
        sigaddset(&action.sa_mask, number);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

Child::Child(pid_t pid) : m_slot(-1)
{
    const std::lock_guard lock(g_registering);
    for (int i = 0; i < kSlots; ++i) {
        // When all eight slots hold a pid, m_slot stays -1 and the destructor frees nothing.
        if (g_children[i].load() == 0) {
            g_children[i].store(pid);
            m_slot = i;
            return;
        }
    }
}

Child::~Child()
{
    if (m_slot >= 0)
        g_children[m_slot].store(0);
}

File::File(const std::string& path) : m_slot(-1)
{
    if (path.size() >= kPathBytes)
        return;
    const std::lock_guard lock(g_registering);
    for (int i = 0; i < kSlots; ++i) {
        if (!g_files[i].used.load()) {
            // The path and its zero are copied before used is set, so the handler never unlinks a
            // half-written name.
            std::memcpy(g_files[i].path, path.c_str(), path.size() + 1);
            g_files[i].used.store(true);
            m_slot = i;
            return;
        }
    }
}

File::~File()
{
    if (m_slot >= 0)
        g_files[m_slot].used.store(false);
}

} // namespace TerminationCleanup
