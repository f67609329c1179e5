#include "shell/ui/DebuggerLink.h"

#include <unistd.h>

void DebuggerLink::Create()
{
    const std::string pid = std::to_string(::getpid());
    m_libEventName = "/LibEdebuger" + pid;
    m_winEventName = "/WinEdebuger" + pid;
    m_mappingName = "/FMapdebuger" + pid;
    if (!m_libEvent)
        m_libEvent = platform::NamedEvent::Create(m_libEventName);
    if (!m_winEvent)
        m_winEvent = platform::NamedEvent::Create(m_winEventName);
}

void DebuggerLink::Close()
{
    m_libEvent.reset();
    m_winEvent.reset();
}
