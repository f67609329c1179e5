/*
 * Builds the link's three names from this process's id and creates any missing event; Close drops
 * both event objects, so a later Create makes them anew.
 */
#include "shell/ui/DebuggerLink.h"

#include <scrivcore/DebugLinkNames.h>

#include <unistd.h>

void DebuggerLink::Create()
{
    const scriv::DebugLinkNames names = scriv::DebugLinkNamesFor(scriv::IdeDebugId(::getpid()));
    m_libEventName = names.resume;
    m_winEventName = names.paused;
    m_mappingName = names.record;
    // Create may run again: an event already made is kept, and only a missing one is tried again.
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
