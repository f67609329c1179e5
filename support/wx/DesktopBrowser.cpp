#include "support/wx/DesktopBrowser.h"

#include "support/webview/OwnPageGuard.h"

#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <string_view>

namespace {

BrowserLauncher& launcher()
{
    static BrowserLauncher current;
    return current;
}

NoBrowserReport& noBrowserReport()
{
    static NoBrowserReport current;
    return current;
}

void reportNoBrowser(const wxString& address)
{
    if (noBrowserReport())
        noBrowserReport()(address);
}

// Told by the event loop when the opener has ended, and gone then. An
// opener that ends with a failure found no browser.
class OpenerWatch final : public wxProcess {
public:
    explicit OpenerWatch(const wxString& address) : m_address(address) {}

    void OnTerminate(int, int status) override
    {
        if (status != 0)
            reportNoBrowser(m_address);
        delete this;
    }

private:
    wxString m_address;
};

// The desktop's opener started on the address and watched; false when
// there is none or it could not be started.
bool startOpener(const wxString& address)
{
    gchar* opener = g_find_program_in_path("xdg-open");
    if (!opener)
        return false;
    const wxScopedCharBuffer url = address.utf8_str();
    const char* const argv[] = {opener, url.data(), nullptr};
    auto* watch = new OpenerWatch(address);
    const long pid = wxExecute(argv, wxEXEC_ASYNC, watch);
    g_free(opener);
    // Once started, the watch is the event loop's until the opener ends.
    if (pid == 0)
        delete watch;
    return pid != 0;
}

// The program the desktop's list of default programs names for web
// addresses, else the opener.
bool startDesktopBrowser(const wxString& address)
{
    return gtk_show_uri_on_window(nullptr, address.utf8_str(), GDK_CURRENT_TIME, nullptr) || startOpener(address);
}

} // namespace

void OpenWebAddress(const wxString& address)
{
    if (!IsWebAddress(std::string_view(address.utf8_string())))
        return;
    bool started = false;
    {
        // What the toolkit logs about a failure would be a box in English.
        wxLogNull quiet;
        started = launcher() ? launcher()(address) : startDesktopBrowser(address);
    }
    if (!started)
        reportNoBrowser(address);
}

BrowserLauncher SetBrowserLauncher(BrowserLauncher replacement)
{
    BrowserLauncher previous = std::move(launcher());
    launcher() = std::move(replacement);
    return previous;
}

void SetNoBrowserReport(NoBrowserReport report)
{
    noBrowserReport() = std::move(report);
}
