#include "shell/ui/MainFrame.h"

#include "shell/core/AppState.h"
#include "shell/core/CompletionImages.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/core/RecentProjects.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/WxText.h"

#include "platform/config/ConfigStore.h"
#include "shell/core/AppState.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <wx/listbox.h>

#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdio>

using namespace CommandId;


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

CMainFrame::CMainFrame(ShellHost& shell) : m_shell(shell), m_nAppLook(readApplicationLook())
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

    InstallFrameCommands();
    if (!CreateRibbon()) {
        wxMessageBox(ToWx(u"当前系统无法加载菜单,可能是缺少系统组件或者是精简版的系统,建议打完补丁,或者重装系统"),
                     ToWx(kProductName), wxOK, this);
    }
    OnApplicationLook(m_nAppLook);
    if (!CreateDockingWindows() || !CreateMainStatusBar())
        return false;
    DockPanes();
    BindCommands();
    SetUpAccelerators();

    m_debugger.Create();
    LoadCompletionImages(g_App, g_App.strAppDir);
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
        FillPane(spec.id, pane);
    }
    return true;
}

bool CMainFrame::CreateMainStatusBar()
{
    m_statusBar = new CMainStatusBar(this);
    m_statusBar->SetLinkAddress(ToWx(g_App.strPlatformWebSite));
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
    m_shell.Project().LoadProject(path);
    const std::u16string projectFile = m_shell.Project().ProjectFilePath();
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

void CMainFrame::FillPane(int paneId, wxWindow* pane)
{
    wxWindow* content = nullptr;
    if (const PaneContentFactory* factory = m_shell.PaneContent(paneId))
        content = (*factory)(pane);
    else if (paneId == ID_VIEW_OUTPUTWND)
        content = m_outputList = new wxListBox(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                               wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    if (!content)
        return;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    pane->SetSizer(sizer);
}

void CMainFrame::QueueStatus(StatusRequest request)
{
    PostSetStatus(this, std::move(request));
}

void CMainFrame::SetFrameTitle(std::u16string_view title)
{
    SetTitle(ToWx(title));
}

void CMainFrame::AddOutputRow(std::u16string_view text)
{
    if (!m_outputList)
        return;
    m_outputList->Append(ToWx(text));
    m_outputList->EnsureVisible(static_cast<int>(m_outputList->GetCount()) - 1);
}

void CMainFrame::ClearOutput()
{
    if (m_outputList)
        m_outputList->Clear();
}

void CMainFrame::ShowAllPanes()
{
    for (const auto& [id, pane] : m_panes)
        m_dockManager.GetPane(pane).Show();
    m_dockManager.Update();
}

