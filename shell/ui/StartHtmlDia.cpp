#include "shell/ui/StartHtmlDia.h"

#include "shell/core/AppState.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/WxText.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>

namespace {

// Answers "1" once our page (not the blank one before it) is there.
constexpr char kPageProbe[] = "document.getElementById(\"histroyList\") ? \"1\" : \"0\"";

bool isWebAddress(const wxString& url)
{
    return url.StartsWith("http://") || url.StartsWith("https://");
}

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
    m_webView = wxWebView::New(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_webView, 1, wxEXPAND);
    SetSizer(sizer);
    m_webView->EnableContextMenu(false);
    m_webView->Bind(wxEVT_WEBVIEW_LOADED, &CStartHtmlDia::OnLoaded, this);
    m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &CStartHtmlDia::OnNavigating, this);
    m_webView->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent& event) {
        if (isWebAddress(event.GetURL()))
            wxLaunchDefaultBrowser(event.GetURL());
    });
    m_webView->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
                    [this](wxWebViewEvent& event) { m_presenter.OnPageMessage(event.GetString().utf8_string()); });
    m_webView->AddScriptMessageHandler(kStartPageMessageHandler);
    // F5 would reload the page.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F5)
            event.Skip();
    });
    const AppGlobals& globals = g_App;
    const StartPageContent content
        = m_presenter.Content(globals.strAppDir, recentProjects(), {globals.strPlatformWebSite, {}, {}});
    m_webView->SetPage(wxString::FromUTF8(BuildStartPageHtml(content)), "about:blank");
}

CStartHtmlDia::~CStartHtmlDia()
{
    m_presenter.OnDestroy();
}

void CStartHtmlDia::OnLoaded(wxWebViewEvent& event)
{
    event.Skip();
    if (m_ready)
        return;
    // The blank page reports its load first.
    wxString answer;
    m_ready = m_webView->RunScript(kPageProbe, &answer) && answer == "1";
}

// The page never leaves itself: its own links are handled by its script,
// and the platform's pages open in the browser.
void CStartHtmlDia::OnNavigating(wxWebViewEvent& event)
{
    const wxString url = event.GetURL();
    if (url.StartsWith("about:") || url.StartsWith("data:"))
        return;
    event.Veto();
    if (isWebAddress(url))
        wxLaunchDefaultBrowser(url);
}

std::optional<std::string> CStartHtmlDia::RunPageScript(const std::string& script)
{
    if (!m_ready)
        return std::nullopt;
    wxString output;
    if (!m_webView->RunScript(wxString::FromUTF8(script), &output))
        return std::nullopt;
    return output.utf8_string();
}
