#pragma once

// An auto-reset event that another process can open by name, built on a
// POSIX named semaphore ("/name"). Set leaves it signalled once however
// often it is called; a successful Wait takes the signal.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <semaphore.h>

namespace platform {

class NamedEvent {
public:
    // Creates the event not signalled. A stale semaphore of the same name
    // (left by a process that died) is replaced. nullptr on failure.
    static std::unique_ptr<NamedEvent> Create(const std::string& name);
    // Opens an event that another process created; nullptr when absent.
    static std::unique_ptr<NamedEvent> Open(const std::string& name);

    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    const std::string& Name() const { return m_name; }
    void Set();
    // Waits for the signal; nullopt timeout waits without limit. False on
    // time-out.
    bool Wait(std::optional<std::chrono::milliseconds> timeout);

private:
    NamedEvent(std::string name, sem_t* semaphore, bool owner);

    std::string m_name;
    sem_t* m_semaphore;
    bool m_owner; // the creator removes the name again
};

} // namespace platform
