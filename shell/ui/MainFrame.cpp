#include "shell/ui/MainFrame.h"

#include "shell/core/AppState.h"
#include "shell/core/CompletionImages.h"
#include "shell/core/FrameLayout.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/core/RecentProjects.h"
#include "shell/ui/CollapsedPanelPopups.h"
#include "shell/ui/DocumentClosing.h"
#include "shell/ui/FocusKept.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/IconLibrary.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/ModalWindows.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/DocManager.h"
#include "shell/ui/FrontDocument.h"
#include "shell/ui/WindowListTabArt.h"
#include "shell/ui/WxText.h"

#include "platform/config/ConfigStore.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/MessageBox.h"

#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>


#include <gtk/gtk.h>

#include <climits>
#include <cstdio>
#include <optional>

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

const PaneSpec* paneSpec(int id)
{
    for (const PaneSpec& spec : kPanes) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

const PaneSpec* paneSpecNamed(std::u16string_view name)
{
    for (const PaneSpec& spec : kPanes) {
        if (support::FromUtf8(spec.name) == name)
            return &spec;
    }
    return nullptr;
}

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

std::vector<std::u16string_view> split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::u16string_view::npos ? at : at - from));
        if (at == std::u16string_view::npos)
            return parts;
        from = at + 1;
    }
}

// The monitors' work areas, the primary monitor first.
std::vector<ScreenArea> monitorAreas()
{
    std::vector<ScreenArea> monitors;
    for (unsigned index = 0; index < wxDisplay::GetCount(); ++index) {
        const wxRect area = wxDisplay(index).GetClientArea();
        const ScreenArea screen{area.x, area.y, area.width, area.height};
        if (wxDisplay(index).IsPrimary())
            monitors.insert(monitors.begin(), screen);
        else
            monitors.push_back(screen);
    }
    return monitors;
}

} // namespace

CMainFrame::CMainFrame(ShellHost& shell) : m_shell(shell), m_nAppLook(readApplicationLook())
{
}

CMainFrame::~CMainFrame()
{
    // The tabs go with the frame; the manager keeps its own current view.
    if (auto* documents = dynamic_cast<CDocManager*>(GetDocumentManager()))
        documents->SetFrontTabs(nullptr);
    if (m_buildStartedToken >= 0)
        m_shell.Events().Unsubscribe(m_buildStartedToken);
    StopBackgroundThreads();
    m_debugger.Close();
    m_dockManager.UnInit();
}

bool CMainFrame::CreateFrame(wxDocManager* manager)
{
    if (!Create(manager, nullptr, wxID_ANY, ToWx(FormatFrameTitle(u"")), wxDefaultPosition,
                wxSize(kDefaultFrameWidth, kDefaultFrameHeight)))
        return false;
    SetMinSize(wxSize(800, 560));
    SetIcon(OwnIcon("app", 32).GetIcon(wxSize(32, 32)));
    if (ReadMainSetting(SettingsKey::kOpen, SettingsKey::kFirst).empty())
        WriteMainSetting(SettingsKey::kOpen, SettingsKey::kFirst, u"FALSE");

    m_dockManager.SetManagedWindow(this);
    m_dockManager.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    GetNotebook()->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
                                      | wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_WINDOWLIST_BUTTON);
    // The window list ends in the windows dialog, opened once the list's
    // button has finished with the tab row.
    GetNotebook()->SetArtProvider(new WindowListTabArt(
        [this] { CallAfter([this] { m_shell.Commands().Run(ID_WINDOW_MANAGER); }); }));
    m_dockManager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("documents").CenterPane().PaneBorder(false));
    if (auto* documents = dynamic_cast<CDocManager*>(manager))
        documents->SetFrontTabs(this);
    KeepKeysInFrontDocument();

    InstallFrameCommands();
    if (!CreateRibbon()) {
        ShowMessageBox(ToWx(u"当前系统无法加载菜单,可能是缺少系统组件或者是精简版的系统,建议打完补丁,或者重装系统"),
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
    // A build's rows go to the output list: it comes to the front, also
    // when the find results or the description were there.
    m_buildStartedToken = m_shell.Events().Subscribe(ShellEventKind::BuildStarted, [this](const ShellEvent&) {
        const FocusKept keys;
        ShowPaneTab(ID_VIEW_OUTPUTWND, true);
        m_dockManager.Update();
        if (m_outputPane)
            m_outputPane->ShowOutputList();
    });
    RestoreLayout();
    m_dockManager.Update();
    return true;
}

bool CMainFrame::CreateDockingWindows()
{
    m_groups = {{"projectGroup", nullptr, {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW}},
                {"outputGroup", nullptr, {ID_VIEW_OUTPUTWND, ID_VIEW_DECFUNWNDS}}};
    for (DockGroup& group : m_groups) {
        group.book = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(260, 200),
                                       wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
                                           | wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
        group.book->SetName(group.name);
        KeepTabEventsInside(group.book);
        // Closing a tab hides its pane, as its toggle does.
        group.book->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this, book = group.book](wxAuiNotebookEvent& event) {
            event.Veto();
            if (wxWindow* page = book->GetPage(static_cast<size_t>(event.GetSelection())))
                CallAfter([this, id = page->GetId()] { TogglePane(id); });
        });
    }
    for (const PaneSpec& spec : kPanes) {
        DockGroup* group = GroupOf(spec.id);
        wxWindow* parent = group ? static_cast<wxWindow*>(group->book) : this;
        auto* pane = new wxPanel(parent, spec.id, wxDefaultPosition, wxSize(100, 100),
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

CMainFrame::DockGroup* CMainFrame::GroupOf(int paneId)
{
    for (DockGroup& group : m_groups) {
        if (std::find(group.paneIds.begin(), group.paneIds.end(), paneId) != group.paneIds.end())
            return &group;
    }
    return nullptr;
}

const CMainFrame::DockGroup* CMainFrame::GroupOf(int paneId) const
{
    return const_cast<CMainFrame*>(this)->GroupOf(paneId);
}

wxAuiNotebook* CMainFrame::PaneGroup(int paneId) const
{
    const DockGroup* group = GroupOf(paneId);
    return group ? group->book : nullptr;
}

// The project pane, with the library view tabbed with it and in front, on
// the left; the output pane with the function description tabbed behind it
// at the bottom; the properties pane on the right.
void CMainFrame::DockPanes()
{
    for (DockGroup& group : m_groups) {
        for (const int id : group.paneIds) {
            const PaneSpec* spec = paneSpec(id);
            const CommandRow* row = m_shell.Commands().Find(id);
            group.book->AddPage(m_panes[id], ToWx(spec->caption), false,
                                CommandIcon(row ? row->icon : std::string(), 16, spec->caption));
        }
    }
    m_groups[0].book->SetSelection(1);
    m_groups[1].book->SetSelection(0);

    const auto groupInfo = [](const char* name) {
        return wxAuiPaneInfo().Name(name).CaptionVisible(false).CloseButton(false).Dockable(true).Floatable(true);
    };
    m_dockManager.AddPane(m_groups[0].book, groupInfo("projectGroup").Left().Layer(1).BestSize(270, 400));
    m_dockManager.AddPane(m_groups[1].book, groupInfo("outputGroup").Bottom().Layer(0).BestSize(700, 220));
    const PaneSpec* properties = paneSpec(ID_VIEW_PROPERTIESWND);
    const CommandRow* row = m_shell.Commands().Find(ID_VIEW_PROPERTIESWND);
    m_dockManager.AddPane(m_panes[ID_VIEW_PROPERTIESWND],
                          wxAuiPaneInfo()
                              .Name("properties")
                              .Caption(ToWx(properties->caption))
                              .Icon(CommandIcon(row ? row->icon : std::string(), 16, properties->caption))
                              .CloseButton(true)
                              .MaximizeButton(false)
                              .Right()
                              .Layer(1)
                              .BestSize(240, 300));
}

void CMainFrame::StartBackgroundThreads()
{
    // The threads' work (automatic backups, version check and news,
    // catalogue updates) is what the features installed.
    BackgroundTasks tasks = m_shell.Background();
    // A task that threw says so in the output pane; the program goes on.
    if (!tasks.failed)
        tasks.failed = [&bridge = m_shell.Bridge()](std::u16string_view reason) {
            bridge.PostOutputLine(BackgroundTaskFailedRow(reason), true);
        };
    m_threads.Start(std::move(tasks));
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
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseFrame, this);
    // The place and size the frame has when neither maximised nor
    // minimised, which a maximised frame saves. A size below the frame's
    // least one is none the window had on the screen: the toolkit passes
    // through it while a frame that is to be maximised is first mapped.
    // Nor is what the display says of the window before it is mapped its
    // place: once a window shown before the frame (a box at start-up) has
    // told the toolkit the size of the window manager's frame, the toolkit
    // takes the place the display gives the frame's still unmapped window
    // (the screen's corner) for the frame's own.
    const auto rememberNormalRect = [this](wxEvent& event) {
        const wxRect rect = GetRect();
        const wxSize least = GetMinSize();
        if (!IsMaximized() && !IsIconized() && gtk_widget_get_mapped(GetHandle()) && rect.width >= least.x
            && rect.height >= least.y)
            m_normalRect = rect;
        event.Skip();
    };
    Bind(wxEVT_SIZE, [this, rememberNormalRect](wxSizeEvent& event) {
        PlaceWindowBeforeItsFirstMap();
        KeepStartSizeOnceTheBorderIsKnown();
        rememberNormalRect(event);
    });
    // Coming back to the IDE puts the keyboard focus into the document in
    // front (its editor), as the user left it.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            CallAfter([this] { FocusActiveDocument(); });
    });
    Bind(wxEVT_MOVE, rememberNormalRect);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            SendToolkitsSizeRequestAtTheFirstShow();
    });
}

// ---- layout ------------------------------------------------------------

// "projectGroup=project,library;library|outputGroup=output;output": each
// group's tabs in order, then its front tab.
std::u16string CMainFrame::GroupsText() const
{
    std::u16string text;
    for (const DockGroup& group : m_groups) {
        if (!text.empty())
            text += u"|";
        text += support::FromUtf8(group.name) + u"=";
        for (size_t page = 0; page < group.book->GetPageCount(); ++page) {
            if (page)
                text += u",";
            text += FromWx(group.book->GetPage(page)->GetName());
        }
        text += u";";
        if (const int selected = group.book->GetSelection(); selected >= 0)
            text += FromWx(group.book->GetPage(static_cast<size_t>(selected))->GetName());
    }
    return text;
}

void CMainFrame::ApplyGroupsText(std::u16string_view text)
{
    for (const std::u16string_view part : split(text, u'|')) {
        const std::size_t equals = part.find(u'=');
        const std::size_t semicolon = part.find(u';');
        if (equals == std::u16string_view::npos || semicolon == std::u16string_view::npos || semicolon < equals)
            continue;
        const std::u16string_view name = part.substr(0, equals);
        for (DockGroup& group : m_groups) {
            if (support::FromUtf8(group.name) != name)
                continue;
            std::vector<int> shown;
            for (const std::u16string_view paneName : split(part.substr(equals + 1, semicolon - equals - 1), u',')) {
                const PaneSpec* spec = paneSpecNamed(paneName);
                if (spec && GroupOf(spec->id) == &group)
                    shown.push_back(spec->id);
            }
            for (const int id : group.paneIds) {
                if (std::find(shown.begin(), shown.end(), id) == shown.end())
                    HidePaneTab(id);
            }
            const PaneSpec* front = paneSpecNamed(part.substr(semicolon + 1));
            if (front && GroupOf(front->id) == &group)
                ShowPaneTab(front->id, true);
        }
    }
}

void CMainFrame::RestoreLayout()
{
    std::optional<FrameLayout> layout = LoadFrameLayout();
    // A saved layout must name exactly the dock manager's panes.
    std::vector<std::u16string> paneNames;
    const wxAuiPaneInfoArray& panes = m_dockManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        paneNames.push_back(FromWx(panes.Item(i).name));
    if (layout && !PerspectiveNamesPanes(layout->docking, paneNames))
        layout.reset();
    if (layout) {
        ApplyGroupsText(layout->groups);
        m_dockManager.LoadPerspective(ToWx(layout->docking), false);
    }
    TakeStartPlace(layout ? std::optional<FramePlacement>(layout->placement) : std::nullopt);
}

// Every start passes here, before the command line can show a box and
// before the frame is shown: the frame takes its saved place, or its
// default one at the first start, and holds it until its first map, which
// then happens there (PlaceWindowBeforeItsFirstMap), whatever was shown
// before it.
void CMainFrame::TakeStartPlace(const std::optional<FramePlacement>& saved)
{
    const FramePlacement placement = StartPlacement(saved, monitorAreas());
    const wxRect rect(placement.x, placement.y, placement.width, placement.height);
    // A frame one pixel past the top-left corner is saved at -1,-1: that is
    // a place, not "let the window manager choose".
    SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
    m_normalRect = rect;
    m_startPlace = rect;
    m_startMaximised = placement.maximised;
    m_startSizeAwaitsBorder = WindowManagerBorder() == wxSize(0, 0);
    MarkPlaceAsChosen();
    if (placement.maximised)
        Maximize(true);
}

// A window manager puts a window whose place is the program's by its own
// rules (one reaching past the screen's edge is pushed onto it); a place
// marked as the user's it keeps. The frame is given its start place (saved
// or default) before it is shown and is never moved after, so a place or
// size another client asks for once it is shown stays: the mark makes the
// start place hold from the first show. The toolkit sets the frame's size hints again whenever its
// size limits change, without the mark.
void CMainFrame::MarkPlaceAsChosen()
{
    GtkWindow* window = GTK_WINDOW(GetHandle());
    // The hints are the toolkit's, which counts them without the window
    // manager's frame around the window: the frame's size as the window
    // manager told it (nothing before it has told it). The window's own
    // size is no measure of it before the first show, when it still lags
    // behind the size the frame asks for.
    const wxSize border = WindowManagerBorder();
    const wxSize minimum = GetMinSize();
    const wxSize maximum = GetMaxSize();
    GdkGeometry hints{};
    hints.min_width = std::max(1, minimum.x - border.x);
    hints.min_height = std::max(1, minimum.y - border.y);
    hints.max_width = maximum.x > 0 ? std::max(hints.min_width, maximum.x - border.x) : INT_MAX;
    hints.max_height = maximum.y > 0 ? std::max(hints.min_height, maximum.y - border.y) : INT_MAX;
    gtk_window_set_geometry_hints(window, nullptr, &hints,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE
                                                              | GDK_HINT_USER_POS | GDK_HINT_USER_SIZE));
}

wxSize CMainFrame::WindowManagerBorder() const
{
    return {m_decorSize.left + m_decorSize.right, m_decorSize.top + m_decorSize.bottom};
}

// The first show of the frame waits until the window manager has told the
// size of its frame around the window, so that the window's inside gets the
// saved size less that frame. The toolkit then shows the window, but under a
// window manager that answers at once it may map it without first asking
// for its place and size: the window manager then puts it where it was
// created (the screen's corner, at its least size) and the toolkit resizes
// it a moment later, undoing a size another client asked for meanwhile. So
// the frame asks for its place and size itself, in the size event that
// comes just before that show, when the frame around the window is known:
// the window is mapped at its start place and size, and the toolkit's own
// request, when it makes one, asks for the same place and size. The place
// is the one the start took, not the toolkit's idea of it by now, which a
// report on the unmapped window may have moved to the screen's corner.
void CMainFrame::PlaceWindowBeforeItsFirstMap()
{
    GtkWidget* widget = GetHandle();
    if (!m_startPlace || !IsShown() || !gtk_widget_get_realized(widget) || gtk_widget_get_visible(widget))
        return;
    GdkWindow* window = gtk_widget_get_window(widget);
    const wxRect rect = *m_startPlace;
    const wxSize border = WindowManagerBorder();
    gdk_window_move_resize(window, rect.x, rect.y, std::max(1, rect.width - border.x),
                           std::max(1, rect.height - border.y));
}

// A window manager that tells the size of its frame around the window only
// after the first show (the toolkit waits a second for it) has the toolkit
// grow the window by that frame, keeping the inside's size: the start size
// (saved or default), which is the whole frame's, would be saved grown at
// every such start. So it is asked for once more when that frame becomes
// known.
void CMainFrame::KeepStartSizeOnceTheBorderIsKnown()
{
    if (!m_startSizeAwaitsBorder || WindowManagerBorder() == wxSize(0, 0))
        return;
    m_startSizeAwaitsBorder = false;
    const wxSize startSize = m_startPlace->GetSize();
    if (!IsShown() || IsMaximized() || IsIconized() || GetSize() == startSize)
        return;
    CallAfter([this, startSize] {
        if (!IsMaximized() && !IsIconized())
            SetSize(startSize);
    });
}

// The toolkit puts off its own request for the window's size (the start
// size, which the window already has) when a report on the window came in
// just before the first show. Put off past the show, it would go out once
// another client's request for the window had come, and undo it. So it goes
// out now, right after the show, and asks for the start size: left to
// itself, the toolkit may by then ask for a size it passed through on the
// way (the frame's least one).
void CMainFrame::SendToolkitsSizeRequestAtTheFirstShow()
{
    if (m_shownOnce || !m_startPlace || m_startMaximised)
        return;
    m_shownOnce = true;
    const wxSize border = WindowManagerBorder();
    GtkWindow* window = GTK_WINDOW(GetHandle());
    gtk_window_resize(window, std::max(1, m_startPlace->width - border.x),
                      std::max(1, m_startPlace->height - border.y));
    gtk_container_check_resize(GTK_CONTAINER(window));
}

void CMainFrame::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH)
{
    CMainFrameBase::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
    if (m_startPlace)
        MarkPlaceAsChosen();
}

void CMainFrame::SaveLayout()
{
    const wxRect rect = IsMaximized() ? m_normalRect : GetRect();
    FrameLayout layout;
    layout.placement = {rect.x, rect.y, rect.width, rect.height, IsMaximized()};
    layout.docking = FromWx(m_dockManager.SavePerspective());
    layout.groups = GroupsText();
    SaveFrameLayout(layout);
}

bool CMainFrame::AskAboutEveryModifiedDocument()
{
    const wxDocVector open = GetDocumentManager()->GetDocumentsVector();
    return AskAboutModifiedDocuments(std::vector<wxDocument*>(open.begin(), open.end()));
}

void CMainFrame::OnCloseFrame(wxCloseEvent& event)
{
    // Not from inside a loop that runs in the outermost one: the window
    // closed inside a text drag's loop leaves that loop running for ever
    // (the program stays without a window), and a question shown there
    // takes no answer. The close is kept and taken once the loops have
    // returned.
    if (event.CanVeto() && m_keepCloseForLater && IsInNestedEventLoop()) {
        event.Veto();
        m_keepCloseForLater();
        return;
    }
    m_shell.Events().Publish({ShellEventKind::EditorsClosing, {}, false});
    // Every question comes before the first document closes, so 取消 at
    // any of them leaves the IDE as it was.
    if (event.CanVeto() && GetDocumentManager()) {
        m_askingToClose = true;
        const bool answered = AskAboutEveryModifiedDocument();
        m_askingToClose = false;
        if (!answered) {
            event.Veto();
            return;
        }
    }
    SaveLayout();
    // Asked about above (or a close that cannot be refused): the documents
    // close through the one way, the one in front last.
    if (wxDocManager* manager = GetDocumentManager()) {
        const wxDocVector open = manager->GetDocumentsVector();
        CloseDocuments(*manager, std::vector<wxDocument*>(open.begin(), open.end()), UnsavedChanges::Discard);
    }
    event.Skip();
}

// ---- status bar ----------------------------------------------------------

void CMainFrame::SetStatusText(std::u16string_view text, std::u16string_view tip)
{
    m_shownText.Write("status", text);
    m_statusBar->SetElementText(ID_STATUS_TEXT, ToWx(text), ToWx(tip));
}

void CMainFrame::SetCaretPosStatus(int line, int column)
{
    m_shownText.Write("caret", formatDecimal("%lld %lld", line, column));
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

void CMainFrame::ClearEditorStatus()
{
    m_statusBar->ResetElement(ID_STATUS_CARET);
    m_statusBar->ResetElement(ID_STATUS_FILESIZE);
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
    else if (m_shell.AlertPresenter())
        m_shell.AlertPresenter()(m_lastAlert);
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
    auto& manager = const_cast<wxAuiManager&>(m_dockManager);
    if (const DockGroup* group = GroupOf(paneId)) {
        const wxAuiPaneInfo& info = manager.GetPane(group->book);
        return info.IsOk() && info.IsShown() && group->book->GetPageIndex(pane) != wxNOT_FOUND;
    }
    const wxAuiPaneInfo& info = manager.GetPane(pane);
    return info.IsOk() && info.IsShown();
}

void CMainFrame::ShowPaneTab(int paneId, bool activate)
{
    wxWindow* pane = Pane(paneId);
    DockGroup* group = GroupOf(paneId);
    if (!pane || !group)
        return;
    if (group->book->GetPageIndex(pane) == wxNOT_FOUND) {
        // Back at its place among the group's tabs.
        size_t position = 0;
        for (const int id : group->paneIds) {
            if (id == paneId)
                break;
            if (group->book->GetPageIndex(m_panes[id]) != wxNOT_FOUND)
                ++position;
        }
        const PaneSpec* spec = paneSpec(paneId);
        const CommandRow* row = m_shell.Commands().Find(paneId);
        pane->Show();
        group->book->InsertPage(position, pane, ToWx(spec->caption), activate,
                                CommandIcon(row ? row->icon : std::string(), 16, spec->caption));
    }
    if (activate)
        group->book->SetSelection(static_cast<size_t>(group->book->GetPageIndex(pane)));
    m_dockManager.GetPane(group->book).Show();
}

void CMainFrame::HidePaneTab(int paneId)
{
    wxWindow* pane = Pane(paneId);
    DockGroup* group = GroupOf(paneId);
    if (!pane || !group)
        return;
    const int index = group->book->GetPageIndex(pane);
    if (index != wxNOT_FOUND) {
        group->book->RemovePage(static_cast<size_t>(index));
        pane->Hide();
    }
    if (group->book->GetPageCount() == 0)
        m_dockManager.GetPane(group->book).Hide();
}

void CMainFrame::TogglePane(int paneId)
{
    wxWindow* pane = Pane(paneId);
    if (!pane)
        return;
    const bool show = !IsPaneShown(paneId);
    if (GroupOf(paneId)) {
        if (show)
            ShowPaneTab(paneId, true);
        else
            HidePaneTab(paneId);
    } else {
        m_dockManager.GetPane(pane).Show(show);
    }
    m_dockManager.Update();
    if (show)
        pane->SetFocus();
}

void CMainFrame::ShowAllPanes()
{
    for (const PaneSpec& spec : kPanes) {
        if (GroupOf(spec.id))
            ShowPaneTab(spec.id, false);
        else
            m_dockManager.GetPane(m_panes[spec.id]).Show();
    }
    m_dockManager.Update();
}

// The description behind the output tab comes to the front; a hidden one
// is shown first.
void CMainFrame::ShowFunctionDescriptionPane()
{
    ShowPaneTab(ID_VIEW_DECFUNWNDS, true);
    m_dockManager.Update();
}

void CMainFrame::FocusNextPane(bool forward)
{
    std::vector<wxWindow*> places{GetClientWindow()};
    for (const int id : {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW, ID_VIEW_OUTPUTWND, ID_VIEW_DECFUNWNDS,
                         ID_VIEW_PROPERTIESWND}) {
        if (IsPaneShown(id))
            places.push_back(m_panes[id]);
    }
    std::size_t current = 0;
    for (wxWindow* focus = FindFocus(); focus; focus = focus->GetParent()) {
        const auto found = std::find(places.begin(), places.end(), focus);
        if (found != places.end()) {
            current = static_cast<std::size_t>(found - places.begin());
            break;
        }
    }
    const std::size_t next = (current + (forward ? 1 : places.size() - 1)) % places.size();
    wxWindow* target = places[next];
    if (target == GetClientWindow()) {
        FocusFrontDocument(*this);
        return;
    }
    if (wxAuiNotebook* book = dynamic_cast<wxAuiNotebook*>(target->GetParent()))
        book->SetSelection(static_cast<size_t>(book->GetPageIndex(target)));
    wxWindowList& children = target->GetChildren();
    (children.empty() ? target : children.front())->SetFocus();
}

void CMainFrame::FocusActiveDocument()
{
    // A pane or a list the user went to keeps the focus.
    BringFocusToFrontDocument(*this);
}

// Keys go to the document in front whenever the focus is where keys have
// no use (FrontDocument.h): at the moment each key arrives, so keys queued
// behind a gesture or a busy moment are never lost; and once a gesture on
// the tab row is done (a click on a tab, its scroll arrows or its window
// list, a drag), so the editor shows its caret and the panes know where
// the user is.
void CMainFrame::KeepKeysInFrontDocument()
{
    RouteKeysByFocusPlace(*this);
    wxAuiNotebook* tabs = GetNotebook();
    const auto focusFront = [this] {
        if (m_focusFrontQueued)
            return;
        m_focusFrontQueued = true;
        CallAfter([this] {
            m_focusFrontQueued = false;
            BringFocusToFrontDocument(*this);
        });
    };
    for (const auto& type :
         {wxEVT_AUINOTEBOOK_PAGE_CHANGED, wxEVT_AUINOTEBOOK_END_DRAG, wxEVT_AUINOTEBOOK_DRAG_DONE}) {
        tabs->Bind(type, [focusFront](wxAuiNotebookEvent& event) {
            event.Skip();
            focusFront();
        });
    }
    tabs->Bind(wxEVT_CHILD_FOCUS, [focusFront](wxChildFocusEvent& event) {
        event.Skip();
        focusFront();
    });
}

bool CMainFrame::ProcessEvent(wxEvent& event)
{
    // The frame hands a command to its active child first: that is the
    // child in front, also after children were made behind it.
    KeepActiveChildInFront(*this);
    return CMainFrameBase::ProcessEvent(event);
}

void CMainFrame::FillPane(int paneId, wxWindow* pane)
{
    wxWindow* content = nullptr;
    if (const PaneContentFactory* factory = m_shell.PaneContent(paneId))
        content = (*factory)(pane);
    else if (paneId == ID_VIEW_OUTPUTWND)
        content = m_outputPane = new COutputWnd(
            pane,
            [this](const JumpTarget& target) { m_shell.JumpTo(target); },
            [this] { return m_shell.Project().IsProjectOpen() ? m_shell.Project().ProjectName() : std::u16string(); });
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

// ---- output pane ---------------------------------------------------------

void CMainFrame::AddOutputLine(std::u16string_view text, bool mark)
{
    m_shownText.Write(mark ? "output-marked" : "output", text);
    if (m_outputPane)
        m_outputPane->AddOutputLine(text, mark);
}

void CMainFrame::ClearOutput()
{
    m_shownText.Write("output-cleared", u"");
    if (m_outputPane)
        m_outputPane->ClearOutput();
}

void CMainFrame::ShowVariables(VariableListContent content)
{
    if (m_outputPane)
        m_outputPane->ShowVariables(std::move(content));
}

void CMainFrame::ClearVariables()
{
    if (m_outputPane)
        m_outputPane->ClearVariables();
}

std::u16string CMainFrame::GetVariableTipText(std::string_view utf8Name)
{
    return m_outputPane ? m_outputPane->GetVariableTipText(utf8Name) : std::u16string();
}

void CMainFrame::RaiseFrame()
{
    if (IsIconized())
        Iconize(false);
    Show();
    Raise();
}

void CMainFrame::BeginFindList()
{
    m_shownText.Write("find-cleared", u"");
    if (!IsPaneShown(ID_VIEW_OUTPUTWND))
        TogglePane(ID_VIEW_OUTPUTWND);
    ShowPaneTab(ID_VIEW_OUTPUTWND, true);
    m_dockManager.Update();
    if (m_outputPane)
        m_outputPane->BeginFindList();
}

void CMainFrame::ClearFindList()
{
    m_shownText.Write("find-cleared", u"");
    if (m_outputPane)
        m_outputPane->ClearFindList();
}

void CMainFrame::AddFindRow(const ReferenceHit& hit)
{
    m_shownText.Write("find", FormatFindRow(hit));
    if (m_outputPane)
        m_outputPane->AddFindRow(hit);
}
