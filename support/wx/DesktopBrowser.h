#pragma once

// The one door through which the program hands a web address to the
// desktop's browser: the status bar's link, "虚拟桌面", the links of the
// start page and of the function description, the desktop alert's link and
// the links in tooltips all go through it. Only http and https addresses go
// through; anything else is dropped.
//
// The desktop's program for web addresses is started when it has one (found
// as its other programs find it: its list of default programs, then the
// programs' entries); otherwise its opener (xdg-open), which looks for a
// browser in the desktop's own ways. An address no browser took is told
// to the report the program sets (the IDE says it in its status bar): when
// there is neither, and when the opener ends with a failure, as it does
// when it finds no browser behind it. The opener is not waited for (some
// stay until the browser they started is closed): its end is told by the
// event loop, and the report may come a while after the click.

#include <wx/string.h>

#include <functional>

// True when a browser took the address.
using BrowserLauncher = std::function<bool(const wxString&)>;
using NoBrowserReport = std::function<void(const wxString& address)>;

void OpenWebAddress(const wxString& address);
// Replaces the launcher (an empty one puts the desktop's back) and returns
// the one it replaced: tests put a launcher of their own in place of the
// desktop's.
BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);
// What is told the address no browser took (nothing by default).
void SetNoBrowserReport(NoBrowserReport report);
