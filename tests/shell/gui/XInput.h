#pragma once

// Input through the X server (XTest), as a hand gives it. Unlike
// wxUIActionSimulator's, which runs the event loop until the program has
// each event, these return at once: a test queues a gesture and the keys
// typed right after it in one batch, or input given while the program is
// busy, and the program meets them in the order given when it next reads
// its events. A program using these links X11 and Xtst.

#include <gdk/gdkx.h>
#include <wx/gdicmn.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <X11/extensions/XTest.h>

#include <string_view>

namespace xinput {

inline Display* XDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Makes sure the X server has taken everything queued so far, so that
// where each click lands is decided now.
inline void Flush()
{
    XSync(XDisplay(), False);
}

// Waits, without handling any event, until the program's queue holds
// `count` releases of a pointer button. A window manager holds each click
// in a window back until it has seen it itself, while keys go on: a test
// that types right behind a click waits here first, so that the program
// reads the click and the keys in the order given, in one batch, as a
// hand slower than the window manager gives them; a test that moves on to
// click elsewhere waits too, or the held click would be let go where the
// pointer went. Only releases given after the program last handled its
// events count.
inline void WaitUntilReleasesQueued(int count)
{
    struct Seen {
        int inputExtension = -1;
        int releases = 0;
        int wanted = 0;
    } seen;
    seen.wanted = count;
    int firstEvent = 0, firstError = 0;
    XQueryExtension(XDisplay(), "XInputExtension", &seen.inputExtension, &firstEvent, &firstError);
    XEvent event;
    XPeekIfEvent(
        XDisplay(), &event,
        [](Display*, XEvent* queued, XPointer data) -> Bool {
            auto& seen = *reinterpret_cast<Seen*>(data);
            const bool release = queued->type == ButtonRelease
                                 || (queued->type == GenericEvent && queued->xcookie.extension == seen.inputExtension
                                     && queued->xcookie.evtype == XI_ButtonRelease);
            if (release)
                ++seen.releases;
            return seen.releases >= seen.wanted ? True : False;
        },
        reinterpret_cast<XPointer>(&seen));
}

inline void MovePointer(wxPoint screen)
{
    XTestFakeMotionEvent(XDisplay(), -1, screen.x, screen.y, CurrentTime);
    XFlush(XDisplay());
}

inline void SetLeftButton(bool down)
{
    XTestFakeButtonEvent(XDisplay(), 1, down ? True : False, CurrentTime);
    XFlush(XDisplay());
}

inline void Click(wxPoint screen)
{
    MovePointer(screen);
    SetLeftButton(true);
    SetLeftButton(false);
}

// Presses the left button at `from`, moves the pointer to `to` in steps (a
// drag starts only once the pointer moved by more than a few pixels) and
// lets go there.
inline void Drag(wxPoint from, wxPoint to)
{
    MovePointer(from);
    SetLeftButton(true);
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step)
        MovePointer(from + (to - from) * step / kSteps);
    SetLeftButton(false);
}

enum Modifier : unsigned { kNone = 0, kShift = 1, kControl = 2 };

inline void SetKey(KeySym symbol, bool down)
{
    XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), symbol), down ? True : False, CurrentTime);
}

// One key (an X key symbol: XK_End, XK_Return, XK_a) with the modifiers
// held around it.
inline void Key(KeySym symbol, unsigned modifiers = kNone)
{
    if (modifiers & kControl)
        SetKey(XK_Control_L, true);
    if (modifiers & kShift)
        SetKey(XK_Shift_L, true);
    SetKey(symbol, true);
    SetKey(symbol, false);
    if (modifiers & kShift)
        SetKey(XK_Shift_L, false);
    if (modifiers & kControl)
        SetKey(XK_Control_L, false);
    XFlush(XDisplay());
}

// Text of printable ASCII characters, typed key by key; Shift is held for
// a character that is on its key's second level.
inline void Type(std::string_view text)
{
    for (const char character : text) {
        const KeySym symbol = static_cast<unsigned char>(character);
        const KeyCode code = XKeysymToKeycode(XDisplay(), symbol);
        const bool shifted = XkbKeycodeToKeysym(XDisplay(), code, 0, 0) != symbol;
        Key(symbol, shifted ? kShift : kNone);
    }
}

} // namespace xinput
