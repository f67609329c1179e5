/*
 * Reveals a file in the desktop's file manager. It first asks a file manager, over the session
 * D-Bus, to show the file with it selected, and it only does so when a session bus is already
 * running. When that call cannot be made or gets no reply, it opens the file's folder with the
 * default application instead.
 */
#include "packer/ui/FileManagerReveal.h"

#include <gio/gio.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

namespace {

// How long, in milliseconds, the ShowItems call waits for a file manager's reply before it counts
// as unanswered.
constexpr int kCallTimeoutMs = 2000;

// GLib would start a bus of its own when none runs; only a running one is
// asked.
bool sessionBusRuns()
{
    // Either the bus address is in the environment, or the standard per-user socket
    // $XDG_RUNTIME_DIR/bus exists; an error while checking counts as no bus.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtimeFolder && std::filesystem::exists(std::filesystem::path(runtimeFolder) / "bus", error);
}

bool showItemsOverDBus(const std::string& path)
{
    if (!sessionBusRuns())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // g_filename_to_uri accepts only absolute paths, so a relative path yields null and the
    // function reports false without calling.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    bool shown = false;
    if (uri) {
        const gchar* uris[] = {uri, nullptr};
        // ShowItems takes an array of URIs and a startup-notification id, left empty here.
        // g_variant_new returns a floating reference that the call consumes, so the parameters are
        // not unreffed.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
            &error);
        // Any reply, even an empty one, means a file manager took the request.
        shown = reply != nullptr;
        if (reply)
            g_variant_unref(reply);
        g_clear_error(&error);
        g_free(uri);
    }
    g_object_unref(bus);
    return shown;
}

} // namespace

void RevealInFileManager(const std::string& path)
{
    if (showItemsOverDBus(path))
        return;
    // Only the folder part of the path is opened, since the default application would otherwise
    // open the file itself.
    const wxString folder = wxFileName(wxString::FromUTF8(path.c_str())).GetPath();
    wxLaunchDefaultApplication(folder);
}
