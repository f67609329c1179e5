#include "shell/ui/BrowserLauncher.h"

#include "shell/ui/LumivaretApp.h"
#include "shell/ui/WxText.h"

#include "support/wx/DesktopBrowser.h"

#include <gio/gio.h>

namespace {

// "<what> <address or folder>" in the status bar.
void reportNotOpened(std::u16string_view what, const wxString& target)
{
    auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp);
    if (!app || !app->MainFrame())
        return;
    const std::u16string text = std::u16string(what) + u" " + FromWx(target);
    app->Shell().SetStatusText(text, text);
}

// The desktop's default program for folders, started on the folder; false
// when there is none or it could not be started.
bool launchFileManager(const wxString& folder)
{
    GAppInfo* program = g_app_info_get_default_for_type("inode/directory", FALSE);
    if (!program)
        return false;
    GFile* file = g_file_new_for_path(folder.utf8_str());
    GList files = {file, nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch(program, &files, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(file);
    g_object_unref(program);
    return launched;
}

} // namespace

void SayWhenNoBrowserTakesAWebAddress()
{
    SetNoBrowserReport([](const wxString& address) { reportNotOpened(u"无法打开网页", address); });
}

bool OpenInFileManager(const wxString& folder)
{
    const bool opened = launchFileManager(folder);
    if (!opened)
        reportNotOpened(u"无法打开文件夹", folder);
    return opened;
}
