#include "shell/ui/MainFrame.h"

#include "shell/core/AppDefaults.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/core/ShellHooks.h"
#include "shell/core/RecentProjects.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/WxText.h"

#include "platform/config/ConfigStore.h"
#include "support/text/AppGlobals.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cstdio>

using namespace CommandId;

std::u16string g_strPlatformWebSite;
std::u16string g_strPlatformUserCentre;

namespace {

struct PaneSpec {
    int id;
    std::u16string_view caption;
    const char* name;
};

// In the order the panes are created.
constexpr PaneSpec kPanes[] = {
    {ID_VIEW_OUTPUTWND, u"输出框", "output"},
    {ID_VIEW_DECFUNWNDS, u"功能描述", "functionDescription"},
    {ID_VIEW_PROPERTIESWND, u"属性", "properties"},
    {ID_VIEW_PROJFILE, u"项目管理", "project"},
    {ID_VIEW_CLASSVIEW, u"Lumivaret库", "library"},
};

int readApplicationLook()
{
    const auto stored = platform::ConfigStore::ReadInt(RegistryKey::kWorkspace, RegistryKey::kApplicationLook);
    return stored.value_or(kDefaultApplicationLook);
}

std::u16string formatDecimal(const char* format, long long first, long long second = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return support::FromUtf8(buffer);
}

} // namespace

CMainFrame::CMainFrame() : m_nAppLook(readApplicationLook())
{
}

CMainFrame::~CMainFrame()
{
    StopBackgroundThreads();
    m_debugger.Close();
    m_dockManager.UnInit();
}

bool CMainFrame::CreateFrame(wxDocManager* manager)
{
    if (!Create(manager, nullptr, wxID_ANY, ToWx(FormatFrameTitle(u"")), wxDefaultPosition, wxSize(1280, 860)))
        return false;
    SetMinSize(wxSize(800, 560));
    if (ReadMainSetting(SettingsKey::kOpen, SettingsKey::kFirst).empty())
        WriteMainSetting(SettingsKey::kOpen, SettingsKey::kFirst, u"FALSE");

    m_dockManager.SetManagedWindow(this);
    m_dockManager.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    GetNotebook()->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
                                      | wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_WINDOWLIST_BUTTON);
    m_dockManager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("documents").CenterPane().PaneBorder(false));

    if (!CreateRibbon()) {
        wxMessageBox(ToWx(u"当前系统无法加载菜单,可能是缺少系统组件或者是精简版的系统,建议打完补丁,或者重装系统"),
                     ToWx(kProductName), wxOK, this);
    }
    OnApplicationLook(m_nAppLook);
    if (!CreateDockingWindows() || !CreateStatusBar())
        return false;
    DockPanes();
    BindCommands();

    m_debugger.Create();
    SetTitle(ToWx(FormatFrameTitle(u"")));
    StartBackgroundThreads();
    m_dockManager.Update();
    return true;
}

bool CMainFrame::CreateDockingWindows()
{
    for (const PaneSpec& spec : kPanes) {
        auto* pane = new wxPanel(this, spec.id, wxDefaultPosition, wxSize(100, 100),
                                 wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxString::FromAscii(spec.name));
        m_panes[spec.id] = pane;
    }
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    m_statusBar = new CMainStatusBar(this);
    m_statusBar->SetLinkAddress(ToWx(g_strPlatformWebSite));
    SetStatusBar(m_statusBar);
    return true;
}

void CMainFrame::DockPanes()
{
    auto paneInfo = [](const PaneSpec& spec) {
        return wxAuiPaneInfo()
            .Name(wxString::FromAscii(spec.name))
            .Caption(ToWx(spec.caption))
            .CloseButton(true)
            .MaximizeButton(false)
            .Gripper(false)
            .Dockable(true)
            .Floatable(true);
    };
    const auto& project = kPanes[3];
    const auto& library = kPanes[4];
    const auto& output = kPanes[0];
    const auto& description = kPanes[1];
    const auto& properties = kPanes[2];
    m_dockManager.AddPane(m_panes[project.id], paneInfo(project).Left().Layer(1).Row(0).Position(0).BestSize(260, 300));
    m_dockManager.AddPane(m_panes[library.id], paneInfo(library).Left().Layer(1).Row(0).Position(1).BestSize(260, 300));
    m_dockManager.AddPane(m_panes[output.id], paneInfo(output).Bottom().Layer(0).Row(0).Position(0).BestSize(600, 200));
    m_dockManager.AddPane(m_panes[description.id],
                          paneInfo(description).Bottom().Layer(0).Row(0).Position(1).BestSize(400, 200));
    m_dockManager.AddPane(m_panes[properties.id],
                          paneInfo(properties).Right().Layer(1).Row(0).Position(0).BestSize(260, 300));
}

void CMainFrame::StartBackgroundThreads()
{
    // The threads' work (automatic backups, version check and news,
    // catalogue updates) is installed by the projects subsystem.
    m_threads.Start(BackgroundTasks{});
}

void CMainFrame::StopBackgroundThreads()
{
    m_threads.StopAndJoin();
}

void CMainFrame::BindCommands()
{
    Bind(WM_SET_STATUS, &CMainFrame::OnSetStatus, this);
    Bind(WM_OPEN_PROJECT, &CMainFrame::OnOpenProjectPath, this);
    Bind(WM_DESKTOP_ALERT, &CMainFrame::OnDesktopAlert, this);
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
}

// ---- status bar ----------------------------------------------------------

void CMainFrame::SetStatusText(std::u16string_view text, std::u16string_view tip)
{
    m_statusBar->SetElementText(ID_STATUS_TEXT, ToWx(text), ToWx(tip));
}

void CMainFrame::SetCaretPosStatus(int line, int column)
{
    if (m_statusBar->HasElement(ID_STATUS_CARET))
        m_statusBar->SetElementText(ID_STATUS_CARET, ToWx(formatDecimal("行: %lld   列: %lld", line, column)),
                                    ToWx(u"光标所在位置"));
}

void CMainFrame::SetFileSizeStatus(long long size)
{
    if (!m_statusBar->HasElement(ID_STATUS_FILESIZE))
        return;
    const wxString text = ToWx(formatDecimal("文件大小: %lld", size));
    m_statusBar->SetElementText(ID_STATUS_FILESIZE, text, text);
}

void CMainFrame::ShowProgressBar(bool show)
{
    m_statusBar->ShowProgressBar(show);
}

void CMainFrame::SetProgressPos(int position)
{
    m_statusBar->SetProgressPos(position);
}

void CMainFrame::OnSetStatus(SetStatusEvent& event)
{
    const StatusRequest& request = event.Request();
    switch (DecodeStatusRequest(request)) {
    case StatusAction::ShowText:
        SetStatusText(request.text, u"");
        break;
    case StatusAction::CreateProgressBar:
        ShowProgressBar(true);
        break;
    case StatusAction::RemoveProgressBar:
        ShowProgressBar(false);
        break;
    case StatusAction::SetProgress:
        SetProgressPos(ProgressPosition(request));
        break;
    case StatusAction::Nothing:
        break;
    }
}

// ---- messages ------------------------------------------------------------

void CMainFrame::OnOpenProjectPath(OpenProjectEvent& event)
{
    const std::u16string path = event.Request().path;
    wxGetApp().OpenProjectByPath(path);
    const std::u16string projectFile = g_ShellHooks.ProjectFilePath();
    if (!projectFile.empty())
        AddRecentProject(projectFile);
}

void CMainFrame::OnDesktopAlert(DesktopAlertEvent& event)
{
    m_lastAlert = event.Record();
    if (m_alertPresenter)
        m_alertPresenter(m_lastAlert);
    WriteMainSetting(SettingsKey::kNews, SettingsKey::kId, formatDecimal("%lld", m_lastAlert.id));
}

void CMainFrame::SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter)
{
    m_alertPresenter = std::move(presenter);
}

// ---- panes ---------------------------------------------------------------

wxWindow* CMainFrame::Pane(int paneId) const
{
    const auto found = m_panes.find(paneId);
    return found == m_panes.end() ? nullptr : found->second;
}

bool CMainFrame::IsPaneShown(int paneId) const
{
    wxWindow* pane = Pane(paneId);
    if (!pane)
        return false;
    const wxAuiPaneInfo& info = const_cast<wxAuiManager&>(m_dockManager).GetPane(pane);
    return info.IsOk() && info.IsShown();
}

void CMainFrame::TogglePane(int paneId)
{
    wxWindow* pane = Pane(paneId);
    if (!pane)
        return;
    wxAuiPaneInfo& info = m_dockManager.GetPane(pane);
    info.Show(!info.IsShown());
    m_dockManager.Update();
    if (info.IsShown())
        pane->SetFocus();
}

void CMainFrame::ShowAllPanes()
{
    for (const auto& [id, pane] : m_panes)
        m_dockManager.GetPane(pane).Show();
    m_dockManager.Update();
}

// ---- commands ------------------------------------------------------------

void CMainFrame::InstallCommandHandler(int id, std::function<void()> handler)
{
    m_commandHandlers[id] = std::move(handler);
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
    if (!RunCommand(event.GetId()))
        event.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enabled = false;
    bool checked = false;
    bool hasCheck = false;
    if (!CommandRule(event.GetId(), enabled, checked, hasCheck)) {
        event.Skip();
        return;
    }
    event.Enable(enabled);
    if (hasCheck)
        event.Check(checked);
}

bool CMainFrame::RunCommand(int id)
{
    if (const auto handler = m_commandHandlers.find(id); handler != m_commandHandlers.end()) {
        handler->second();
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        return wxGetApp().OnOpenRecentFile(id);
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        OnApplicationLook(id);
        return true;
    }
    switch (id) {
    case ID_VIEW_PROJFILE:
    case ID_VIEW_CLASSVIEW:
    case ID_VIEW_PROPERTIESWND:
    case ID_VIEW_OUTPUTWND:
    case ID_VIEW_DECFUNWNDS:
        TogglePane(id);
        return true;
    case ID_VIEW_STATUS_BAR:
        m_statusBar->Show(!m_statusBar->IsShown());
        SendSizeEvent();
        return true;
    case ID_VIEW_MORE:
        return true; // the button only opens its menu
    case ID_FILE_CLOSE:
        if (wxDocument* document = GetDocumentManager()->GetCurrentDocument(); document && document->Close())
            document->DeleteAllViews();
        return true;
    case ID_APP_EXIT:
        Close();
        return true;
    case ID_APP_ABOUT:
        OpenHelpFile();
        return true;
    case ID_KX_OPENSTARTVIEW:
        wxGetApp().OpenStartPage();
        return true;
    case ID_KX_OPENVIPVIEW:
        if (!g_strPlatformUserCentre.empty())
            wxLaunchDefaultBrowser(ToWx(g_strPlatformUserCentre));
        return true;
    case ID_BTN_COMTESTTOOLS:
        LaunchSiblingProgram(u"Proofbench");
        return true;
    case ID_BTN_COMTOOLS:
        LaunchSiblingProgram(u"Facetviewer");
        return true;
    case ID_BTN_PACKGEFILES:
        LaunchSiblingProgram(u"Bundlewright");
        return true;
    default:
        return false;
    }
}

// Enabled state and check mark of the frame's commands. A command whose
// handler comes with a later subsystem is disabled until it is installed.
bool CMainFrame::CommandRule(int id, bool& enabled, bool& checked, bool& hasCheck)
{
    const bool installed = m_commandHandlers.contains(id);
    const bool projectOpen = g_ShellHooks.ProjectOpen();
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        enabled = g_ShellHooks.CanLoadProjects() && !m_bBusy;
        return true;
    }
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        enabled = true;
        hasCheck = true;
        checked = id == m_nAppLook;
        return true;
    }
    switch (id) {
    case ID_VIEW_PROJFILE:
    case ID_VIEW_CLASSVIEW:
    case ID_VIEW_PROPERTIESWND:
    case ID_VIEW_OUTPUTWND:
    case ID_VIEW_DECFUNWNDS:
        enabled = true;
        hasCheck = true;
        checked = IsPaneShown(id);
        return true;
    case ID_VIEW_STATUS_BAR:
        enabled = true;
        hasCheck = true;
        checked = m_statusBar && m_statusBar->IsShown();
        return true;
    case ID_VIEW_MORE:
    case ID_VIEW_LOOKS:
    case ID_FILE_RECENT_LIST:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_KX_OPENSTARTVIEW:
    case ID_BTN_COMTESTTOOLS:
    case ID_BTN_COMTOOLS:
    case ID_BTN_PACKGEFILES:
        enabled = true;
        return true;
    case ID_FILE_CLOSE:
        enabled = GetDocumentManager() && GetDocumentManager()->GetCurrentDocument();
        return true;
    case ID_KX_OPENVIPVIEW:
        enabled = !g_strPlatformUserCentre.empty();
        return true;
    case ID_KX_COMPILE:
    case ID_KX_BUILD:
    case ID_KX_CLEAR:
        enabled = installed && projectOpen && !m_bBusy;
        return true;
    case ID_KX_OPENBUILD:
    case ID_KX_REAL_BAK:
        enabled = installed && projectOpen;
        return true;
    case ID_BTN_TLLINFO:
        enabled = installed && projectOpen && g_ShellHooks.ModuleProject();
        return true;
    case ID_DEBUG_START:
    case ID_DEBUG_TOGGLE_BREAKPOINT:
    case ID_DEBUG_CLEAR_BREAKPOINTS:
        m_debugger.debugEnabled = false;
        enabled = false;
        return true;
    case ID_DEBUG_STOP:
    case ID_DEBUG_STEP_OVER:
    case ID_DEBUG_STEP:
        enabled = false;
        return true;
    default:
        break;
    }
    // Every other ribbon command: available once its handler is installed.
    if (!CommandLabel(id).empty()) {
        enabled = installed;
        return true;
    }
    return false;
}

void CMainFrame::LaunchSiblingProgram(std::u16string_view name)
{
    const std::u16string program = JoinPath(g_strAppDir, name);
    if (!wxFileExists(ToWx(program)))
        return; // like the desktop's "open" of a missing program: nothing happens
    const std::string path = support::ToUtf8(program);
    const char* argv[] = {path.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

void CMainFrame::OpenHelpFile()
{
    const std::u16string help = JoinPath(g_strAppDir, u"Lumivaret帮助文档.chm");
    if (wxFileExists(ToWx(help)))
        wxLaunchDefaultApplication(ToWx(help));
}
