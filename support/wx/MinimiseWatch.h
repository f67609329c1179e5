#pragma once

// Calls back when a top-level window is minimised. It sees the window's
// iconize event before any handler does: the toolkit's own popups (the
// editor's completion list) handle that event on the window without
// passing it on, so a handler bound there before them never hears of it.
// UI thread only.

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

class MinimiseWatch final : public wxEventFilter {
public:
    MinimiseWatch(wxWindow* topLevel, std::function<void()> minimised);
    ~MinimiseWatch() override;
    MinimiseWatch(const MinimiseWatch&) = delete;
    MinimiseWatch& operator=(const MinimiseWatch&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    wxWeakRef<wxWindow> m_topLevel;
    std::function<void()> m_minimised;
};
