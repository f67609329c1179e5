#include "shell/core/CloseRequest.h"

bool CloseRequest::Step(Windows& windows)
{
    if (!m_pending)
        return false;
    if (windows.IsFrameAskingToClose()) {
        Forget();
        return false;
    }
    // One level a step: a window's cancel ends the loop that runs
    // innermost, so the window around it is cancelled only from its own
    // loop, once the inner one has returned to it.
    if (m_cancelsModalWindows) {
        switch (windows.InnermostModalWindow()) {
        case Innermost::Open:
            windows.CancelInnermostModalWindow();
            return true;
        case Innermost::Waiting:
            return true;
        case Innermost::None:
            break;
        }
    }
    // The frame is closed only where nothing runs a loop of its own: a
    // frame destroyed inside a dialog's loop would take the dialog (on the
    // stack of the code that showed it) with it.
    if (windows.IsInNestedLoop() || !windows.IsFrameReady())
        return true;
    Forget();
    windows.CloseFrame();
    return false;
}
