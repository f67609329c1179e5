#pragma once

// The hidden window that keeps web views whose owners have gone while the
// web engine still owed them a script's answer (see ScriptedWebPage). A view
// is destroyed once it is released; the window closes itself when its last
// view is gone. While it holds a view it keeps the program running (wx ends
// the program when the last top-level window goes), but no longer than
// kLongestStay: a web process that never answers does not keep the program
// from ending.

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>

class wxWindow;

class WebViewParking final : public wxFrame {
public:
    static constexpr std::chrono::seconds kLongestStay{10};

    // Moves `view` (hidden) into the parking window, made on first use.
    static void Park(wxWindow* view);
    // Destroys a parked view on a later turn of the event loop (never inside
    // the view's own event handler).
    static void Release(wxWindow* view);
    // The parking window, if it exists.
    static WebViewParking* Existing();

private:
    WebViewParking();
    ~WebViewParking() override;
    void closeIfEmpty();

    wxTimer m_limit;
};
