#pragma once

// The one door through which the shell hands a web address to the
// desktop's browser: the status-bar link, "虚拟桌面" and the start page's
// links. Only http and https addresses go through; anything else is
// dropped. When no browser takes the address, the status bar says so
// ("无法打开网页 <address>"); the toolkit's own box never shows. Tests put a
// launcher of their own in place of the browser.

#include <wx/string.h>

#include <functional>

// True when a browser took the address.
using BrowserLauncher = std::function<bool(const wxString&)>;

bool IsWebAddress(const wxString& address);
// True when a browser took the address.
bool OpenInBrowser(const wxString& address);
// Replaces the launcher (an empty one puts the desktop's browser back) and
// returns the one it replaced.
BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);
