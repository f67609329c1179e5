// The frame's side of the command table: the actions of the commands the
// frame owns (panes, status bar, looks, closing, help, the sibling
// programs), the one handler that runs any command from the table, the
// update handler that reads its enable and check rules, and the keys.

#include "shell/ui/MainFrame.h"

#include "shell/core/AppState.h"
#include "shell/core/FrameKeys.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/DocumentClosing.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/MenuIds.h"
#include "shell/ui/WxText.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/DesktopBrowser.h"

#include <wx/accel.h>
#include <wx/utils.h>

#include <vector>

using namespace CommandId;

namespace {

// A menu of a drop-down button, from the items of a fixed menu.
std::function<std::vector<CommandMenuEntry>()> menuOf(std::span<const MenuItemSpec> items)
{
    return [items] {
        std::vector<CommandMenuEntry> entries;
        for (const MenuItemSpec& item : items)
            entries.push_back({item.id, std::u16string(item.label)});
        return entries;
    };
}

} // namespace

void CMainFrame::InstallFrameCommands()
{
    CommandTable& table = m_shell.Commands();
    const auto always = [](int) { return true; };
    const auto install = [&](int id, std::function<void(int)> run) { table.Install(id, std::move(run), always); };

    for (const int pane : {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW, ID_VIEW_PROPERTIESWND, ID_VIEW_OUTPUTWND,
                           ID_VIEW_DECFUNWNDS}) {
        install(pane, [this](int id) { TogglePane(id); });
        if (CommandRow row = *table.Find(pane); !row.checked) {
            row.checked = [this](int id) { return IsPaneShown(id); };
            table.Add(std::move(row));
        }
    }
    install(ID_VIEW_STATUS_BAR, [this](int) {
        m_statusBar->Show(!m_statusBar->IsShown());
        SendSizeEvent();
    });
    CommandRow statusBar = *table.Find(ID_VIEW_STATUS_BAR);
    statusBar.checked = [this](int) { return m_statusBar && m_statusBar->IsShown(); };
    table.Add(std::move(statusBar));

    CommandRow looks;
    looks.id = ID_VIEW_APPLOOK_FIRST;
    looks.lastId = ID_VIEW_APPLOOK_LAST;
    looks.label = u"皮肤";
    looks.run = [this](int id) { OnApplicationLook(id); };
    looks.checked = [this](int id) { return id == m_nAppLook; };
    looks.radio = true;
    table.Add(std::move(looks));

    for (const auto& [id, items] : {std::pair{ID_VIEW_MORE, ViewMoreMenu()}, std::pair{ID_VIEW_LOOKS, LookMenu()}}) {
        CommandRow row = *table.Find(id);
        row.run = [](int) {}; // the button only opens its menu
        row.menu = menuOf(items);
        row.radio = id == ID_VIEW_LOOKS;
        table.Add(std::move(row));
    }

    table.Install(ID_FILE_CLOSE, [this](int) {
        if (wxDocument* document = GetDocumentManager()->GetCurrentDocument())
            CloseDocuments(*GetDocumentManager(), {document}, UnsavedChanges::AskFirst);
    }, [this](int) { return GetDocumentManager() && GetDocumentManager()->GetCurrentDocument(); });
    install(ID_APP_EXIT, [this](int) { Close(); });
    install(ID_NEXT_PANE, [this](int) { FocusNextPane(true); });
    install(ID_PREV_PANE, [this](int) { FocusNextPane(false); });
    install(ID_APP_ABOUT, [this](int) { OpenHelpFile(); });
    install(ID_KX_OPENVIPVIEW, [](int) { OpenWebAddress(ToWx(g_App.strPlatformUserCentre)); });
    install(ID_BTN_COMTESTTOOLS, [this](int) { LaunchSiblingProgram(u"Proofbench"); });
    install(ID_BTN_COMTOOLS, [this](int) { LaunchSiblingProgram(u"Facetviewer"); });
    install(ID_BTN_PACKGEFILES, [this](int) { LaunchSiblingProgram(u"Bundlewright"); });
}

void CMainFrame::SetUpAccelerators()
{
    // The frame's keys. A key whose command cannot run now goes on to the
    // focused window (the frame's command handler passes it over), so a
    // text field still copies with Ctrl+C while no editor is wired in.
    std::vector<wxAcceleratorEntry> entries;
    for (const CommandRow& row : m_shell.Commands().Rows()) {
        if (!row.frameKey)
            continue;
        for (const std::u16string& key : {row.key, row.alternateKey}) {
            wxAcceleratorEntry entry;
            if (!key.empty() && entry.FromString(ToWx(key))) {
                entry.Set(entry.GetFlags(), entry.GetKeyCode(), row.id);
                entries.push_back(entry);
            }
        }
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

bool CMainFrame::IsCommandEnabled(int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
    if (!m_shell.Commands().Run(CommandIdOfMenuItem(event.GetId())))
        event.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const std::optional<CommandState> state = m_shell.Commands().StateOf(CommandIdOfMenuItem(event.GetId()));
    if (!state) {
        event.Skip();
        return;
    }
    event.Enable(state->enabled);
    if (state->hasCheck)
        event.Check(state->checked);
}

// The help files and two of the sibling programs are not shipped with the
// IDE: a button that finds nothing says so instead of doing nothing.
bool CMainFrame::ReportIfMissing(std::u16string_view name)
{
    if (wxFileExists(ToWx(JoinPath(g_App.strAppDir, name))))
        return false;
    SetStatusText(MissingFileText(name), JoinPath(g_App.strAppDir, name));
    return true;
}

void CMainFrame::LaunchSiblingProgram(std::u16string_view name)
{
    if (ReportIfMissing(name))
        return;
    const std::string path = support::ToUtf8(JoinPath(g_App.strAppDir, name));
    const char* argv[] = {path.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

void CMainFrame::OpenToolHelp()
{
    if (!ReportIfMissing(kHelpFileName))
        wxLaunchDefaultApplication(ToWx(JoinPath(g_App.strAppDir, kHelpFileName)));
}

void CMainFrame::OpenHelpFile()
{
    if (!ReportIfMissing(kAboutHelpFileName))
        wxLaunchDefaultApplication(ToWx(JoinPath(g_App.strAppDir, kAboutHelpFileName)));
}
