#pragma once

// A small flat button drawn in the ribbon's tab row: an icon, an optional
// label and, for a drop-down, an arrow. It sends its command id as a menu
// command to its frame (a drop-down asks the owner for its menu instead),
// shows its tooltip, and is drawn greyed while its command is disabled
// (asked of the owner's rule when idle). Command ids lie beyond the range
// of window ids, so the window itself has an id of its own.

#include <wx/bmpbndl.h>
#include <wx/window.h>

#include <functional>

class TabRowButton : public wxWindow {
public:
    TabRowButton(wxWindow* parent, int commandId, const wxBitmapBundle& icon, const wxString& label,
                 const wxString& tip, bool dropdown, std::function<bool(int)> enabledRule);

    int CommandId() const { return m_commandId; }
    // Called instead of sending the command when the button is a drop-down.
    void SetDropdownHandler(std::function<void(TabRowButton&)> handler) { m_dropdown = std::move(handler); }
    // Paints what lies behind the button (the tab row), in the button's
    // coordinates; without one the parent's colour fills it.
    void SetBackgroundPainter(std::function<void(wxDC&, TabRowButton&)> painter) { m_background = std::move(painter); }
    bool Enable(bool enable = true) override;
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);

    int m_commandId;
    std::function<bool(int)> m_enabledRule;
    wxBitmapBundle m_icon;
    wxString m_label;
    bool m_isDropdown;
    bool m_hover = false;
    std::function<void(TabRowButton&)> m_dropdown;
    std::function<void(wxDC&, TabRowButton&)> m_background;
};
