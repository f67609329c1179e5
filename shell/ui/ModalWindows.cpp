#include "shell/ui/ModalWindows.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <vector>

namespace {

// Set on a window's GTK widget once it was cancelled: a new window never
// carries it, even where it takes the place of one that has gone.
constexpr const char* kCancelledMark = "lumivaret-cancelled";

bool wasCancelled(GtkWidget* widget)
{
    return g_object_get_data(G_OBJECT(widget), kCancelledMark) != nullptr;
}

void markCancelled(GtkWidget* widget)
{
    g_object_set_data(G_OBJECT(widget), kCancelledMark, GINT_TO_POINTER(1));
}

// GTK's own modal windows on the screen: menus (a menu lies in a popup
// window of its own) and modal GTK dialogs (the file and folder choosers,
// a native message box).
std::vector<GtkWidget*> openGtkModals()
{
    std::vector<GtkWidget*> open;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(window))
            continue;
        GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
        if (child && GTK_IS_MENU(child) && gtk_widget_get_visible(child))
            open.push_back(child);
        else if (GTK_IS_DIALOG(window) && gtk_window_get_modal(GTK_WINDOW(window)))
            open.push_back(window);
    }
    g_list_free(windows);
    return open;
}

void cancelGtkModal(GtkWidget* widget)
{
    // Hold the widget: the cancel may end the code that owns it.
    g_object_ref(widget);
    markCancelled(widget);
    if (GTK_IS_MENU_SHELL(widget))
        gtk_menu_shell_cancel(GTK_MENU_SHELL(widget));
    else
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    g_object_unref(widget);
}

// The program's modal dialogs, the ones made of a GTK dialog included.
std::vector<wxDialog*> openModalDialogs()
{
    std::vector<wxDialog*> open;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->GetHandle())
            open.push_back(dialog);
    }
    return open;
}

wxDialog* nextDialogToCancel()
{
    for (wxDialog* dialog : openModalDialogs()) {
        if (!wasCancelled(dialog->GetHandle()))
            return dialog;
    }
    return nullptr;
}

} // namespace

bool CancelModalWindows()
{
    for (GtkWidget* widget : openGtkModals()) {
        if (!wasCancelled(widget) && gtk_widget_get_visible(widget))
            cancelGtkModal(widget);
    }
    // A dialog's cancel may end or open others: the list is read afresh
    // after each.
    while (wxDialog* dialog = nextDialogToCancel()) {
        GtkWidget* widget = dialog->GetHandle();
        if (GTK_IS_DIALOG(widget)) {
            cancelGtkModal(widget);
        } else {
            markCancelled(widget);
            dialog->Close();
        }
    }
    return !openGtkModals().empty() || !openModalDialogs().empty();
}

bool IsInNestedEventLoop()
{
    // Every callback of the outermost loop runs at depth 1; a loop run
    // from inside one dispatches at 2 and more.
    return g_main_depth() > 1;
}
