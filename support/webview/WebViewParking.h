#pragma once

// The hidden window that keeps web views whose owners have gone while the
// web engine still owed them a script's answer (see ScriptedWebPage). A view
// is destroyed once it is released; the window closes itself when its last
// view is gone. A view whose answer never comes stays until the program
// ends: destroying it earlier would let a late answer reach freed memory.
// The window never keeps the program from ending; at the end it goes with
// whatever it holds, when no event loop runs any more to deliver an answer.

#include <wx/frame.h>

class wxWindow;

class WebViewParking final : public wxFrame {
public:
    // Moves `view` (hidden) into the parking window, made on first use.
    static void Park(wxWindow* view);
    // Destroys a parked view on a later turn of the event loop (never inside
    // the view's own event handler).
    static void Release(wxWindow* view);
    // The parking window, if it exists.
    static WebViewParking* Existing();

    bool ShouldPreventAppExit() const override { return false; }

private:
    WebViewParking();
    ~WebViewParking() override;
    void closeIfEmpty();
};
