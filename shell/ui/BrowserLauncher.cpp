#include "shell/ui/BrowserLauncher.h"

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
    return address.StartsWith("http://") || address.StartsWith("https://");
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
