#pragma once

// The wx half of OwnPageGuard, for the window that owns a web view (the
// view's events come up to it): navigations the guard refuses are
// cancelled and web addresses handed to the desktop's browser, a new
// window opens only a web address and only in the browser, and a script
// message is read only when it comes from the view's own page.

#include "support/webview/OwnPageGuard.h"
#include "support/webview/WebPage.h"

#include <optional>
#include <string>

class wxString;
class wxWebView;
class wxWebViewEvent;
class wxWindow;

// Binds the navigation and new-window handling on the owner; the guard
// lives as long as the owner (a member of it). Web addresses go to
// `openInBrowser`, the program's door to the desktop's browser.
void BindOwnPageNavigation(wxWindow& owner, const OwnPageGuard& guard, WebPage::AddressOpener openInBrowser);

// The message without its token line, or nothing for a message that does
// not come from the view's own page.
std::optional<std::string> OwnPageMessage(const OwnPageGuard& guard, const wxWebView* view,
                                          const wxWebViewEvent& event);
