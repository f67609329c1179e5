#pragma once

// A web page the program drives by script (the start page, the function
// description page), seen through a small interface.
//
// The web engine is WebKitGTK: linking it into the program loads a hundred
// libraries more at every start, a tenth of a second before the first
// window, although a page is made only once the frame is on the screen. So
// the pages live in a module of their own, liblumivaret_webpages.so, which
// Create() loads the first time a page is made; the program itself never
// links the engine. The page inside the module is a ScriptedWebPage.
//
// The view's events go to handlers bound on the owner window, so none of
// them reaches the owner once it has gone.

#include "support/webview/OwnPageGuard.h"
#include "support/webview/PageScriptQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class wxString;
class wxWindow;

class WebPage {
public:
    // Hands a web address to a browser.
    using AddressOpener = std::function<void(const wxString& address)>;
    // Receives a message of the page's own script, its token line removed.
    using MessageHandler = std::function<void(const std::string& message)>;

    // Makes the web view as a child of `owner`; nullptr when the module or
    // the web engine is not available (a module that cannot be loaded says
    // why on standard error, once). The caller places ViewWindow() in the
    // owner's sizer.
    static std::shared_ptr<WebPage> Create(wxWindow* owner);

    virtual ~WebPage() = default;

    // The view; nullptr once it has been destroyed or parked.
    virtual wxWindow* ViewWindow() const = 0;
    virtual void EnableContextMenu(bool enable) = 0;

    // Registers the page's script message handler `messageHandler`, then
    // starts showing `html`; waits for nothing (no event is handled inside).
    // Nothing is loaded once the owner has gone.
    virtual void Load(const wxString& messageHandler, const wxString& html) = 0;
    // Runs a script on the page; `answer` (if any) receives its result, or
    // nothing when it failed. Never called once the owner has gone.
    virtual void Run(const std::string& script, PageScriptQueue::Answer answer = {}) = 0;
    // Runs a script and waits for its answer, running the event loop
    // meanwhile (up to `limit`): for tests and tools, not for event handlers.
    virtual std::optional<std::string> RunAndWait(const std::string& script,
                                                  std::chrono::milliseconds limit = std::chrono::seconds(10))
        = 0;
    // Whether the web engine still owes this page an answer.
    virtual bool AnswersPending() const = 0;
    // Whether the view has been taken out of its gone owner to wait for them.
    virtual bool IsParked() const = 0;

    // Calls `loaded` whenever the view has finished loading a page (the
    // blank one it starts with included).
    virtual void OnLoaded(std::function<void()> loaded) = 0;
    // Keeps the view on its own page (see OwnPageGuard; the guard lives as
    // long as the owner): other navigations are cancelled, web addresses go
    // to `openInBrowser` (the program's door to the desktop's browser,
    // which the module cannot reach itself), and only the own page's
    // messages reach `onMessage`.
    virtual void KeepOnOwnPage(const OwnPageGuard& guard, MessageHandler onMessage, AddressOpener openInBrowser) = 0;
};

// The module's one entry point, looked up by this name: makes a page as a
// child of `owner` into `page` (left empty when the engine cannot).
extern "C" void lumivaret_make_web_page(wxWindow* owner, std::shared_ptr<WebPage>* page);
