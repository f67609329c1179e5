#pragma once

// Holds back the drawing of a top-level window while it lives, for a batch
// of changes that would each draw it: the toolkit draws nothing of the
// window meanwhile, not even where a control asks to be drawn at once (the
// tabbed notebook does at every tab it adds, names or marks), and the
// screen keeps what the window showed. When it ends, what changed is drawn
// once, at the event loop's next turn. A modal box shown meanwhile lets the
// window draw while the box is up, so the box never stands over a window
// that cannot draw.
//
// Not the toolkit's freeze (wxWindowUpdateLocker): on GTK 3 a frozen window
// that the toolkit draws meanwhile is left undrawn, and without a
// compositor the screen shows it black until it is thawed and drawn again.
// UI thread only; nothing is held when the window is not on the screen.

#include <wx/modalhook.h>

class wxWindow;

class HeldDrawing final : private wxModalDialogHook {
public:
    explicit HeldDrawing(wxWindow* topLevel);
    ~HeldDrawing() override;
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    void hold();
    void release();

    // The window's own toolkit window (a GdkWindow), referenced while held.
    void* m_window = nullptr;
    bool m_held = false;
};
