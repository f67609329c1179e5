#include "editors/feature/EditorsFeature.h"

#include "editors/catalog/ApiCatalog.h"

void EditorsFeature::Register(IShell& shell)
{
    g_ApiCatalog.SetMessageSink([&shell](std::u16string_view text) { shell.ShowMessage(text); });
    shell.Startup().loadCatalog = [](std::u16string_view path) { return g_ApiCatalog.Load(path); };
}
