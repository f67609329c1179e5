#include "support/webview/OwnPageEvents.h"

#include <wx/utils.h>
#include <wx/webview.h>

void BindOwnPageNavigation(wxWindow& owner, const OwnPageGuard& guard)
{
    owner.Bind(wxEVT_WEBVIEW_NAVIGATING, [&guard](wxWebViewEvent& event) {
        const NavigationVerdict verdict = guard.Navigating(event.GetURL().utf8_string());
        if (verdict == NavigationVerdict::Allow)
            return;
        event.Veto();
        if (verdict == NavigationVerdict::OpenInBrowser)
            wxLaunchDefaultBrowser(event.GetURL());
    });
    owner.Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent& event) {
        if (IsWebAddress(event.GetURL().utf8_string()))
            wxLaunchDefaultBrowser(event.GetURL());
    });
}

std::optional<std::string> OwnPageMessage(const OwnPageGuard& guard, const wxWebView* view,
                                          const wxWebViewEvent& event)
{
    if (!view)
        return std::nullopt;
    return guard.Accept(view->GetCurrentURL().utf8_string(), event.GetString().utf8_string());
}
