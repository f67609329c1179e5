/*
 * Turns the guard's verdicts into wx web view event handling, and passes script messages through
 * the guard.
 */
#include "support/webview/OwnPageEvents.h"

#include <wx/webview.h>

void BindOwnPageNavigation(wxWindow& owner, const OwnPageGuard& guard, WebPage::AddressOpener openInBrowser)
{
    // The lambda holds a reference to the guard, so the guard must outlive these bindings.
    owner.Bind(wxEVT_WEBVIEW_NAVIGATING, [&guard, openInBrowser](wxWebViewEvent& event) {
        const NavigationVerdict verdict = guard.Navigating(event.GetURL().utf8_string());
        if (verdict == NavigationVerdict::Allow)
            return;
        // Cancel and OpenInBrowser both veto the navigation; only OpenInBrowser also passes the
        // address on.
        event.Veto();
        if (verdict == NavigationVerdict::OpenInBrowser)
            openInBrowser(event.GetURL());
    });
    // Only a web address goes to the browser; any other address is ignored.
    owner.Bind(wxEVT_WEBVIEW_NEWWINDOW, [openInBrowser](wxWebViewEvent& event) {
        if (IsWebAddress(event.GetURL().utf8_string()))
            openInBrowser(event.GetURL());
    });
}

std::optional<std::string> OwnPageMessage(const OwnPageGuard& guard, const wxWebView* view,
                                          const wxWebViewEvent& event)
{
    // Without a view there is no page address to check, so nothing is accepted.
    if (!view)
        return std::nullopt;
    return guard.Accept(view->GetCurrentURL().utf8_string(), event.GetString().utf8_string());
}
