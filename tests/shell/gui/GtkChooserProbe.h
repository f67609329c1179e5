#pragma once

// GTK's file and folder choosers are GTK's own modal dialogs, not wx
// windows: a test finds the one on screen among GTK's top-level windows.
// OpenedFolderOfChooser runs what opens a chooser and reports the folder
// the chooser shows (GTK answers none for its "Recent" view), then cancels
// it, so a failure never leaves a dialog open. Needs GTK 3 linked in.

#include "shell/gui/GuiTestMain.h"

#include <gtk/gtk.h>

#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace guitest {

// The GTK file chooser dialog on screen, or null.
inline GtkWidget* ShownGtkChooser()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* chooser = nullptr;
    for (GList* item = windows; item; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            chooser = GTK_WIDGET(item->data);
    }
    g_list_free(windows);
    return chooser;
}

struct ChooserSeen {
    bool shown = false;
    std::string title;
    // The folder it shows; none in the "Recent" view.
    std::optional<std::string> folder;
};

// open shows a chooser modally (and returns once it is closed). The folder
// is read once the chooser has one, or when a few seconds have passed
// without (the chooser is then cancelled with none); whileShown, when
// given, runs once the folder is read, before the chooser is cancelled.
inline ChooserSeen OpenedFolderOfChooser(const std::function<void()>& open,
                                         const std::function<void()>& whileShown = {})
{
    ChooserSeen seen;
    std::optional<std::chrono::steady_clock::time_point> shownAt;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GtkWidget* chooser = ShownGtkChooser();
        if (!chooser)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!shownAt) {
            shownAt = now;
            seen.shown = true;
            if (const gchar* title = gtk_window_get_title(GTK_WINDOW(chooser)))
                seen.title = title;
        }
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        if (folder)
            seen.folder = folder;
        g_free(folder);
        if (seen.folder || now - *shownAt > std::chrono::seconds(5)) {
            poll.Stop();
            if (whileShown)
                whileShown();
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        }
    });
    poll.Start(100);
    open();
    poll.Stop();
    return seen;
}

} // namespace guitest
