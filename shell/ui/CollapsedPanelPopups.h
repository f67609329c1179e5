#pragma once

// The popups of the ribbon's collapsed panels. A panel left without room
// collapses to one button; a click on it shows the panel's buttons in a
// window of their own (the toolkit's), which by itself closes only when it
// loses the keyboard focus, and a window manager need not ever give it the
// focus: it then stayed on screen. Here such a popup closes as a menu does:
// on a press anywhere outside it, on Esc, on a close request (Alt+F4), once
// one of its buttons has been chosen (its command runs after the popup has
// gone), when the ribbon turns to another page and when the main window
// moves, is resized or minimised, or another program comes in front. Its
// buttons always go back to their panel, never away with the popup's
// window.

#include <wx/eventfilter.h>

class wxMouseEvent;
class wxRibbonPanel;
class wxWindow;

class CollapsedPanelPopups final : public wxEventFilter {
public:
    // The popups of the ribbon in this main window.
    explicit CollapsedPanelPopups(wxWindow& frame);
    // Closes an open popup: the buttons go back to their panel.
    ~CollapsedPanelPopups() override;
    CollapsedPanelPopups(const CollapsedPanelPopups&) = delete;
    CollapsedPanelPopups& operator=(const CollapsedPanelPopups&) = delete;

    // Takes over the clicks on the panel's collapsed button: one opens the
    // popup, the next closes it.
    void Attach(wxRibbonPanel& panel);
    // The panel whose popup is open; nullptr when none is.
    wxRibbonPanel* OpenPanel() const;
    // The open popup's window; nullptr when none is open.
    wxWindow* PopupWindow() const;
    // True when the window is inside the open popup.
    bool IsInPopup(const wxWindow* window) const;
    // Closes the open popup now. Never from an event of a window inside
    // the popup (the popup's panel is destroyed at once): CloseSoon.
    void Close();
    // Closes it once the event being handled is done.
    void CloseSoon();

    // Esc and presses outside the popup, seen before any window gets them.
    int FilterEvent(wxEvent& event) override;

private:
    void OnPanelPress(wxRibbonPanel& panel, wxMouseEvent& event);
    void Open(wxRibbonPanel& panel);

    wxWindow& m_frame;
    wxRibbonPanel* m_panel = nullptr;
    bool m_closeQueued = false;
};
