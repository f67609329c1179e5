#pragma once

// Keeps the keyboard focus where it is across a piece of work that shows a
// pane: bringing a tab of the docked panes to the front gives the keys to
// that tab, and a pane shown for what a command reports (a build's rows)
// must not take them from the document the user types in.

#include <wx/weakref.h>
#include <wx/window.h>

class FocusKept {
public:
    FocusKept() : m_focus(wxWindow::FindFocus()) {}
    ~FocusKept()
    {
        if (m_focus && wxWindow::FindFocus() != m_focus && m_focus->IsShownOnScreen())
            m_focus->SetFocus();
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    wxWeakRef<wxWindow> m_focus;
};
