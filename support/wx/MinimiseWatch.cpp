/*
 * Installs itself as a global wx event filter for its lifetime and calls back on each minimise of
 * the watched window, letting every event go on to its handlers.
 */
#include "support/wx/MinimiseWatch.h"

MinimiseWatch::MinimiseWatch(wxWindow* topLevel, std::function<void()> minimised)
    : m_topLevel(topLevel), m_minimised(std::move(minimised))
{
    wxEvtHandler::AddFilter(this);
}

MinimiseWatch::~MinimiseWatch()
{
    wxEvtHandler::RemoveFilter(this);
}

int MinimiseWatch::FilterEvent(wxEvent& event)
{
    // The weak reference turns null once the window is destroyed, so no dangling pointer is
    // compared.
    if (event.GetEventType() == wxEVT_ICONIZE && m_topLevel && event.GetEventObject() == m_topLevel.get()
        && static_cast<wxIconizeEvent&>(event).IsIconized())
        m_minimised();
    return Event_Skip;
}
