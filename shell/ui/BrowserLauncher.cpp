#include "shell/ui/BrowserLauncher.h"

#include "shell/ui/LumivaretApp.h"
#include "shell/ui/WxText.h"

#include "support/webview/OwnPageGuard.h"
#include "support/wx/ToolkitLog.h"

#include <wx/log.h>

namespace {

BrowserLauncher& launcher()
{
    static BrowserLauncher current;
    return current;
}

void reportNotOpened(const wxString& address)
{
    auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp);
    if (!app || !app->MainFrame())
        return;
    const std::u16string text = u"无法打开网页 " + FromWx(address);
    app->Shell().SetStatusText(text, text);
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
    bool opened = false;
    {
        // What the toolkit logs about a failure would be a box in English.
        wxLogNull quiet;
        opened = launcher() ? launcher()(address) : LaunchDesktopBrowser(address);
    }
    if (!opened)
        reportNotOpened(address);
    return opened;
}

BrowserLauncher SetBrowserLauncher(BrowserLauncher replacement)
{
    BrowserLauncher previous = std::move(launcher());
    launcher() = std::move(replacement);
    return previous;
}
