// The entry point of liblumivaret_webpages.so, the module that holds the web
// engine (see WebPage.h).

#include "support/webview/ScriptedWebPage.h"

extern "C" void lumivaret_make_web_page(wxWindow* owner, std::shared_ptr<WebPage>* page)
{
    *page = ScriptedWebPage::Create(owner);
}
