/*
 * Builds the WebKit view; RunScript returns false without running anything.
 */
#include "support/webview/NoWaitWebView.h"

NoWaitWebView::NoWaitWebView(wxWindow* parent) : wxWebViewWebKit(parent, wxID_ANY)
{
}

bool NoWaitWebView::RunScript(const wxString&, wxString*) const
{
    return false;
}
