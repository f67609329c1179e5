#include "shell/ui/ModalWindows.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace {

// Set on a window's GTK widget once it was cancelled, and taken off when
// the window is hidden: a window shown again (a menu's, a dialog's kept
// for the next time) is a new one to cancel.
constexpr const char* kCancelledMark = "lumivaret-cancelled";

bool wasCancelled(GtkWidget* widget)
{
    return g_object_get_data(G_OBJECT(widget), kCancelledMark) != nullptr;
}

void forgetCancel(GtkWidget* widget, gpointer)
{
    g_object_set_data(G_OBJECT(widget), kCancelledMark, nullptr);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&forgetCancel), nullptr);
}

void markCancelled(GtkWidget* widget)
{
    if (wasCancelled(widget))
        return;
    g_object_set_data(G_OBJECT(widget), kCancelledMark, GINT_TO_POINTER(1));
    g_signal_connect(widget, "hide", G_CALLBACK(&forgetCancel), nullptr);
}

// The program's modal dialogs in the order their ShowModal began, the
// desktop's dialogs that the toolkit shows (choosers, message boxes) too:
// each runs inside the one before it. A dialog leaves once its ShowModal
// has returned.
class ModalDialogOrder final : public wxModalDialogHook {
public:
    const std::vector<wxDialog*>& Open() const { return m_open; }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        // A dialog whose ShowModal calls its base's is entered twice.
        const auto last = std::find(m_open.rbegin(), m_open.rend(), dialog);
        if (last != m_open.rend())
            m_open.erase(std::next(last).base());
    }

private:
    std::vector<wxDialog*> m_open;
};

ModalDialogOrder& dialogOrder()
{
    static ModalDialogOrder order;
    return order;
}

bool heldByDialog(GtkWidget* widget)
{
    const std::vector<wxDialog*>& open = dialogOrder().Open();
    return std::any_of(open.begin(), open.end(), [widget](wxDialog* dialog) { return dialog->GetHandle() == widget; });
}

// The open modal windows, the innermost first.
struct ModalWindow {
    GtkWidget* widget; // null while a dialog has no window yet
    wxDialog* dialog;  // null for GTK's own windows
};

std::vector<ModalWindow> openModalWindows()
{
    std::vector<ModalWindow> menus;
    std::vector<ModalWindow> gtkDialogs;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(window))
            continue;
        // A menu lies in a popup window of its own; it holds the pointer
        // and the keys, so nothing opens inside it.
        GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
        if (child && GTK_IS_MENU(child) && gtk_widget_get_visible(child))
            menus.push_back({child, nullptr});
        else if (GTK_IS_DIALOG(window) && gtk_window_get_modal(GTK_WINDOW(window)) && !heldByDialog(window))
            gtkDialogs.push_back({window, nullptr});
    }
    g_list_free(windows);
    std::vector<ModalWindow> open = std::move(menus);
    open.insert(open.end(), gtkDialogs.begin(), gtkDialogs.end());
    const std::vector<wxDialog*>& dialogs = dialogOrder().Open();
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog) {
        if (!open.empty() && open.back().dialog == *dialog)
            continue;
        open.push_back({(*dialog)->GetHandle(), *dialog});
    }
    return open;
}

} // namespace

void FollowModalDialogs()
{
    static bool following = false;
    if (!following)
        dialogOrder().Register();
    following = true;
}

CloseRequest::Innermost InnermostModalWindow()
{
    const std::vector<ModalWindow> open = openModalWindows();
    if (open.empty())
        return CloseRequest::Innermost::None;
    const bool cancelledOpen = std::any_of(open.begin(), open.end(), [](const ModalWindow& window) {
        return window.widget && wasCancelled(window.widget);
    });
    // A dialog of the program without its window on screen is coming up
    // or going.
    const ModalWindow& innermost = open.front();
    if (cancelledOpen || !innermost.widget || !gtk_widget_get_visible(innermost.widget))
        return CloseRequest::Innermost::Waiting;
    return CloseRequest::Innermost::Open;
}

void CancelInnermostModalWindow()
{
    const std::vector<ModalWindow> open = openModalWindows();
    if (open.empty() || !open.front().widget || wasCancelled(open.front().widget))
        return;
    GtkWidget* widget = open.front().widget;
    // Held: the cancel may end the code that owns it.
    g_object_ref(widget);
    markCancelled(widget);
    if (GTK_IS_MENU_SHELL(widget))
        gtk_menu_shell_cancel(GTK_MENU_SHELL(widget));
    else if (GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    else if (open.front().dialog)
        open.front().dialog->Close();
    g_object_unref(widget);
}

bool IsInNestedEventLoop()
{
    // Every callback of the outermost loop runs at depth 1; a loop run
    // from inside one dispatches at 2 and more.
    return g_main_depth() > 1;
}
