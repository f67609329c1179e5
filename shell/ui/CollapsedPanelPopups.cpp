#include "shell/ui/CollapsedPanelPopups.h"

#include <wx/ribbon/bar.h>
#include <wx/ribbon/panel.h>
#include <wx/toplevel.h>

#include <utility>

namespace {

bool isPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
           type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN;
}

} // namespace

CollapsedPanelPopups::CollapsedPanelPopups(wxWindow& frame) : m_frame(frame)
{
    wxEvtHandler::AddFilter(this);
    const auto closeAndGoOn = [this](wxEvent& event) {
        CloseSoon();
        event.Skip();
    };
    m_frame.Bind(wxEVT_SIZE, closeAndGoOn);
    m_frame.Bind(wxEVT_MOVE, closeAndGoOn);
    m_frame.Bind(wxEVT_ICONIZE, closeAndGoOn);
    m_frame.Bind(wxEVT_RIBBONBAR_PAGE_CHANGING, closeAndGoOn);
}

CollapsedPanelPopups::~CollapsedPanelPopups()
{
    wxEvtHandler::RemoveFilter(this);
    Close();
}

void CollapsedPanelPopups::Attach(wxRibbonPanel& panel)
{
    // Bound handlers come before the panel's own, which would open the
    // popup out of reach of the rules above. A second click soon after the
    // first comes as a double click only.
    const auto press = [this, &panel](wxMouseEvent& event) { OnPanelPress(panel, event); };
    panel.Bind(wxEVT_LEFT_DOWN, press);
    panel.Bind(wxEVT_LEFT_DCLICK, press);
}

wxRibbonPanel* CollapsedPanelPopups::OpenPanel() const
{
    // The toolkit closes the popup itself when it loses the focus.
    return m_panel && m_panel->GetExpandedPanel() ? m_panel : nullptr;
}

wxWindow* CollapsedPanelPopups::PopupWindow() const
{
    const wxRibbonPanel* panel = OpenPanel();
    return panel ? const_cast<wxRibbonPanel*>(panel)->GetExpandedPanel()->GetParent() : nullptr;
}

bool CollapsedPanelPopups::IsInPopup(const wxWindow* window) const
{
    const wxWindow* popup = PopupWindow();
    for (; popup && window; window = window->GetParent()) {
        if (window == popup)
            return true;
    }
    return false;
}

void CollapsedPanelPopups::Close()
{
    wxRibbonPanel* panel = std::exchange(m_panel, nullptr);
    if (panel && panel->GetExpandedPanel())
        panel->HideExpanded();
}

void CollapsedPanelPopups::CloseSoon()
{
    if (!OpenPanel() || m_closeQueued)
        return;
    m_closeQueued = true;
    m_frame.CallAfter([this] {
        m_closeQueued = false;
        Close();
    });
}

int CollapsedPanelPopups::FilterEvent(wxEvent& event)
{
    if (!m_panel)
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    // Another program's window came in front.
    if (type == wxEVT_ACTIVATE_APP && !static_cast<wxActivateEvent&>(event).GetActive()) {
        CloseSoon();
        return Event_Skip;
    }
    if (type == wxEVT_CHAR_HOOK && OpenPanel()) {
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_ESCAPE)
            return Event_Skip;
        CloseSoon();
        return Event_Processed;
    }
    if (!isPress(type))
        return Event_Skip;
    // A press on the collapsed button itself is the panel's: it closes
    // the popup there.
    const auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window != m_panel && !IsInPopup(window))
        CloseSoon();
    return Event_Skip;
}

void CollapsedPanelPopups::OnPanelPress(wxRibbonPanel& panel, wxMouseEvent& event)
{
    if (!panel.IsMinimised()) {
        event.Skip();
        return;
    }
    const bool wasOpen = OpenPanel() == &panel;
    Close();
    if (!wasOpen)
        Open(panel);
}

void CollapsedPanelPopups::Open(wxRibbonPanel& panel)
{
    if (!panel.ShowExpanded() || !panel.GetExpandedPanel())
        return;
    m_panel = &panel;
    wxRibbonPanel* expanded = panel.GetExpandedPanel();
    // The toolkit's own rule, closing on the loss of the focus, is left
    // out: whether the popup ever has the focus is the window manager's
    // choice, so it would close at once under one and never under another.
    expanded->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent&) {});
    // Alt+F4, or any other close request: the toolkit's popup window would
    // take the buttons with it.
    wxWindow* popup = expanded->GetParent();
    popup->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
    // Where the window manager did make it the active window, another
    // window made active (a click on a bare part of the main window, which
    // no window of the program sees) ends it as well.
    popup->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (!event.GetActive())
            CloseSoon();
        event.Skip();
    });
}
