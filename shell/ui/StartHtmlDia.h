#pragma once

// The start page's window: the page of StartPageBuilder in a web view
// (WebKitGTK), filled once with the version, the recent projects and the
// examples. A click on a recent project or an example posts WM_OPEN_PROJECT
// to the main frame, whose load opens an installed copy's example from the
// user's copy of it; the check boxes change the [StartPage] settings in
// memory, and they are written when the window goes. The page neither
// reloads (F5) nor shows a context menu; links to the platform's pages
// open in the desktop's browser (http and https only). The view shows only
// this page (OwnPageGuard): every other navigation is cancelled, and
// messages are taken only from this page and open only the projects it
// lists. The web view is a
// WebPage: closing the page while the web engine still owes it an
// answer leaves the view parked until the answer is in.

#include "shell/core/StartPagePresenter.h"

#include "support/webview/OwnPageGuard.h"

#include <wx/panel.h>

#include <memory>
#include <optional>
#include <string>

class WebPage;
class wxIdleEvent;

class CStartHtmlDia : public wxPanel {
public:
    explicit CStartHtmlDia(wxWindow* parent);
    ~CStartHtmlDia() override;

    // Whether the page has loaded and its script runs (the web view is
    // made just after the window).
    bool IsPageReady() const { return m_ready; }
    // Runs a script on the page and waits for its result (nothing when it
    // failed or the page is not ready): for tests.
    std::optional<std::string> RunPageScript(const std::string& script);
    const StartPagePresenter& Presenter() const { return m_presenter; }
    // The web view (a wxWebView), once made.
    wxWindow* WebView() const;

private:
    void OnIdleBeforePage(wxIdleEvent& event);
    void CreatePage();

    StartPagePresenter m_presenter;
    OwnPageGuard m_guard;
    std::shared_ptr<WebPage> m_page;
    bool m_ready = false;
};

// The window id of the start page's content, for tests and look-ups.
inline constexpr int kStartPageWindowId = 424;
