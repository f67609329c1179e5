#pragma once

// The IDE's side of the debugger link: two auto-reset events named after
// the IDE's process id, "/LibEdebuger<pid>" (the IDE lets the paused
// script go on) and "/WinEdebuger<pid>" (the script-runner host reports a
// pause), and the name of the shared memory the host creates. Nothing
// drives the link yet; the events exist for the host to open.

#include "platform/ipc/NamedEvent.h"

#include <memory>
#include <string>

class DebuggerLink {
public:
    // Creates both events for this process; an event that cannot be
    // created stays missing, without a message.
    void Create();
    void Close();

    const std::string& LibEventName() const { return m_libEventName; }
    const std::string& WinEventName() const { return m_winEventName; }
    const std::string& MappingName() const { return m_mappingName; }
    platform::NamedEvent* LibEvent() const { return m_libEvent.get(); }
    platform::NamedEvent* WinEvent() const { return m_winEvent.get(); }

    // The state the debug commands test; nothing sets it yet.
    bool paused = false;
    bool debugEnabled = false;
    bool debuggeeRunning = false;

private:
    std::string m_libEventName;
    std::string m_winEventName;
    std::string m_mappingName;
    std::unique_ptr<platform::NamedEvent> m_libEvent;
    std::unique_ptr<platform::NamedEvent> m_winEvent;
};
