#include "support/webview/WebPage.h"

#include <cstdio>

#include <dlfcn.h>

namespace {

// Found beside the program once installed, in the build tree's library
// folder otherwise (both on the program's library path).
constexpr char kModuleName[] = "liblumivaret_webpages.so";

using MakeWebPage = void (*)(wxWindow*, std::shared_ptr<WebPage>*);

// Loaded once and kept: the engine cannot be unloaded while the program runs.
MakeWebPage loadModule()
{
    void* module = dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = dlerror();
        std::fprintf(stderr, "Lumivaret: the web pages cannot be shown: %s\n", error ? error : kModuleName);
        return nullptr;
    }
    auto* make = reinterpret_cast<MakeWebPage>(dlsym(module, "lumivaret_make_web_page"));
    if (!make)
        std::fprintf(stderr, "Lumivaret: %s has no lumivaret_make_web_page\n", kModuleName);
    return make;
}

} // namespace

std::shared_ptr<WebPage> WebPage::Create(wxWindow* owner)
{
    static const MakeWebPage make = loadModule();
    std::shared_ptr<WebPage> page;
    if (make)
        make(owner, &page);
    return page;
}
