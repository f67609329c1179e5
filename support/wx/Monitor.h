#pragma once

// CMonitor: the display nearest to a screen point (the one holding it, or
// the closest one for a point off every screen), whose rectangle the
// tooltip uses to keep itself on screen. Without any display the rectangle
// is empty.

#include <wx/gdicmn.h>

class CMonitor {
public:
    explicit CMonitor(const wxPoint& point);
    virtual ~CMonitor() = default;

    wxRect GetMonitorRect() const;
    int DisplayIndex() const { return m_display; }

private:
    int m_display = -1;
};
