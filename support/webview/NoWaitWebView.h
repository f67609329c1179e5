#pragma once

// The web view of the program's pages: wxWebView on WebKitGTK, except that
// its RunScript never waits.
//
// wx's RunScript waits for the script's answer by yielding to the event
// loop, and any event may be handled in that wait: a close of the window
// that holds the view, or a signal's close of the whole program, frees the
// view that the answer is then written into. wx calls it itself inside
// AddScriptMessageHandler, only to make the handler's short name known to
// the document the view already shows. Here RunScript runs nothing and
// reports failure, so adding a message handler runs no event loop: the
// page's scripts go through RunScriptAsync (see ScriptedWebPage), and the
// handler's name reaches every document loaded after it through the user
// script AddScriptMessageHandler adds beside (a page is loaded only once
// its handler is added).

#include <wx/gtk/webview_webkit.h>

class NoWaitWebView final : public wxWebViewWebKit {
public:
    explicit NoWaitWebView(wxWindow* parent);

    // Runs nothing; false.
    bool RunScript(const wxString& javascript, wxString* output = nullptr) const override;
};
