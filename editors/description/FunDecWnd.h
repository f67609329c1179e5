#pragma once

// The "功能描述" pane's content: the function description page in a web
// view (WebKitGTK). The page is loaded once; a function shown before it has
// finished loading is kept and written as soon as it has. The page's copy
// button posts the example's text to the "lumivaret" script message
// handler, which puts it on the clipboard and says "复制成功!" in a message
// box; without an example shown it does neither. The page neither reloads (F5) nor shows a context menu. The view
// shows only this page (OwnPageGuard): every other navigation is
// cancelled, web links go to the browser, and messages are taken only from
// this page. Scripts run
// without waiting (WebPage): the pane can be closed at any moment,
// answers still on the way included.

#include "editors/description/FunctionDescriptionPage.h"

#include "support/webview/OwnPageGuard.h"

#include <wx/panel.h>

#include <memory>
#include <optional>
#include <string>

class WebPage;

// The embedded page.
class CKXHtmlExample : public wxPanel {
public:
    explicit CKXHtmlExample(wxWindow* parent);

    // Fills the page's four elements; the group and the name are not shown.
    void RenderFunction(std::u16string_view group, std::u16string_view name, std::u16string_view prototype,
                        std::u16string_view description, std::u16string_view example);
    // Whether the page has loaded and takes renderings.
    bool IsPageReady() const { return m_ready; }
    // Runs a script on the page and waits for its result (nothing when it
    // failed or the page is not ready): for tests.
    std::optional<std::string> RunPageScript(const std::string& script);
    // The text the copy button put on the clipboard last.
    const std::string& LastCopiedText() const { return m_lastCopied; }
    // The web view (a wxWebView), if the engine could make one.
    wxWindow* WebView() const;
    // The page's scripts and their answers.
    WebPage* Scripts() const { return m_page.get(); }

private:
    void OnLoaded();
    void OnCopied(const std::string& text);
    void apply(const FunctionPageMarkup& markup);

    OwnPageGuard m_guard;
    std::shared_ptr<WebPage> m_page;
    bool m_ready = false;
    std::optional<FunctionPageMarkup> m_pending;
    std::string m_lastCopied;
};

// The pane: the page over its whole client area.
class CKXFunDecWnd : public wxPanel {
public:
    explicit CKXFunDecWnd(wxWindow* parent);

    void ShowFunction(std::u16string_view group, std::u16string_view name, std::u16string_view prototype,
                      std::u16string_view description, std::u16string_view example);
    // The page, made on first use.
    CKXHtmlExample* Page();

private:
    CKXHtmlExample* m_page = nullptr;
};

// The window id of the pane's content, for tests and look-ups.
inline constexpr int kFunctionDescriptionPageId = 341;
