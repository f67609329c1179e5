#pragma once

// A request from outside to end the IDE: a termination signal (the desktop
// logging out or shutting down, kill, Ctrl+C or a closed terminal). It is
// answered as the window's close button is, and only where that button
// could be pressed: the modal dialogs, choosers and menus that are open are
// cancelled one level at a time, the innermost first and each as its own
// cancel would, and the next level only once the one cancelled before has
// gone (its loop has returned to the one around it), so each window's cancel
// ends its own loop. One that refuses stays for the user, and the levels
// around it with it. Once the event loop is back at its outermost level
// with the main window shown, that window is closed the normal way, so a
// question about unsaved files can still be answered 取消. A request that
// comes while the window is already asking about its unsaved files is left
// to that question.
//
// A close of the main window itself (the window manager's, 退出) that comes
// while an event loop runs inside the outermost one (a text drag, a popup
// menu, a modal window) is kept the same way, and taken once every such
// loop has returned, the windows of those loops left to the user: the
// frame closed inside a drag's loop would leave that loop running for ever,
// and its question could take no answer there.

class CloseRequest {
public:
    // The innermost modal window as the request finds it.
    enum class Innermost {
        // No modal window is open.
        None,
        // One is open and can be cancelled now.
        Open,
        // One is open that was cancelled and has not gone yet (or refused),
        // or that cannot be cancelled yet (it is still coming up).
        Waiting,
    };

    // What the request needs of the windows.
    class Windows {
    public:
        virtual ~Windows() = default;
        // True while the main window is asking about its unsaved files.
        virtual bool IsFrameAskingToClose() = 0;
        virtual Innermost InnermostModalWindow() = 0;
        // Cancels the innermost modal window (found Open just before).
        virtual void CancelInnermostModalWindow() = 0;
        // True while an event loop runs inside the outermost one.
        virtual bool IsInNestedLoop() = 0;
        // True once the main window exists and is shown.
        virtual bool IsFrameReady() = 0;
        // Closes the main window as its close button does.
        virtual void CloseFrame() = 0;
    };

    // A signal came (called from the event loop, never from the handler).
    void Note()
    {
        m_pending = true;
        m_cancelsModalWindows = true;
    }
    // The main window was asked to close inside a nested loop: kept until
    // the loops have returned, the open windows left as they are (a signal
    // noted as well still cancels them).
    void NoteFrameClose() { m_pending = true; }
    bool IsPending() const { return m_pending; }
    // Takes the request one step on; true while it is still pending and
    // wants another step later.
    bool Step(Windows& windows);

private:
    void Forget()
    {
        m_pending = false;
        m_cancelsModalWindows = false;
    }

    bool m_pending = false;
    bool m_cancelsModalWindows = false;
};
