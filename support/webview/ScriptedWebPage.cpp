/*
 * Wraps a web view so that every script answer is routed by token through a PageScriptQueue, and
 * the view outlives its owner only while answers are still due. Create makes the view, then
 * bindEvents ties the page's lifetime to the view's handlers. Run feeds the queue, whose starter
 * calls RunScriptAsync with the token as client data, and each result comes back through
 * onScriptResult to Deliver. When the owner is destroyed, the queue is detached and the view is
 * parked if answers are pending; each later result then calls releaseIfDone.
 */
#include "support/webview/ScriptedWebPage.h"

#include "support/webview/NoWaitWebView.h"
#include "support/webview/OwnPageEvents.h"
#include "support/webview/WebViewParking.h"

#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <cstdint>
#include <utility>

namespace {

// The token travels as the event's client data pointer and tokenOf reverses the cast, so a result
// with no client data reads as token 0, which the queue never hands out.
void* tokenData(std::uint64_t token)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(token));
}

std::uint64_t tokenOf(const wxWebViewEvent& event)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(event.GetClientData()));
}

} // namespace

std::shared_ptr<ScriptedWebPage> ScriptedWebPage::Create(wxWindow* owner)
{
    auto* view = new NoWaitWebView(owner);
    // Without a native backend the engine is unavailable: the half-made view is destroyed and no
    // page is made.
    if (!view->GetNativeBackend()) {
        view->Destroy();
        return nullptr;
    }
    // bindEvents uses shared_from_this, so it can only run once the shared_ptr owns the page, not
    // inside the constructor.
    std::shared_ptr<ScriptedWebPage> page(new ScriptedWebPage(view, owner));
    page->bindEvents();
    return page;
}

ScriptedWebPage::ScriptedWebPage(wxWebView* view, wxWindow* owner)
    : m_view(view), m_owner(owner), m_scripts([this](const std::string& script, std::uint64_t token) {
          // A held script may start after the view has gone; then nothing is sent to the engine.
          if (m_view)
              m_view->RunScriptAsync(wxString::FromUTF8(script), tokenData(token));
      })
{
}

ScriptedWebPage::~ScriptedWebPage() = default;

void ScriptedWebPage::bindEvents()
{
    // The view's handlers keep the page (and so the routing of its answers)
    // alive as long as the view itself; the owner's only point to it.
    const std::shared_ptr<ScriptedWebPage> self = shared_from_this();
    m_view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [self](wxWebViewEvent& event) { self->onScriptResult(event); });
    m_view->Bind(wxEVT_DESTROY, [self](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of the view's children come up here as well; only the view's own clears
        // m_view.
        if (event.GetEventObject() == self->m_view)
            self->m_view = nullptr;
    });
    const std::weak_ptr<ScriptedWebPage> weak = self;
    // Holding the page only weakly keeps the owner from keeping it alive; destroy events of the
    // owner's other children arrive here too and are filtered in onOwnerDestroyed.
    m_owner->Bind(wxEVT_DESTROY, [weak](wxWindowDestroyEvent& event) {
        event.Skip();
        if (const auto page = weak.lock())
            page->onOwnerDestroyed(event);
    });
}

wxWebView* ScriptedWebPage::View() const
{
    // A parked view sits in the hidden parking window, so it is not handed out.
    return m_parked ? nullptr : m_view;
}

wxWindow* ScriptedWebPage::ViewWindow() const
{
    return View();
}

void ScriptedWebPage::EnableContextMenu(bool enable)
{
    if (m_view)
        m_view->EnableContextMenu(enable);
}

void ScriptedWebPage::OnLoaded(std::function<void()> loaded)
{
    if (!m_owner)
        return;
    m_owner->Bind(wxEVT_WEBVIEW_LOADED, [loaded = std::move(loaded)](wxWebViewEvent& event) {
        // Skip lets other handlers bound on the owner see the same loaded event.
        event.Skip();
        loaded();
    });
}

void ScriptedWebPage::KeepOnOwnPage(const OwnPageGuard& guard, MessageHandler onMessage, AddressOpener openInBrowser)
{
    if (!m_owner)
        return;
    BindOwnPageNavigation(*m_owner, guard, std::move(openInBrowser));
    // The handler holds the page weakly: the page's handlers keep it, not
    // the owner's.
    m_owner->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
                  [&guard, page = weak_from_this(), onMessage = std::move(onMessage)](wxWebViewEvent& event) {
                      // The page may already be gone; the message is then checked against no view.
                      const auto self = page.lock();
                      if (const std::optional<std::string> message
                          = OwnPageMessage(guard, self ? self->View() : nullptr, event))
                          onMessage(*message);
                  });
}

void ScriptedWebPage::Load(const wxString& messageHandler, const wxString& html)
{
    if (!m_view || m_scripts.Detached())
        return;
    // Neither call waits for the web engine (see NoWaitWebView), so no
    // event is handled meanwhile: nothing can close the owner or free the
    // view under them.
    m_view->AddScriptMessageHandler(messageHandler);
    m_view->SetPage(html, "about:blank");
}

void ScriptedWebPage::Run(const std::string& script, PageScriptQueue::Answer answer)
{
    // With no view, or a parked one, the answer is told of a failure at once, so the caller never
    // waits for an answer that cannot come; once detached, nobody is told.
    if (!m_view || m_parked) {
        if (answer && !m_scripts.Detached())
            answer(std::nullopt);
        return;
    }
    m_scripts.Run(script, std::move(answer));
}

std::optional<std::string> ScriptedWebPage::RunAndWait(const std::string& script, std::chrono::milliseconds limit)
{
    struct Wait {
        bool done = false;
        std::optional<std::string> answer;
        wxEventLoopBase* loop = nullptr;
    };
    // The wait state is shared with the answer because the answer may arrive after the time limit
    // has ended this call, when a stack variable would be gone.
    const auto wait = std::make_shared<Wait>();
    const std::shared_ptr<ScriptedWebPage> self = shared_from_this();
    Run(script, [wait](std::optional<std::string> output) {
        wait->answer = std::move(output);
        wait->done = true;
        if (wait->loop)
            wait->loop->ScheduleExit();
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each round runs a nested loop that ends on the answer or after the 50 ms timer, so the
    // deadline and Detach are checked at least that often; a 10 s limit means about 200 rounds at
    // most.
    while (!wait->done && !m_scripts.Detached() && std::chrono::steady_clock::now() < deadline) {
        wxGUIEventLoop loop;
        wxTimer tick;
        tick.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
        tick.StartOnce(50);
        wait->loop = &loop;
        loop.Run();
        wait->loop = nullptr;
    }
    // Empty on a failed script, a time-out or a detach alike.
    return wait->answer;
}

void ScriptedWebPage::onScriptResult(wxWebViewEvent& event)
{
    // An answer without a token belongs to nobody here (wx's own waiting
    // RunScript reports a late answer that way); it is dropped.
    std::optional<std::string> output;
    if (!event.IsError())
        output = event.GetString().utf8_string();
    // Keeps the page alive until releaseIfDone has run, whatever the answer does to the owner or
    // the view.
    const std::shared_ptr<ScriptedWebPage> self = shared_from_this();
    m_scripts.Deliver(tokenOf(event), std::move(output));
    releaseIfDone();
}

void ScriptedWebPage::onOwnerDestroyed(wxWindowDestroyEvent& event)
{
    // Destroy events of the owner's children reach this handler too; only the owner's own counts.
    if (!m_owner || event.GetEventObject() != m_owner)
        return;
    m_owner = nullptr;
    m_scripts.Detach();
    // Without an answer on the way the view simply goes with its owner.
    if (m_view && m_scripts.AnswersPending()) {
        m_parked = true;
        WebViewParking::Park(m_view);
    }
}

void ScriptedWebPage::releaseIfDone()
{
    // Runs after each delivered answer, so the last one releases the parked view.
    if (m_parked && m_view && !m_scripts.AnswersPending())
        WebViewParking::Release(m_view);
}
