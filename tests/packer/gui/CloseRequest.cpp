/*
 * Asks a window to close by sending it a WM_DELETE_WINDOW client message over a separate X
 * connection, as a window manager would. It throws when the window has no X11 GDK window or when
 * no display can be opened.
 */
#include "CloseRequest.h"

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>

#include <stdexcept>

void SendCloseRequest(wxWindow& window)
{
    // The GDK window exists only once the widget has been realized; before that it is null.
    GdkWindow* gdkWindow = gtk_widget_get_window(window.GetHandle());
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        throw std::runtime_error("the window has no X window");
    // A connection of its own, as the window manager's is.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    const ::Window target = gdk_x11_window_get_xid(gdkWindow);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = target;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    // l[0] holds the protocol atom being requested, and l[1] holds the timestamp.
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &message);
    XCloseDisplay(display); // sends what is queued
}
