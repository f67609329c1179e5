#include "shell/core/CloseRequest.h"

bool CloseRequest::Step(Windows& windows)
{
    if (!m_pending)
        return false;
    if (windows.IsFrameAskingToClose()) {
        m_pending = false;
        return false;
    }
    // The frame is closed only where nothing runs a loop of its own: a
    // frame destroyed inside a dialog's loop would take the dialog (on the
    // stack of the code that showed it) with it.
    const bool modalOpen = windows.CancelModalWindows();
    if (modalOpen || windows.IsInNestedLoop() || !windows.IsFrameReady())
        return true;
    m_pending = false;
    windows.CloseFrame();
    return false;
}
