#pragma once

// The one door through which the shell hands a web address to the
// desktop's browser: the status-bar link, "虚拟桌面" and the start page's
// links. Only http and https addresses go through; anything else is
// dropped. Tests put a launcher of their own in place of the browser.

#include <wx/string.h>

#include <functional>

using BrowserLauncher = std::function<void(const wxString&)>;

bool IsWebAddress(const wxString& address);
// True when the address was handed on.
bool OpenInBrowser(const wxString& address);
// Replaces the launcher (an empty one puts the desktop's browser back) and
// returns the one it replaced.
BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);
