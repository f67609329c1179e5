#include "shell/ui/StartHtmlDia.h"

#include "shell/core/AppState.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"

#include "support/webview/WebPage.h"
#include "support/wx/DesktopBrowser.h"

#include <wx/sizer.h>
#include <wx/weakref.h>

namespace {

std::vector<std::u16string> recentProjects()
{
    std::vector<std::u16string> files;
    if (auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp))
        app->GetRecentFiles(files);
    return files;
}

// Posted, so the frame opens the project after the click has been handled.
void postOpenProject(std::u16string path)
{
    if (wxWindow* frame = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        PostOpenProject(frame, std::move(path));
}

} // namespace

CStartHtmlDia::CStartHtmlDia(wxWindow* parent)
    : wxPanel(parent, kStartPageWindowId), m_presenter(postOpenProject)
{
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // Starting the web engine takes longer than the rest of start-up put
    // together: it starts once the frame is on the screen and the event
    // loop has caught up, so the frame shows and answers without waiting.
    Bind(wxEVT_IDLE, &CStartHtmlDia::OnIdleBeforePage, this);
}

void CStartHtmlDia::OnIdleBeforePage(wxIdleEvent& event)
{
    event.Skip();
    const wxWindow* frame = wxGetTopLevelParent(this);
    if (!frame || !frame->IsShownOnScreen())
        return;
    Unbind(wxEVT_IDLE, &CStartHtmlDia::OnIdleBeforePage, this);
    CallAfter(&CStartHtmlDia::CreatePage);
}

CStartHtmlDia::~CStartHtmlDia()
{
    m_presenter.OnDestroy();
}

void CStartHtmlDia::CreatePage()
{
    // Starting the web engine may run the event loop for a moment, in which
    // the page may be closed (the IDE told to end, a project opened).
    const wxWeakRef<wxWindow> alive(this);
    if (IsBeingDeleted())
        return;
    std::shared_ptr<WebPage> page = WebPage::Create(this);
    if (!alive || !page)
        return;
    m_page = std::move(page);
    GetSizer()->Add(m_page->ViewWindow(), 1, wxEXPAND);
    Layout();
    m_page->EnableContextMenu(false);
    // The view's events come up to this window, and stop coming once the
    // window has gone. The page's script says when it is there and posts
    // every click; no script is run from here. Messages of any other page
    // are dropped.
    m_page->KeepOnOwnPage(
        m_guard,
        [this](const std::string& message) {
            if (message == kStartPageReadyMessage) {
                m_ready = true;
                m_guard.PageShown();
            } else {
                m_presenter.OnPageMessage(message);
            }
        },
        &OpenWebAddress);
    // F5 would reload the page.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F5)
            event.Skip();
    });
    const AppGlobals& globals = g_App;
    StartPageContent content = m_presenter.Content(
        globals.strAppDir, recentProjects(),
        {globals.strPlatformWebSite, globals.strPlatformForum, globals.strPlatformTutorials});
    content.messageToken = m_guard.Token();
    m_page->Load(kStartPageMessageHandler, wxString::FromUTF8(BuildStartPageHtml(content)));
}

std::optional<std::string> CStartHtmlDia::RunPageScript(const std::string& script)
{
    if (!m_ready || !m_page)
        return std::nullopt;
    return m_page->RunAndWait(script);
}

wxWindow* CStartHtmlDia::WebView() const
{
    return m_page ? m_page->ViewWindow() : nullptr;
}
