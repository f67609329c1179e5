/*
 * Resolves a point to a display index once, at construction, and reads that display's geometry
 * afresh on each GetMonitorRect call.
 */
#include "support/wx/Monitor.h"

#include "support/draw/NearestMonitor.h"

#include <wx/display.h>

CMonitor::CMonitor(const wxPoint& point)
{
    const int found = wxDisplay::GetFromPoint(point);
    if (found != wxNOT_FOUND) {
        m_display = found;
        return;
    }
    // For a point off every display, each display's rectangle goes to NearestMonitor as left, top,
    // right and bottom edges.
    std::vector<DrawRect> monitors;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        monitors.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    m_display = NearestMonitor(monitors, {point.x, point.y});
}

wxRect CMonitor::GetMonitorRect() const
{
    // Checked on each call: the index is -1 when no display was found, and the display count can
    // fall after construction.
    if (m_display < 0 || static_cast<unsigned>(m_display) >= wxDisplay::GetCount())
        return wxRect();
    return wxDisplay(static_cast<unsigned>(m_display)).GetGeometry();
}
