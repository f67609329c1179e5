#include "shell/ui/BrowserLauncher.h"

#include "support/webview/OwnPageGuard.h"

#include <wx/utils.h>

namespace {

BrowserLauncher& launcher()
{
    static BrowserLauncher current;
    return current;
}

} // namespace

bool IsWebAddress(const wxString& address)
{
    return IsWebAddress(std::string_view(address.utf8_string()));
}

bool OpenInBrowser(const wxString& address)
{
    if (!IsWebAddress(address))
        return false;
    if (launcher())
        launcher()(address);
    else
        wxLaunchDefaultBrowser(address);
    return true;
}

BrowserLauncher SetBrowserLauncher(BrowserLauncher replacement)
{
    BrowserLauncher previous = std::move(launcher());
    launcher() = std::move(replacement);
    return previous;
}
