#include "editors/description/FunDecWnd.h"

#include "shell/api/AppGlobals.h"
#include "support/text/Utf8Codec.h"
#include "support/webview/WebPage.h"
#include "support/wx/DesktopBrowser.h"
#include "support/wx/MessageBox.h"

#include <wx/clipbrd.h>
#include <wx/sizer.h>

namespace {

constexpr char kScriptHandler[] = "lumivaret";
// Answers "1" once the page (not the blank one before it) is there.
constexpr char kPageProbe[] = "document.getElementById(\"FunctionExample\") ? \"1\" : \"0\"";

} // namespace

CKXHtmlExample::CKXHtmlExample(wxWindow* parent) : wxPanel(parent, kFunctionDescriptionPageId)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_page = WebPage::Create(this);
    if (!m_page)
        return;
    sizer->Add(m_page->ViewWindow(), 1, wxEXPAND);
    m_page->EnableContextMenu(false);
    // The view's events come up to this window, and stop coming once the
    // window has gone. The page never leaves itself (a dropped link
    // included); web addresses open in the browser.
    m_page->OnLoaded([this] { OnLoaded(); });
    m_page->KeepOnOwnPage(m_guard, [this](const std::string& text) { OnCopied(text); }, &OpenWebAddress);
    // F5 would reload the page and lose what it shows.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F5)
            event.Skip();
    });
    m_page->Load(kScriptHandler, wxString::FromUTF8(FunctionDescriptionPageHtml(m_guard.Token())));
}

wxWindow* CKXHtmlExample::WebView() const
{
    return m_page ? m_page->ViewWindow() : nullptr;
}

void CKXHtmlExample::OnLoaded()
{
    if (m_ready)
        return;
    // The blank page reports its load first; only our page has the
    // elements, and renderings wait until it is there. The answer comes
    // later, and only while this window exists.
    m_page->Run(kPageProbe, [this](std::optional<std::string> answer) {
        if (m_ready || answer != "1")
            return;
        m_ready = true;
        m_guard.PageShown();
        if (m_pending) {
            const FunctionPageMarkup markup = std::move(*m_pending);
            m_pending.reset();
            apply(markup);
        }
    });
}

// The copy button's message (a message of any other page never comes here).
// With no example shown (no function yet, or one without an example) there
// is nothing to copy: the clipboard keeps what it holds and nothing is said.
void CKXHtmlExample::OnCopied(const std::string& text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    m_lastCopied = text;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }
    // Said once the web engine's call has returned.
    CallAfter([this] {
        ShowMessageBox(wxString::FromUTF8("复制成功!"), wxString::FromUTF8(support::ToUtf8(kProductName)), wxOK,
                       wxGetTopLevelParent(this));
    });
}

void CKXHtmlExample::apply(const FunctionPageMarkup& markup)
{
    m_page->Run(RenderFunctionScript(markup));
}

void CKXHtmlExample::RenderFunction(std::u16string_view, std::u16string_view, std::u16string_view prototype,
                                    std::u16string_view description, std::u16string_view example)
{
    FunctionPageMarkup markup = RenderFunctionMarkup(prototype, description, example);
    if (!m_ready) {
        m_pending = std::move(markup);
        return;
    }
    apply(markup);
}

std::optional<std::string> CKXHtmlExample::RunPageScript(const std::string& script)
{
    if (!m_ready)
        return std::nullopt;
    return m_page->RunAndWait(script);
}

CKXFunDecWnd::CKXFunDecWnd(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    SetSizer(new wxBoxSizer(wxVERTICAL));
    // Starting the web engine costs more than the rest of the frame: the
    // page is made when the pane first appears on screen or has a function
    // to show, not while the IDE starts with the pane behind another tab.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!m_page && IsShownOnScreen())
            CallAfter([this] { Page(); });
    });
}

CKXHtmlExample* CKXFunDecWnd::Page()
{
    if (!m_page) {
        m_page = new CKXHtmlExample(this);
        GetSizer()->Add(m_page, 1, wxEXPAND);
        Layout();
    }
    return m_page;
}

void CKXFunDecWnd::ShowFunction(std::u16string_view group, std::u16string_view name, std::u16string_view prototype,
                                std::u16string_view description, std::u16string_view example)
{
    Page()->RenderFunction(group, name, prototype, description, example);
}
