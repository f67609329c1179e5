#pragma once

// A web view (wxWebView, WebKitGTK) showing a page that the program drives
// by script, made so that no script's answer can reach a destroyed view.
//
// wxWebView on GTK hands a script's answer to the view object it was
// started on, whenever the web process sends it, and nothing cancels that
// when the view is destroyed; its waiting RunScript also takes any answer
// that arrives during its wait as its own, and handles any event meanwhile
// (a close that frees the view among them). So this page:
// - runs every script without waiting (RunScriptAsync with a token) and
//   hands the answer to the code that asked for it;
// - sets itself up without waiting: its view is a NoWaitWebView, whose
//   message handler is added with no script run and no event handled;
// - when its owner window is destroyed while an answer is still on the way,
//   takes the view out of the owner into a hidden window (WebViewParking)
//   and destroys it once the last answer is in.
//
// The web view's events (loaded, navigating, script messages) go up to the
// owner like any child's, so their handlers are bound on the owner; once
// the view is parked they no longer reach it.
//
// This is the page of the module liblumivaret_webpages.so; the program
// reaches it through WebPage.

#include "support/webview/PageScriptQueue.h"
#include "support/webview/WebPage.h"

#include <wx/string.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class wxWebView;
class wxWebViewEvent;
class wxWindow;
class wxWindowDestroyEvent;

class ScriptedWebPage final : public WebPage, public std::enable_shared_from_this<ScriptedWebPage> {
public:
    // Makes the web view as a child of `owner`; nullptr when the web engine
    // is not available. The caller places View() in the owner's sizer.
    static std::shared_ptr<ScriptedWebPage> Create(wxWindow* owner);

    ScriptedWebPage(const ScriptedWebPage&) = delete;
    ScriptedWebPage& operator=(const ScriptedWebPage&) = delete;
    ~ScriptedWebPage() override;

    // The view; nullptr once it has been destroyed or parked.
    wxWebView* View() const;
    wxWindow* ViewWindow() const override;
    void EnableContextMenu(bool enable) override;

    // The page's script messages arrive as wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED.
    void Load(const wxString& messageHandler, const wxString& html) override;
    void Run(const std::string& script, PageScriptQueue::Answer answer = {}) override;
    std::optional<std::string> RunAndWait(const std::string& script,
                                          std::chrono::milliseconds limit = std::chrono::seconds(10)) override;
    bool AnswersPending() const override { return m_scripts.AnswersPending(); }
    bool IsParked() const override { return m_parked; }

    void OnLoaded(std::function<void()> loaded) override;
    void KeepOnOwnPage(const OwnPageGuard& guard, MessageHandler onMessage, AddressOpener openInBrowser) override;

private:
    explicit ScriptedWebPage(wxWebView* view, wxWindow* owner);
    void bindEvents();
    void onScriptResult(wxWebViewEvent& event);
    void onOwnerDestroyed(wxWindowDestroyEvent& event);
    void releaseIfDone();

    wxWebView* m_view;
    wxWindow* m_owner;
    PageScriptQueue m_scripts;
    bool m_parked = false;
};
