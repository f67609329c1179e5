/*
 * Provides a cross-process, auto-reset event built on a POSIX named semaphore. Create makes a
 * fresh, unsignalled semaphore and owns its name, which it unlinks on destruction. Open attaches
 * to an existing one without owning it. Set raises the count only when it is at zero. Wait takes
 * the signal, with or without a timeout.
 */
#include "platform/ipc/NamedEvent.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>

namespace platform {

NamedEvent::NamedEvent(std::string name, sem_t* semaphore, bool owner)
    : m_name(std::move(name)), m_semaphore(semaphore), m_owner(owner)
{
}

std::unique_ptr<NamedEvent> NamedEvent::Create(const std::string& name)
{
    // O_EXCL means a leftover semaphore with this name, for example from a crashed process, is
    // unlinked and created again at zero instead of reused with an old count.
    sem_t* semaphore = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (semaphore == SEM_FAILED && errno == EEXIST) {
        ::sem_unlink(name.c_str());
        semaphore = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    }
    if (semaphore == SEM_FAILED)
        return nullptr;
    return std::unique_ptr<NamedEvent>(new NamedEvent(name, semaphore, true));
}

std::unique_ptr<NamedEvent> NamedEvent::Open(const std::string& name)
{
    // Open never creates: a name nobody has created yields nullptr.
    sem_t* semaphore = ::sem_open(name.c_str(), 0);
    if (semaphore == SEM_FAILED)
        return nullptr;
    return std::unique_ptr<NamedEvent>(new NamedEvent(name, semaphore, false));
}

NamedEvent::~NamedEvent()
{
    ::sem_close(m_semaphore);
    // Only the creator removes the name; openers just close their handle.
    if (m_owner)
        ::sem_unlink(m_name.c_str());
}

void NamedEvent::Set()
{
    // An event is signalled or not: never count a second Set.
    int value = 0;
    // If reading the count fails, the post still happens.
    if (::sem_getvalue(m_semaphore, &value) == 0 && value > 0)
        return;
    ::sem_post(m_semaphore);
}

bool NamedEvent::Wait(std::optional<std::chrono::milliseconds> timeout)
{
    if (!timeout) {
        // Interrupted waits are retried; any other error returns false.
        while (::sem_wait(m_semaphore) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    // sem_timedwait takes an absolute CLOCK_REALTIME deadline, so the timeout is added to the
    // current time.
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    const auto total = std::chrono::nanoseconds(*timeout).count() + deadline.tv_nsec;
    deadline.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    // With a 1500 ms timeout and tv_nsec 700000000, total is 2200000000, which adds 2 seconds and
    // leaves tv_nsec 200000000.
    deadline.tv_nsec = static_cast<long>(total % 1'000'000'000);
    // A timeout ends with ETIMEDOUT and returns false; success takes the signal, leaving the event
    // unsignalled.
    while (::sem_timedwait(m_semaphore, &deadline) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace platform
