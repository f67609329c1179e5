#include "support/wx/HeldDrawing.h"

#include <wx/window.h>

#include <gtk/gtk.h>

HeldDrawing::HeldDrawing(wxWindow* topLevel)
{
    GtkWidget* widget = topLevel ? topLevel->GetHandle() : nullptr;
    GdkWindow* window = widget && gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return;
    m_window = g_object_ref(window);
    hold();
    Register();
}

HeldDrawing::~HeldDrawing()
{
    if (!m_window)
        return;
    Unregister();
    release();
    g_object_unref(m_window);
}

void HeldDrawing::hold()
{
    if (m_held)
        return;
    // The toolkit's paints of the window, those asked for at once among
    // them, wait until it is thawed.
    gdk_window_freeze_updates(static_cast<GdkWindow*>(m_window));
    m_held = true;
}

void HeldDrawing::release()
{
    if (!m_held)
        return;
    // What was asked meanwhile is drawn at the next turn of the event loop.
    gdk_window_thaw_updates(static_cast<GdkWindow*>(m_window));
    m_held = false;
}

int HeldDrawing::Enter(wxDialog*)
{
    release();
    return wxID_NONE;
}

void HeldDrawing::Exit(wxDialog*)
{
    hold();
}
