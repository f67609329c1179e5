// The IDE started in this process on an Xvfb display: the main frame with
// its ribbon, panes and status bar, the private messages, the command line
// and a clean shut-down.

#include "../ShellTestUtil.h"

#include "shell/core/AppState.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/CollapsedPanelPopups.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/MenuIds.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/StartHtmlDia.h"
#include "shell/ui/TabRowButton.h"
#include "shell/ui/WindowListTabArt.h"
#include "shell/ui/WindowsDialog.h"
#include "shell/ui/WxText.h"

#include "platform/ipc/NamedEvent.h"

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"

#include <gtk/gtk.h>

#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;

wxDECLARE_APP(CLumivaretApp);
wxIMPLEMENT_APP_NO_MAIN(CLumivaretApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Whether GTK shows a tooltip: its tooltip window is one of its top-level
// windows, mapped, with the tooltip hint.
bool ATooltipIsShown()
{
    // The list GTK returns is new, but the windows in it are GTK's own. Only the list is freed at
    // the end. The loop walks every window and does not stop early: once `shown` is true, the ||
    // skips the remaining checks.
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        shown = shown || (gtk_widget_get_mapped(GTK_WIDGET(window))
                          && gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP);
    }
    g_list_free(windows);
    return shown;
}

// A project provider the tests steer: what the projects feature answers.
class FakeProject final : public IProjectProvider {
public:
    // Each answer of this provider is a plain public field, so a test switches the project's state
    // between calls without reinstalling the provider.
    bool IsProjectOpen() const override { return open; }
    bool IsModuleProject() const override { return module; }
    std::u16string EntryFilePath() const override { return entryFile; }
    std::u16string ProjectName() const override { return {}; }
    std::u16string ProjectFilePath() const override { return filePath; }
    // With no `load` function set, the empty std::function converts to false, so LoadProject
    // answers false. It only answers true when a test has set a loader that accepts the path.
    bool LoadProject(std::u16string_view path) override { return load && load(path); }
    bool OpenProjectDialog() override
    {
        // Each call is counted, whatever the dialog answers, so a test can tell how many times the
        // shell asked for the dialog.
        ++dialogs;
        return dialogOpens;
    }
    int dialogs = 0;
    bool dialogOpens = false;

    bool open = false;
    bool module = false;
    std::u16string entryFile;
    std::u16string filePath;
    std::function<bool(std::u16string_view)> load;
};

// Every test starts the whole IDE in this one process through Start and shuts it down again, so no
// state from the frame survives between tests. Settings written to the configuration store are a
// different matter, as the restart test shows.
class IdeGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        // PrepareIdeFolders comes after ShellFixture::SetUp, so the folders it prepares are made
        // inside the fixture's already prepared environment.
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }

    void TearDown() override
    {
        // ShutDown runs only when a test left a frame up. A test that already shut down, or never
        // started the IDE, skips it, and then no OnExit is run a second time.
        if (wxGetApp().MainFrame())
            ShutDown();
        ShellFixture::TearDown();
    }

    // The command-line text is set before OnInit, which takes it as the command line (a script
    // path opens that file; see AScriptPathOpensTheStartPageAndThenTheFile). EXPECT_TRUE is used
    // rather than ASSERT_TRUE because gtest's ASSERT macros need a function that returns void.
    // Callers check the returned frame with ASSERT_NE instead.
    CMainFrame* Start(std::u16string commandLine = u"")
    {
        wxGetApp().SetCommandLineText(std::move(commandLine));
        EXPECT_TRUE(wxGetApp().OnInit());
        return WaitUntilIdeShown();
    }

    void ShutDown()
    {
        // Close(true) forces the close, but the frame goes away only during later event handling.
        // So the wait below has to see MainFrame() turn null before OnExit runs.
        if (CMainFrame* frame = wxGetApp().MainFrame())
            frame->Close(true);
        EXPECT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() == nullptr; }));
        wxGetApp().OnExit();
    }

    // The titles come in the document manager's order, which the tests compare as a whole vector.
    // The function is static so the wait lambdas can call it without capturing the fixture.
    static std::vector<std::string> DocumentTitles()
    {
        std::vector<std::string> titles;
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
            titles.push_back(Utf8(FromWx(document->GetUserReadableName())));
        return titles;
    }

    // Not attached to the shell by default: a test that wants the projects feature passes it with
    // SetProjectProvider and then steers it through its fields.
    FakeProject m_project;
};

// A grouped pane's caption is its tab's label.
std::string PaneCaption(CMainFrame* frame, int id)
{
    // A pane inside a notebook group takes its tab's text as its caption; a docked pane on its own
    // takes the dock manager's caption. If the pane is not among the group's pages, the caption is
    // empty.
    wxWindow* pane = frame->Pane(id);
    if (wxAuiNotebook* group = frame->PaneGroup(id)) {
        const int index = group->GetPageIndex(pane);
        return index == wxNOT_FOUND ? std::string() : Utf8(FromWx(group->GetPageText(static_cast<size_t>(index))));
    }
    return Utf8(FromWx(frame->DockManager().GetPane(pane).caption));
}

// One row of kBasicButtons: a command id with the panel and label its ribbon button must have.
struct ExpectedButton {
    int id;
    std::u16string_view panel;
    std::u16string_view label;
};

// Every ribbon command of the "基本" category with its panel and label.
constexpr ExpectedButton kBasicButtons[] = {
    {57601, u"视图", u"打开"}, {57603, u"视图", u"保存"}, {32821, u"视图", u"更多"},
    {32954, u"生成", u"生成"}, {33056, u"生成", u"上传安装包"}, {32953, u"生成", u"编译"},
    {32955, u"生成", u"清理"}, {32956, u"生成", u"打开"}, {57635, u"编辑", u"剪切"},
    {57637, u"编辑", u"粘贴"}, {57634, u"编辑", u"复制"}, {32793, u"编辑", u"删除"},
    {57642, u"编辑", u"全选"}, {57643, u"编辑", u"撤销"}, {57644, u"编辑", u"重做"},
    {57636, u"编辑", u"查找/替换"}, {32791, u"编辑", u"注释"}, {32792, u"编辑", u"取消注释"},
    {32773, u"高级", u"全文排版"}, {32774, u"高级", u"功能折叠"}, {32845, u"高级", u"向后导航"},
    {32822, u"高级", u"向前导航"}, {33050, u"中英文转换", u"英转中"}, {33051, u"中英文转换", u"中转英"},
    {33025, u"备份", u"项目备份"}, {33022, u"备份", u"备份管理"}, {32854, u"选项", u"选项"},
    {32966, u"工具箱", u"示例"}, {33052, u"工具箱", u"更新云库"}, {32967, u"工具箱", u"虚拟桌面"},
    {33053, u"工具箱", u"综合测试工具"}, {33054, u"工具箱", u"组件查看器"}, {33096, u"工具箱", u"文件打包工具"},
    {33055, u"上传设置", u"上传设置"}, {33090, u"TLL接口描述", u"编辑TLL接口说明"},
};

} // namespace

TEST_F(IdeGuiTest, TheMainFrameHasItsRibbonPanesAndStatusBar)
{
    // Every test from here on starts the IDE with an empty command line unless it passes one, so
    // the start page "示例" is the one document open at first.
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(Utf8(FromWx(frame->GetTitle())), "Lumivaret1.12");

    wxRibbonBar* ribbon = frame->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    // The ribbon has exactly two pages, and the second (index 1), not "文件" at index 0, is the
    // active one after start-up.
    ASSERT_EQ(ribbon->GetPageCount(), 2u);
    EXPECT_EQ(Utf8(FromWx(ribbon->GetPage(0)->GetLabel())), "文件");
    EXPECT_EQ(ribbon->GetActivePage(), 1);
    // Each expected button is looked up in the frame's button records by all three of id, category
    // "基本" and panel. The same id in another panel does not count. The record's bar must also
    // really hold an item with that id.
    for (const ExpectedButton& expected : kBasicButtons) {
        const auto& buttons = frame->RibbonButtons();
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& record) {
            return record.id == expected.id && record.category == u"基本" && record.panel == expected.panel;
        });
        ASSERT_NE(found, buttons.end()) << expected.id;
        EXPECT_EQ(Utf8(found->label), Utf8(expected.label)) << expected.id;
        EXPECT_NE(found->bar->GetItemById(expected.id), nullptr) << expected.id;
    }
    // These commands are not on the basic page, but each must still have a label from
    // CommandLabel.
    for (const int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_CLOSE, ID_APP_EXIT, ID_APP_ABOUT})
        EXPECT_FALSE(CommandLabel(id).empty()) << id;

    // The five panes with their ids and the captions expected on screen. PaneCaption reads a
    // grouped pane's caption from its tab.
    const struct {
        int id;
        const char* caption;
    } panes[] = {{132, "项目管理"}, {133, "Lumivaret库"}, {149, "输出框"}, {161, "功能描述"}, {136, "属性"}};
    for (const auto& pane : panes) {
        ASSERT_NE(frame->Pane(pane.id), nullptr) << pane.id;
        EXPECT_EQ(PaneCaption(frame, pane.id), pane.caption);
        EXPECT_TRUE(frame->IsPaneShown(pane.id)) << pane.id;
    }

    CMainStatusBar* statusBar = frame->MainStatusBar();
    ASSERT_NE(statusBar, nullptr);
    for (const int id : {ID_STATUS_TEXT, ID_STATUS_CARET, ID_STATUS_FILESIZE, ID_STATUS_LINK})
        EXPECT_TRUE(statusBar->HasElement(id)) << id;
    EXPECT_FALSE(statusBar->HasProgressBar());
    // SetCaretPosStatus(12, 5) must give "行: 12   列: 5", with three spaces before the column.
    // SetFileSizeStatus(2048) must give "文件大小: 2048".
    frame->SetCaretPosStatus(12, 5);
    frame->SetFileSizeStatus(2048);
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_CARET))), "行: 12   列: 5");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementTip(ID_STATUS_CARET))), "光标所在位置");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_FILESIZE))), "文件大小: 2048");

    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
    // The IDE runs exactly three background threads once started.
    // ShutDownJoinsEveryThreadAndRemovesTheDebuggerEvents checks that all of them are gone after
    // shut-down.
    EXPECT_EQ(frame->Threads().ThreadCount(), 3u);
    // Both named events must exist while the IDE runs. The library event's name carries this
    // process's id, so two IDEs running at once get different names.
    EXPECT_NE(platform::NamedEvent::Open(frame->Debugger().LibEventName()), nullptr);
    EXPECT_NE(platform::NamedEvent::Open(frame->Debugger().WinEventName()), nullptr);
    EXPECT_EQ(frame->Debugger().LibEventName(), "/LibEdebuger" + std::to_string(::getpid()));
    // After a start-up the main setting OPEN/FRIST reads "FALSE".
    EXPECT_EQ(Utf8(ReadMainSetting(u"OPEN", u"FRIST")), "FALSE");
}

// The bar keeps a tip of its own for each field: the pointer over a field
// shows it, and the toolkit's own automatic tips (which assert, in an English
// box, when a tip is also set by hand) stay off.
TEST_F(IdeGuiTest, ThePointerOverAStatusFieldShowsItsTip)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CMainStatusBar* statusBar = frame->MainStatusBar();
    ASSERT_NE(statusBar, nullptr);
    // The caret's field is the second one only while no progress bar is shown, so this is asserted
    // before the field rectangle at index 1 is taken.
    ASSERT_FALSE(statusBar->HasProgressBar()); // the caret's field is the second
    frame->SetCaretPosStatus(3, 4);
    wxRect field;
    ASSERT_TRUE(statusBar->GetFieldRect(1, field));
    // A synthetic motion event 2 px inside the field is sent straight to the bar's handlers. The
    // real pointer never moves, so the check does not depend on the window manager or a tooltip
    // delay.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(statusBar);
    motion.SetPosition(field.GetPosition() + wxPoint(2, 2));
    statusBar->ProcessWindowEvent(motion);
    ASSERT_NE(statusBar->GetToolTip(), nullptr);
    EXPECT_EQ(Utf8(FromWx(statusBar->GetToolTip()->GetTip())), "光标所在位置");
}

TEST_F(IdeGuiTest, CommandsOfLaterSubsystemsStayDisabledUntilTheirHandlersArrive)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The ribbon asks the frame's update rules for its buttons when idle.
    std::set<int> askedByRibbon;
    // Update-UI events from the ribbon's button bars travel up to the frame, so this handler sees
    // which ids the ribbon asked for. Skip lets the frame's own update rules still answer them.
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) {
        if (dynamic_cast<wxRibbonButtonBar*>(event.GetEventObject()))
            askedByRibbon.insert(event.GetId());
        event.Skip();
    });
    // Refresh prompts the ribbon to ask again in its next idle time.
    frame->Ribbon()->Refresh();
    // The start page's web engine starts meanwhile; idle time may come late.
    guitest::RunEventsUntil([&] { return askedByRibbon.contains(ID_KX_BUILD) && askedByRibbon.contains(ID_EDIT_CUT); });
    EXPECT_TRUE(askedByRibbon.contains(ID_KX_BUILD));
    EXPECT_TRUE(askedByRibbon.contains(ID_EDIT_CUT));

    // The commands of subsystems without handlers stay disabled, and so do the file and debug
    // commands. Those in the next list have handlers from the start.
    for (const int id : {ID_KX_BUILD, ID_KX_COMPILE, ID_BTN_UPLOADLMVPAKEAGE, ID_EDIT_CUT, ID_EDIT_FIND,
                         ID_BTN_UPDATALIB, ID_BTN_ENTOCH, ID_KX_BAKMANAGER, ID_BTN_TLLINFO,
                         ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_MRU_FIRST, ID_DEBUG_START})
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
    for (const int id : {ID_KX_OPENSTARTVIEW, ID_BUTTON_KXSETTING, ID_BTN_COMTESTTOOLS, ID_APP_EXIT,
                         ID_VIEW_OUTPUTWND, ID_VIEW_MORE})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;

    ShellHost& shell = wxGetApp().Shell();
    int updateRuns = 0;
    // Installing a handler is enough to enable ID_BTN_UPDATALIB, which has no other rule.
    // ID_KX_BUILD below also needs an open project and a shell that is not busy.
    shell.Commands().Install(ID_BTN_UPDATALIB, [&](int) { ++updateRuns; });
    EXPECT_TRUE(frame->IsCommandEnabled(ID_BTN_UPDATALIB));
    int buildRuns = 0;
    shell.Commands().Install(ID_KX_BUILD, [&](int) { ++buildRuns; });
    EXPECT_FALSE(frame->IsCommandEnabled(ID_KX_BUILD)); // no project is open
    m_project.open = true;
    shell.SetProjectProvider(&m_project);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_KX_BUILD));
    // Busy() returns a reference, so the test switches the busy state directly, and must reset it
    // to false before going on.
    shell.Busy() = true;
    EXPECT_FALSE(frame->IsCommandEnabled(ID_KX_BUILD));
    shell.Busy() = false;

    // A ribbon click reaches the command's handler.
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id != ID_BTN_UPDATALIB)
            continue;
        // The click is built as the button bar sends it and handled by the bar itself, so it goes
        // the same way as a real click up to the frame.
        wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, record.id, record.bar);
        click.SetEventObject(record.bar);
        record.bar->ProcessWindowEvent(click);
    }
    EXPECT_EQ(updateRuns, 1);

    // The pane toggles hide and show their pane and carry its check mark.
    wxCommandEvent toggle(wxEVT_MENU, ID_VIEW_OUTPUTWND);
    frame->ProcessWindowEvent(toggle);
    EXPECT_FALSE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));
    wxUpdateUIEvent update(ID_VIEW_OUTPUTWND);
    frame->ProcessWindowEvent(update);
    // GetSetChecked() true means the frame's update rule did give the item a check state;
    // GetChecked() false shows the pane's hidden state.
    EXPECT_TRUE(update.GetSetChecked());
    EXPECT_FALSE(update.GetChecked());
    frame->ProcessWindowEvent(toggle);
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));

    // "示例" brings the start page back once it was closed.
    wxGetApp().DocManager()->CloseDocuments(true);
    EXPECT_TRUE(RunEventsUntil([] { return DocumentTitles().empty(); }));
    EXPECT_TRUE(DocumentTitles().empty());
    wxCommandEvent startPage(wxEVT_MENU, ID_KX_OPENSTARTVIEW);
    frame->ProcessWindowEvent(startPage);
    // The command is run a second time while the start page is open; the test expects still only
    // one "示例" document.
    frame->ProcessWindowEvent(startPage);
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
}

// The ribbon's buttons take their state from the frame's update handler,
// which reads the command table: the two agree for every button.
TEST_F(IdeGuiTest, EveryRibbonButtonIsAnsweredByTheCommandTable)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const CommandTable& table = wxGetApp().Shell().Commands();
    ASSERT_FALSE(frame->RibbonButtons().empty());
    for (const auto& record : frame->RibbonButtons()) {
        // Every ribbon id must have an entry in the command table. The update event the frame
        // answers must then set the enabled state, and the state it sets must match the table and
        // IsCommandEnabled.
        const auto state = table.StateOf(record.id);
        ASSERT_TRUE(state.has_value()) << record.id;
        wxUpdateUIEvent update(record.id);
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << record.id;
        EXPECT_EQ(update.GetEnabled(), state->enabled) << record.id;
        EXPECT_EQ(frame->IsCommandEnabled(record.id), state->enabled) << record.id;
    }
}

TEST_F(IdeGuiTest, APostedSetStatusShowsItsTextAndDrivesTheProgressBar)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CMainStatusBar* statusBar = frame->MainStatusBar();

    // A worker queues its messages and goes on; its texts are copies.
    std::thread worker([frame] {
        std::u16string text = u"正在编译项目...";
        PostSetStatus(frame, StatusRequest::Text(text));
        // Changing the text after posting must not change what the status bar shows: the message
        // has to carry its own copy.
        text = u"changed after posting";
        // A Progress(-1) request followed by Progress(40) must leave the bar shown at 40, which is
        // what the wait below looks for.
        PostSetStatus(frame, StatusRequest::Progress(-1));
        PostSetStatus(frame, StatusRequest::Progress(40));
    });
    worker.join();
    EXPECT_TRUE(RunEventsUntil([statusBar] { return statusBar->HasProgressBar() && statusBar->ProgressPos() == 40; }));
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "正在编译项目...");
    // A posted text leaves the field's tip empty.
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementTip(ID_STATUS_TEXT))), "");
    ASSERT_TRUE(statusBar->HasProgressBar());
    EXPECT_TRUE(statusBar->HasElement(ID_STATUS_PROGRESS));
    EXPECT_EQ(statusBar->ProgressPos(), 40);
    // The screenshot runs ImageMagick's `import` on the whole screen, only when the environment
    // names a folder.
    if (const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR")) {
        const std::string command = std::string("import -window root '") + folder + "/ide-progress.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Progress(0) removes the bar.
    PostSetStatus(frame, StatusRequest::Progress(0));
    EXPECT_TRUE(RunEventsUntil([statusBar] { return !statusBar->HasProgressBar(); }));
    EXPECT_FALSE(statusBar->HasProgressBar());
    // With no bar, these three requests must change nothing. The last one is a raw request that
    // the test expects to leave the bar and the text as they are.
    PostSetStatus(frame, StatusRequest::Progress(100)); // no bar: nothing to move
    PostSetStatus(frame, StatusRequest::Progress(0));   // no bar: nothing to remove
    PostSetStatus(frame, StatusRequest{2, -1, u"ignored"});
    // Idle is reached only after the posted messages are handled, so the checks below prove they
    // did nothing rather than that they had not arrived yet.
    EXPECT_TRUE(RunEventsUntilIdle()); // the posted messages are handled by then
    EXPECT_FALSE(statusBar->HasProgressBar());
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "正在编译项目...");
}

// A feature that only counts the runs of its background work and the
// alerts it is given.
class CountingWork final : public IFeature {
public:
    // The feature sets the shell's catalog update work and its alert presenter. Each run or alert
    // is recorded here for the test to read.
    void Register(IShell& shell) override
    {
        shell.Background().catalogUpdate = [this] { ++catalogRuns; };
        shell.SetAlertPresenter([this](const DesktopAlertRecord& record) { presented.push_back(record.id); });
    }
    // std::atomic, so the test's reads through load() stay well defined if the background work
    // runs on another thread.
    std::atomic<int> catalogRuns{0};
    std::vector<int> presented;
};

TEST_F(IdeGuiTest, TheFrameRunsTheFeaturesBackgroundWorkAndPresentsTheirAlerts)
{
    auto work = std::make_unique<CountingWork>();
    CountingWork* counting = work.get();
    // The feature is handed to the application before Start, so it is already in place while the
    // IDE starts up.
    wxGetApp().AddFeature(std::move(work));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The catalog update has to run at least once after start-up without the test asking for it.
    EXPECT_TRUE(RunEventsUntil([&] { return counting->catalogRuns.load() >= 1; }));
    IShell& shell = wxGetApp().Shell();
    EXPECT_FALSE(shell.StopRequested().load());
    // An alert with id 42 reaches the feature's presenter, and its id is saved as the News/ID main
    // setting.
    shell.ShowDesktopAlert(DesktopAlertRecord{42, u"标题", u"正文", u""});
    EXPECT_TRUE(RunEventsUntil([&] { return !counting->presented.empty(); }));
    EXPECT_EQ(counting->presented, std::vector<int>{42});
    EXPECT_EQ(Utf8(ReadMainSetting(u"News", u"ID")), "42");
    EXPECT_TRUE(shell.WriteSetting(u"upload", u"appID", u"7"));
    EXPECT_EQ(Utf8(shell.ReadSetting(u"upload", u"appID")), "7");
    ShutDown();
    // A stop is requested only by the shut-down, not before (see above).
    EXPECT_TRUE(shell.StopRequested().load());
}

TEST_F(IdeGuiTest, OpenProjectAndDesktopAlertMessagesCarryTheirPayloads)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    std::u16string loaded;
    m_project.load = [&](std::u16string_view path) {
        loaded = path;
        return true;
    };
    // The provider's file path is what the recent-file list records for the opened project.
    m_project.filePath = u"/p/演示.lmvproj";
    wxGetApp().Shell().SetProjectProvider(&m_project);
    // A project seeded as File1 must move down to File2 once the new one is opened.
    ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Recent File List", u"File1", u"/p/old.lmvproj"));

    DesktopAlertRecord shown;
    frame->SetAlertPresenter([&](const DesktopAlertRecord& record) { shown = record; });
    std::thread worker([frame] {
        PostOpenProject(frame, u"/p/演示.lmvproj");
        DesktopAlertRecord alert{1001, u"Lumivaret库有更新", u"Lumivaret库已经自动更新到最新版本,点击查看更新详情!",
                                 u"查看更新详情"};
        PostDesktopAlert(frame, alert);
        // Changing the alert after posting must not reach the frame: the posted message has to
        // carry a copy.
        alert.title = u"overwritten by the sender";
    });
    worker.join();
    // Both messages are handled in the event loop, so the test waits until the project was loaded
    // and the alert with id 1001 was recorded.
    EXPECT_TRUE(RunEventsUntil([&] { return !loaded.empty() && frame->LastAlert().id == 1001; }));
    EXPECT_EQ(Utf8(loaded), "/p/演示.lmvproj");
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"")), "/p/演示.lmvproj");
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File2").value_or(u"")), "/p/old.lmvproj");
    EXPECT_EQ(frame->LastAlert().id, 1001);
    EXPECT_EQ(Utf8(shown.title), "Lumivaret库有更新");
    EXPECT_EQ(Utf8(ReadMainSetting(u"News", u"ID")), "1001");
}

TEST_F(IdeGuiTest, AScriptPathOpensTheStartPageAndThenTheFile)
{
    // The script name is Chinese, so the command line carries a non-ASCII path into the IDE.
    const auto script = m_programFolder / "主程序.t";
    supporttest::WriteBytes(script, "功能 入口()\n结束\n");
    CMainFrame* frame = Start(U16(script));
    ASSERT_NE(frame, nullptr);
    // The command line opens the start page first and then the file, which ends up as the current
    // document.
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"示例", "主程序.t"}));
    EXPECT_EQ(Utf8(FromWx(wxGetApp().DocManager()->GetCurrentDocument()->GetFilename())), script.string());
}

namespace {

// Whether a library whose file name holds `name` is loaded in this process.
bool LibraryLoaded(std::string_view name)
{
    // /proc/self/maps lists every file mapped into this process, one per line, so a substring of a
    // library's file name found on any line means it is loaded. This works on Linux only.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

} // namespace

// The IDE starts without the web engine (a hundred libraries); the start
// page loads the pages' module when it makes its page, and the page works.
TEST_F(IdeGuiTest, TheWebEngineIsLoadedWhenTheStartPageMakesItsPage)
{
    // The check is meaningful only if the web engine is not already there before the IDE starts,
    // so the test stops right away when the test program itself pulled it in.
    ASSERT_FALSE(LibraryLoaded("libwebkit2gtk")) << "the test program itself links the web engine";
    ASSERT_NE(Start(), nullptr);
    auto* page = dynamic_cast<CStartHtmlDia*>(wxWindow::FindWindowById(kStartPageWindowId));
    ASSERT_NE(page, nullptr);
    // The page may need the full kWebPageLimit (60 s) because it starts the web engine's own
    // processes.
    ASSERT_TRUE(guitest::RunEventsUntil([page] { return page->IsPageReady(); }, guitest::kWebPageLimit));
    EXPECT_TRUE(LibraryLoaded("liblumivaret_webpages.so"));
    EXPECT_TRUE(LibraryLoaded("libwebkit2gtk"));
    // The script's value comes back as a string: "String(1 + 1)" gives "2".
    EXPECT_EQ(page->RunPageScript("String(1 + 1)"), "2");
}

TEST_F(IdeGuiTest, WithTheStartPageSwitchedOffAnEmptyCommandLineOpensNothing)
{
    // The settings file is written as UTF-16LE with the start page switched off before Start,
    // which then opens no document at all.
    supporttest::WriteBytes(m_programFolder / "MainSettings.ini", shelltest::Utf16LeFile(u"[StartPage]\r\nShow=false\r\n"));
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(DocumentTitles().empty());
}

TEST_F(IdeGuiTest, ShutDownJoinsEveryThreadAndRemovesTheDebuggerEvents)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string libEvent = frame->Debugger().LibEventName();
    // The count of live threads is read from BackgroundThreads itself, not from the frame, so it
    // can still be checked after the frame is gone.
    EXPECT_EQ(BackgroundThreads::LiveThreadCount(), 3u);
    wxGetApp().AddToRecentFileList(u"/p/a.lmvproj");
    // A source file is not added: only the project remains in the list after shut-down.
    wxGetApp().AddToRecentFileList(u"/p/a.t"); // sources never enter the list

    ShutDown();
    EXPECT_EQ(wxGetApp().MainFrame(), nullptr);
    // The shut-down leaves the global stop flag set. The restart test clears it before starting
    // again.
    EXPECT_TRUE(g_bStopThreads);
    EXPECT_EQ(BackgroundThreads::LiveThreadCount(), 0u);
    // Opening the library's event by its saved name fails once the IDE has shut down.
    EXPECT_EQ(platform::NamedEvent::Open(libEvent), nullptr);
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"")), "/p/a.lmvproj");
    EXPECT_FALSE(platform::ConfigStore::ReadValue(u"Recent File List", u"File2").has_value());
}

namespace {

// The script editor as the shell sees it, recording what it is asked.
class FakeScriptViews final : public IScriptViews {
public:
    // Each call appends a line that ends in the current document's file name, so a test checks
    // both what was asked and which document was in front at that moment.
    void GoToLine(int line) override { calls.push_back("line " + std::to_string(line) + " " + ActiveFile()); }
    void GoToLineAndSelect(int line, std::u16string_view word) override
    {
        calls.push_back("select " + std::to_string(line) + " " + Utf8(std::u16string(word)) + " " + ActiveFile());
    }
    void GoToLineAndSelectMatch(int line, int32_t start, int32_t end, std::u16string_view word) override
    {
        calls.push_back("match " + std::to_string(line) + " " + std::to_string(start) + "-" + std::to_string(end) + " " +
                        Utf8(std::u16string(word)) + " " + ActiveFile());
    }
    void InsertAtCaret(std::u16string_view text) override { calls.push_back("insert " + Utf8(std::u16string(text))); }
    void GoToNavigationEntry(const NavigationEntry& entry) override
    {
        calls.push_back("entry " + std::to_string(entry.line) + " " + ActiveFile());
    }
    // Saving reports the paths in `saved` as saved; the test sets them before calling
    // SaveAllDocuments.
    DocumentsSaved SaveAllScriptViews() override { return {saved, false, {}, {}}; }
    std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view) override { return functions; }
    std::u16string DefaultInterfaceText(std::u16string_view) override { return {}; }
    std::optional<std::u16string> ConvertKeywords(std::u16string_view, KeywordDirection) override { return {}; }
    void ApplyFontSettings(std::u16string_view, int, bool, int) override { calls.push_back("font"); }
    void ApplyForeColours() override { calls.push_back("fore"); }
    void ApplyBackColours() override { calls.push_back("back"); }

    // Answers "-" when no document is current, so a call made with no document in front still
    // leaves a readable line.
    static std::string ActiveFile()
    {
        wxDocument* document = wxGetApp().DocManager()->GetCurrentDocument();
        return document ? Utf8(FromWx(document->GetFilename())) : std::string("-");
    }

    std::vector<std::string> calls;
    std::vector<std::u16string> saved;
    std::vector<ScriptFunctionSymbol> functions;
};

// Sets wxKeyEvent's public fields directly, which gives a key event with only the code and the
// three modifiers the tests need.
wxKeyEvent KeyEvent(wxEventType type, int code, int modifiers = 0)
{
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    event.m_altDown = (modifiers & wxMOD_ALT) != 0;
    return event;
}

} // namespace

TEST_F(IdeGuiTest, CommandsRunByIdFollowTheirUpdateRules)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    shell.SetProjectProvider(&m_project);
    // Every command gets an action that counts its runs.
    std::map<int, int> runs;
    const int ids[] = {ID_KX_COMPILE, ID_KX_BUILD, ID_KX_CLEAR, ID_KX_OPENBUILD, ID_KX_REAL_BAK, ID_BTN_TLLINFO,
                       ID_BUTTON_KXSETTING, ID_KX_BAKMANAGER, ID_BTN_UPDATALIB, ID_DEBUG_START, ID_DEBUG_STOP,
                       ID_DEBUG_TOGGLE_BREAKPOINT};
    // Install must accept each id. Otherwise the run counts below would say nothing about the
    // update rules.
    for (const int id : ids)
        ASSERT_TRUE(shell.Commands().Install(id, [&runs](int command) { ++runs[command]; })) << id;

    struct State {
        bool open, busy, module;
    };
    // The four states in order: no project; an open project; an open project while busy; an open
    // module project.
    const State states[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, false, true}};
    const struct {
        int id;
        // rule.enabled[s] is the expected state in states[s]. For example, ID_KX_OPENBUILD stays
        // enabled while busy (state 2) where compile and build do not, and ID_BTN_TLLINFO is
        // enabled only for a module project (state 3).
        bool enabled[4]; // in the states above
    } rules[] = {
        {ID_KX_COMPILE, {false, true, false, true}},      {ID_KX_BUILD, {false, true, false, true}},
        {ID_KX_CLEAR, {false, true, false, true}},        {ID_KX_OPENBUILD, {false, true, true, true}},
        {ID_KX_REAL_BAK, {false, true, true, true}},      {ID_BTN_TLLINFO, {false, false, false, true}},
        {ID_BUTTON_KXSETTING, {true, true, true, true}},  {ID_KX_BAKMANAGER, {true, true, true, true}},
        {ID_BTN_UPDATALIB, {true, true, true, true}},     {ID_DEBUG_START, {false, false, false, false}},
        {ID_DEBUG_STOP, {false, false, false, false}},    {ID_DEBUG_TOGGLE_BREAKPOINT, {false, false, false, false}},
    };
    for (std::size_t s = 0; s < std::size(states); ++s) {
        m_project.open = states[s].open;
        m_project.module = states[s].module;
        shell.Busy() = states[s].busy;
        for (const auto& rule : rules) {
            runs.clear();
            EXPECT_EQ(frame->IsCommandEnabled(rule.id), rule.enabled[s]) << rule.id << " in state " << s;
            wxCommandEvent command(wxEVT_MENU, rule.id);
            frame->ProcessWindowEvent(command);
            // The menu event goes through the frame's rule: an enabled command runs exactly once,
            // a disabled one not at all.
            EXPECT_EQ(runs[rule.id], rule.enabled[s] ? 1 : 0) << rule.id << " in state " << s;
        }
    }
    // Busy is reset before the next checks, which need the shell free.
    shell.Busy() = false;

    // A disabled command's button is drawn greyed, an enabled one is not.
    // The buttons take their state in the frame's next idle-time update.
    m_project.open = false;
    // The button's greyed look changes only in the frame's next idle-time update, so each change
    // of m_project is followed by a wait.
    EXPECT_TRUE(RunEventsUntil([frame] { return frame->IsRibbonButtonGreyed(ID_KX_BUILD); }));
    EXPECT_TRUE(frame->IsRibbonButtonGreyed(ID_KX_BUILD));
    EXPECT_FALSE(frame->IsRibbonButtonGreyed(ID_BUTTON_KXSETTING));
    m_project.open = true;
    EXPECT_TRUE(RunEventsUntil([frame] { return !frame->IsRibbonButtonGreyed(ID_KX_BUILD); }));
    EXPECT_FALSE(frame->IsRibbonButtonGreyed(ID_KX_BUILD));
}

TEST_F(IdeGuiTest, EveryButtonHasATooltipAndAnIconOfItsOwn)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The tab row's buttons are placed after the ribbon has its width.
    EXPECT_TRUE(RunEventsUntil([frame] { return frame->IsTabRowLaidOut(); }));
    const CommandTable& table = wxGetApp().Shell().Commands();
    std::map<std::string, int> iconOwners;
    std::set<int> seen;
    // Each button's command row must have a tip that begins with the button's label and an icon
    // that is not empty. Two different commands must never share an icon.
    const auto check = [&](int id, std::u16string_view label) {
        const CommandRow* row = table.Find(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(row->tip.starts_with(label)) << id;
        EXPECT_FALSE(row->icon.empty()) << id;
        // A command met again, for example on a ribbon button and in the tab row, is skipped, so
        // its single icon is not reported as shared with itself.
        if (!seen.insert(id).second)
            return; // the same command on two buttons shows the same icon
        // emplace leaves the map unchanged when the icon already has an owner; `it` then names
        // that owner for the failure message.
        const auto [it, inserted] = iconOwners.emplace(row->icon, id);
        EXPECT_TRUE(inserted) << id << " shares the icon " << row->icon << " with " << it->second;
    };
    for (const auto& record : frame->RibbonButtons())
        check(record.id, record.label);
    for (const auto& [id, button] : frame->TabRowButtons())
        check(id, CommandLabel(id));
    // The keys appear in the tooltips.
    EXPECT_EQ(Utf8(table.Find(ID_EDIT_COPY)->tip), "复制 (Ctrl+C, Ctrl+Insert)");
    EXPECT_EQ(Utf8(table.Find(ID_FILE_SAVE)->tip), "保存 (Ctrl+S)");
    // The quick-access commands and the looks sit in the tab row.
    for (const int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_VIEW_LOOKS, ID_APP_ABOUT}) {
        ASSERT_TRUE(frame->TabRowButtons().contains(id)) << id;
        EXPECT_TRUE(frame->TabRowButtons().at(id)->IsShown()) << id;
    }
    // They are placed once the ribbon has its width, after start-up's events.
    const auto placed = [frame] {
        return frame->TabRowButtons().at(ID_FILE_SAVE)->GetPosition().x
               < frame->TabRowButtons().at(ID_VIEW_LOOKS)->GetPosition().x;
    };
    EXPECT_TRUE(guitest::RunEventsUntil(placed));
}

TEST_F(IdeGuiTest, EachKeyOfTheFrameReachesItsCommand)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const struct {
        int code;
        int modifiers;
        int command;
    } keys[] = {
        {'C', wxMOD_CONTROL, ID_EDIT_COPY},      {WXK_INSERT, wxMOD_CONTROL, ID_EDIT_COPY},
        {'X', wxMOD_CONTROL, ID_EDIT_CUT},       {WXK_DELETE, wxMOD_SHIFT, ID_EDIT_CUT},
        {'F', wxMOD_CONTROL, ID_EDIT_FIND},      {'V', wxMOD_CONTROL, ID_EDIT_PASTE},
        {WXK_INSERT, wxMOD_SHIFT, ID_EDIT_PASTE}, {'R', wxMOD_CONTROL, ID_EDIT_REDO},
        {'Z', wxMOD_CONTROL, ID_EDIT_UNDO},      {WXK_BACK, wxMOD_ALT, ID_EDIT_UNDO},
        {'N', wxMOD_CONTROL, ID_FILE_NEW},       {'O', wxMOD_CONTROL, ID_FILE_OPEN},
        {'S', wxMOD_CONTROL, ID_FILE_SAVE},      {'Y', wxMOD_CONTROL, ID_FIND_ALL_REFERENCES},
        {WXK_F6, 0, ID_NEXT_PANE},               {WXK_F6, wxMOD_SHIFT, ID_PREV_PANE},
    };
    ShellHost& shell = wxGetApp().Shell();
    shell.SetProjectProvider(&m_project); // opening a project needs one
    std::vector<int> ran;
    // Each key's own command, enabled here whatever its usual rule needs
    // (saving needs an open document).
    for (const auto& key : keys) {
        // Each key's command row is copied from the table and given a run that records it and an
        // enabled rule that always answers true. The copy is then added back to the table.
        CommandRow row = *shell.Commands().Find(key.command);
        row.run = [&ran](int id) { ran.push_back(id); };
        row.enabled = [](int) { return true; };
        shell.Commands().Add(row);
    }
    // The frame's accelerator table is read directly, so the test checks the key mapping without
    // sending any real keystrokes.
    const wxAcceleratorTable* table = frame->GetAcceleratorTable();
    ASSERT_NE(table, nullptr);
    for (const auto& key : keys) {
        const wxKeyEvent event = KeyEvent(wxEVT_KEY_DOWN, key.code, key.modifiers);
        // GetCommand matches the event's key code and modifiers and gives the command id, or -1
        // when the key is not in the table.
        const int command = table->GetCommand(event);
        EXPECT_EQ(command, key.command) << key.code << " " << key.modifiers;
        ran.clear();
        // The command found is then sent as a menu event, which must run exactly that command's
        // handler.
        wxCommandEvent menu(wxEVT_MENU, command);
        frame->ProcessWindowEvent(menu);
        EXPECT_EQ(ran, std::vector<int>{key.command}) << key.code << " " << key.modifiers;
    }
    // Keys the frame does not own are not in its table.
    EXPECT_EQ(table->GetCommand(KeyEvent(wxEVT_KEY_DOWN, 'K', wxMOD_CONTROL)), -1);
    EXPECT_EQ(table->GetCommand(KeyEvent(wxEVT_KEY_DOWN, WXK_F5)), -1);

    // F6 walks the focus from the documents through the shown panes.
    const auto focusWithin = [](wxWindow* outer) {
        for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
            if (window == outer)
                return true;
        }
        return false;
    };
    // The focus starts on the documents' client window, so FocusNextPane(true) has a known place
    // to move on from.
    frame->GetClientWindow()->SetFocus();
    EXPECT_TRUE(RunEventsUntil([&] { return focusWithin(frame->GetClientWindow()); }));
    frame->FocusNextPane(true);
    EXPECT_TRUE(RunEventsUntil([&] { return focusWithin(frame->Pane(ID_VIEW_PROJFILE)); }));
    wxWindow* focus = wxWindow::FindFocus();
    bool inProject = false;
    for (wxWindow* window = focus; window; window = window->GetParent())
        inProject |= window == frame->Pane(ID_VIEW_PROJFILE);
    EXPECT_TRUE(inProject);

    // The debug keys and F1 are taken before any window, F5 only with a project.
    shell.SetProjectProvider(&m_project);
    // Each row gives a key event and whether a project is open, and expects what the application's
    // FilterEvent answers. For example, releasing F5 is taken (Event_Processed) with a project
    // open and passed on (Event_Skip) without one, while pressing a plain F5 is always passed on.
    const struct {
        wxEventType type;
        int code;
        int modifiers;
        bool project;
        int result;
    } filtered[] = {
        {wxEVT_KEY_UP, WXK_F1, 0, false, wxApp::Event_Processed},
        {wxEVT_KEY_UP, WXK_F5, 0, true, wxApp::Event_Processed},
        {wxEVT_KEY_UP, WXK_F5, 0, false, wxApp::Event_Skip},
        {wxEVT_KEY_UP, WXK_F7, 0, true, wxApp::Event_Processed},
        {wxEVT_KEY_UP, WXK_F8, 0, true, wxApp::Event_Processed},
        {wxEVT_KEY_DOWN, WXK_F5, wxMOD_SHIFT, true, wxApp::Event_Processed},
        {wxEVT_KEY_DOWN, WXK_F5, wxMOD_SHIFT, false, wxApp::Event_Skip},
        {wxEVT_KEY_DOWN, WXK_F5, 0, true, wxApp::Event_Skip},
        {wxEVT_KEY_UP, WXK_F9, 0, true, wxApp::Event_Skip},
        {wxEVT_KEY_DOWN, 'C', wxMOD_CONTROL, true, wxApp::Event_Skip},
    };
    for (const auto& key : filtered) {
        // Setting open on the provider is enough to change the filter's answer, because the
        // provider is already attached to the shell.
        m_project.open = key.project;
        wxKeyEvent event = KeyEvent(key.type, key.code, key.modifiers);
        EXPECT_EQ(wxGetApp().FilterEvent(event), key.result) << key.code << " " << key.project;
    }
}

TEST_F(IdeGuiTest, TheFrameServicesReachTheStatusBarAndTheOutputPane)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    CMainStatusBar* statusBar = frame->MainStatusBar();
    // A status text set through the shell comes with its own tip, unlike a posted text, which
    // leaves the tip empty.
    shell.SetStatusText(u"正在保存", u"提示");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "正在保存");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementTip(ID_STATUS_TEXT))), "提示");
    // A position set while no bar is shown is dropped. It does not create the bar, and the later
    // position of 30 needs ShowProgressBar(true) first.
    shell.SetProgressPos(30); // no bar yet: nothing to move
    EXPECT_FALSE(statusBar->HasProgressBar());
    shell.ShowProgressBar(true);
    shell.SetProgressPos(30);
    EXPECT_EQ(statusBar->ProgressPos(), 30);
    shell.ShowProgressBar(false);
    EXPECT_FALSE(statusBar->HasProgressBar());

    // A worker's rows arrive through the bridge, in order, with their marks.
    COutputWnd* output = frame->OutputPane();
    ASSERT_NE(output, nullptr);
    // 130 passes of two lines each give 260 rows. Even rows are plain and odd rows are marked.
    std::thread worker([&shell] {
        for (int i = 0; i < 130; ++i) {
            shell.Bridge().PostOutputLine(u">普通", false);
            shell.Bridge().PostOutputLine(u">错误:/p/a.t 行号:" + std::u16string(1, u'1') + u" 错误信息:x", true);
        }
    });
    worker.join();
    CKXListCtrl* list = output->OutputList();
    ASSERT_TRUE(RunEventsUntil([list] { return list->RowCount() == 260; }));
    ASSERT_EQ(list->RowCount(), 260u);
    // The first 128 marked rows take the marked colour. Row 255 is the 128th marked row, since
    // marked row k sits at index 2k−1. Row 257 (the 129th) and row 259 (the 130th) must show the
    // plain colour again.
    EXPECT_EQ(list->RowColour(0), 0x008000u);
    EXPECT_EQ(list->RowColour(1), 0xCD3700u);
    EXPECT_EQ(list->RowColour(255), 0xCD3700u); // the 128th marked row
    EXPECT_EQ(list->RowColour(257), 0x008000u); // the 129th
    EXPECT_EQ(list->RowColour(259), 0x008000u); // the 130th
    EXPECT_TRUE(output->IsMenuCommandEnabled(ID_OUTPUT_SAVE));
    EXPECT_TRUE(output->IsMenuCommandEnabled(ID_OUTPUT_CLEAR));
    // Copy needs a row under the pointer. SetHotRow(3) stands for that and enables it.
    EXPECT_FALSE(output->IsMenuCommandEnabled(ID_OUTPUT_COPY)); // no row under the pointer
    list->SetHotRow(3);
    EXPECT_TRUE(output->IsMenuCommandEnabled(ID_OUTPUT_COPY));

    // A worker calling the services themselves still touches no window:
    // its calls reach the frame through the bridge.
    std::thread direct([&shell] {
        shell.ClearOutput();
        shell.AddOutputLine(u"来自工作线程", true);
        shell.SetStatusText(u"工作线程状态", u"");
    });
    direct.join();
    ASSERT_TRUE(RunEventsUntil([list] { return list->RowCount() == 1; }));
    EXPECT_EQ(Utf8(list->RowText(0)), "来自工作线程");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "工作线程状态");

    // Saved as UTF-16LE with its byte-order mark.
    shell.ClearOutput();
    // Save is disabled while the list is empty.
    EXPECT_FALSE(output->IsMenuCommandEnabled(ID_OUTPUT_SAVE));
    shell.AddOutputLine(u"a", false);
    shell.AddOutputLine(u"b", true);
    // Clearing also resets the count of marked rows, so row 1 takes the marked colour again.
    EXPECT_EQ(list->RowColour(1), 0xCD3700u); // marks start again after clearing
    const auto saved = m_dataFolder / "out.txt";
    ASSERT_TRUE(output->SaveOutputTo(wxString::FromUTF8(saved.string())));
    // The expected bytes are built with an explicit length of 14 because the literal holds zero
    // bytes, and a std::string built from a plain char pointer would stop at the first of them.
    EXPECT_EQ(ReadBytes(saved), std::string("\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00\x0D\x00\x0A\x00", 14));

    // A find listing shows the output pane's find tab and lists the hits.
    frame->TogglePane(ID_VIEW_OUTPUTWND);
    ASSERT_FALSE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));
    // Each hit holds a path, the line's text, a line index and a column range. The row shows the
    // line as index + 1, so index 6 appears as "行号:( 7 )".
    shell.StartFindReferences({{u"/p/src/b.t", "var a = 1 -- 2", 6, 0, 3}, {u"/p/src/c.t", "x", 0, 0, 1}});
    // The find work runs in a worker, which has to be joined before the rows can be waited for in
    // the event loop.
    shell.JoinWorkers();
    ASSERT_TRUE(RunEventsUntil([output] { return output->FindList()->RowCount() == 2; }));
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));
    EXPECT_EQ(output->Tabs()->GetCurrentPage(), output->FindList());
    ASSERT_EQ(output->FindList()->RowCount(), 2u);
    EXPECT_EQ(Utf8(output->FindList()->RowText(0)), "行号:( 7 ) -- var a = 1 -- 2 -- /p/src/b.t");
}

TEST_F(IdeGuiTest, ADoubleClickedJumpRowOpensItsFileAtTheLine)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    FakeScriptViews views;
    shell.SetScriptViews(&views);
    const auto script = m_programFolder / "b.t";
    supporttest::WriteBytes(script, "var a = 1 -- 2\n");
    const std::u16string path = U16(script);
    COutputWnd* output = frame->OutputPane();

    shell.AddOutputLine(u">错误:" + path + u" 行号:12 错误信息:缺少结束", true);
    shell.AddOutputLine(u">开始生成...", false);
    shell.AddOutputLine(u">错误:" + path + u"ll 行号:3 错误信息:x", true);
    output->JumpFromRow(*output->OutputList(), 0);
    output->JumpFromRow(*output->OutputList(), 1);
    output->JumpFromRow(*output->OutputList(), 2);
    EXPECT_EQ(views.calls, std::vector<std::string>{"line 12 " + script.string()});
    // Jumping to a row opens its file, so "b.t" joins the start page.
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"示例", "b.t"}));

    // A find row keeps its hit: the " -- " in the line does not mislead it.
    views.calls.clear();
    shell.StartFindReferences({{path, "var a = 1 -- 2", 0, 0, 3}});
    shell.JoinWorkers();
    ASSERT_TRUE(RunEventsUntil([output] { return output->FindList()->RowCount() == 1; }));
    EXPECT_FALSE(output->IsMenuCommandEnabled(ID_FIND_GOTO_REFERENCE)); // no row selected
    // The go-to command needs a row both selected and under the pointer, so both are set before it
    // runs.
    output->FindList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    output->FindList()->SetHotRow(0);
    EXPECT_TRUE(output->RunMenuCommand(ID_FIND_GOTO_REFERENCE));
    EXPECT_EQ(views.calls, std::vector<std::string>{"match 1 0-3 var a = 1 -- 2 " + script.string()});
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"示例", "b.t"})); // activated, not opened again
    // The fake views live on this test's stack, so the shell must stop pointing at them before
    // they go out of scope.
    shell.SetScriptViews(nullptr);
}

TEST_F(IdeGuiTest, DocumentOperationsActOnTheRightEditors)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto script = m_programFolder / "主.t";
    const auto web = m_programFolder / "web";
    std::filesystem::create_directories(web / "js");
    supporttest::WriteBytes(script, "x\n");
    supporttest::WriteBytes(web / "js" / "app.JS", "var x;\n");
    supporttest::WriteBytes(web / "page.html", "<p>\n");

    // Each file opens as the document kind of its extension. The upper-case ".JS" still counts as
    // JavaScript, and the .html page as Php.
    shell.OpenFileByType(U16(script)); // this IDE's script view, not a second IDE
    shell.OpenFileByType(U16(web / "js" / "app.JS"));
    shell.OpenFileByType(U16(web / "page.html"));
    EXPECT_EQ(wxGetApp().DocumentsOf(DocumentKind::Script).size(), 1u);
    EXPECT_EQ(wxGetApp().DocumentsOf(DocumentKind::JavaScript).size(), 1u);
    EXPECT_EQ(wxGetApp().DocumentsOf(DocumentKind::Php).size(), 1u);
    // Blanks around the path name the same file: the open editor comes up.
    EXPECT_TRUE(shell.ActivateScriptView(u"  " + U16(script) + u" "));
    EXPECT_EQ(wxGetApp().DocumentsOf(DocumentKind::Script).size(), 1u);
    EXPECT_FALSE(shell.ActivateScriptView(U16(m_programFolder / "missing.t")));

    // A renamed web folder is replaced in the web editors' paths.
    shell.RenameOpenFolder(U16(web), U16(m_programFolder / "site"));
    EXPECT_EQ(Utf8(FromWx(wxGetApp().DocumentsOf(DocumentKind::JavaScript)[0]->GetFilename())),
              (m_programFolder / "site" / "js" / "app.JS").string());
    shell.RenameOpenDocument(U16(script), U16(m_programFolder / "新.t"));
    EXPECT_EQ(Utf8(FromWx(wxGetApp().DocumentsOf(DocumentKind::Script)[0]->GetFilename())),
              (m_programFolder / "新.t").string());
    // The documents of the file close only during later event handling, hence the wait.
    shell.CloseDocumentsOfFile(U16(m_programFolder / "新.t"));
    EXPECT_TRUE(RunEventsUntil([] { return wxGetApp().DocumentsOf(DocumentKind::Script).empty(); }));
    EXPECT_TRUE(wxGetApp().DocumentsOf(DocumentKind::Script).empty());

    // The keyword conversions need a script view in front.
    shell.Commands().Install(ID_BTN_ENTOCH, [](int) {});
    shell.OpenFileByType(U16(web / "js" / "app.JS")); // the open web editor comes to the front
    EXPECT_FALSE(frame->IsCommandEnabled(ID_BTN_ENTOCH));
    shell.OpenStartPage();
    EXPECT_FALSE(frame->IsCommandEnabled(ID_BTN_ENTOCH));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_STATUS_CARET)); // no script view left
    shell.OpenFileByType(U16(script));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_BTN_ENTOCH));
    // With a script view in front again, ID_STATUS_CARET is enabled once a handler is installed
    // for it.
    shell.Commands().Install(ID_STATUS_CARET, [](int) {});
    EXPECT_TRUE(frame->IsCommandEnabled(ID_STATUS_CARET));

    int symbolClears = 0;
    // Closing every editor document must clear the symbol tables exactly once, checked after the
    // closing has happened in the event loop.
    shell.Startup().clearSymbolTables = [&] { ++symbolClears; };
    shell.CloseAllEditorDocuments();
    EXPECT_TRUE(RunEventsUntil([&] { return DocumentTitles().empty() && symbolClears == 1; }));
    EXPECT_TRUE(DocumentTitles().empty());
    EXPECT_EQ(symbolClears, 1);
}

// The caret position and the file size describe an editor: once the last
// script or web editor has closed, by its tab or all at once, they are
// empty again as at the start (the start page shows neither), and the
// features hear of it.
TEST_F(IdeGuiTest, TheLastEditorClosingEmptiesTheCaretAndFileSize)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    int lastClosed = 0;
    // The counter records each LastEditorClosed event; the test expects exactly one per time the
    // last editor closes.
    shell.Events().Subscribe(ShellEventKind::LastEditorClosed, [&](const ShellEvent&) { ++lastClosed; });
    const auto script = m_programFolder / "a.t";
    const auto style = m_programFolder / "b.css";
    supporttest::WriteBytes(script, "x\n");
    supporttest::WriteBytes(style, "p {}\n");
    CMainStatusBar* statusBar = frame->MainStatusBar();
    // The field's text and tip are joined with "|", so one comparison checks both.
    const auto shown = [&](int id) {
        return Utf8(FromWx(statusBar->ElementText(id))) + "|" + Utf8(FromWx(statusBar->ElementTip(id)));
    };
    // Closes the kind's editor and lets the check for the last editor,
    // which runs after the closing, run.
    const auto closeTab = [](DocumentKind kind) {
        wxGetApp().DocumentsOf(kind).at(0)->GetFirstView()->GetFrame()->Close(true);
        EXPECT_TRUE(RunEventsUntil([kind] { return wxGetApp().DocumentsOf(kind).empty(); }));
        EXPECT_TRUE(RunEventsUntilIdle());
    };

    shell.OpenFileByType(U16(script));
    shell.OpenFileByType(U16(style));
    frame->SetCaretPosStatus(3, 7);
    frame->SetFileSizeStatus(120);
    // While the style sheet's editor is open, the caret and file size keep their values, and no
    // LastEditorClosed event is sent.
    closeTab(DocumentKind::Script); // the style sheet's editor is still open
    EXPECT_EQ(shown(ID_STATUS_CARET), "行: 3   列: 7|光标所在位置");
    EXPECT_EQ(shown(ID_STATUS_FILESIZE), "文件大小: 120|文件大小: 120");
    EXPECT_EQ(lastClosed, 0);

    closeTab(DocumentKind::Css);
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
    // After the last editor closes, the text is empty and the tip is reset to its starting value.
    // For the caret that gives "|位置".
    EXPECT_EQ(shown(ID_STATUS_CARET), "|位置");
    EXPECT_EQ(shown(ID_STATUS_FILESIZE), "|文件大小:");
    EXPECT_EQ(lastClosed, 1);

    shell.OpenFileByType(U16(script));
    frame->SetCaretPosStatus(1, 2);
    frame->SetFileSizeStatus(2);
    // CloseAllEditorDocuments closes every document, the start page included, and must send the
    // second LastEditorClosed event.
    shell.CloseAllEditorDocuments();
    EXPECT_TRUE(RunEventsUntil([&] { return lastClosed == 2; }));
    EXPECT_TRUE(DocumentTitles().empty());
    EXPECT_EQ(shown(ID_STATUS_CARET), "|位置");
    EXPECT_EQ(shown(ID_STATUS_FILESIZE), "|文件大小:");
    EXPECT_EQ(lastClosed, 2);
}

TEST_F(IdeGuiTest, EntryFunctionsNavigationAndSavingGoThroughTheScriptViews)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto entry = m_programFolder / "main.t";
    supporttest::WriteBytes(entry, "function OnLoad()\nend\n");
    // Without script views the entry function cannot be reached, so the answer is false.
    EXPECT_FALSE(shell.GoToEntryFileFunction(u"OnLoad")); // no script editor yet
    FakeScriptViews views;
    views.functions = {{u"OnLoad()", u"1"}};
    shell.SetScriptViews(&views);
    shell.SetProjectProvider(&m_project);
    EXPECT_FALSE(shell.GoToEntryFileFunction(u"OnLoad")); // no entry file
    m_project.entryFile = U16(entry);
    EXPECT_TRUE(shell.GoToEntryFileFunction(u"onload"));
    EXPECT_EQ(views.calls, std::vector<std::string>{"select 1 onload " + entry.string()});

    // Opening a project from the dialog starts a new navigation history.
    shell.Navigation().Back() = {{1, 1, 1, U16(entry)}};
    // A dialog that opens nothing keeps the history. The second call, which opens a project,
    // clears it, and the provider has counted two dialogs by then.
    EXPECT_FALSE(shell.OpenProjectFromDialog());
    EXPECT_EQ(shell.Navigation().Back().size(), 1u);
    m_project.dialogOpens = true;
    EXPECT_TRUE(shell.OpenProjectFromDialog());
    EXPECT_EQ(m_project.dialogs, 2);
    EXPECT_TRUE(shell.Navigation().Back().empty());

    views.calls.clear();
    // A PHP file and a script that is not open make no call to the script views; only the open
    // entry file does.
    shell.NavigateTo({4, 10, 2, U16(m_programFolder / "page.php")});
    shell.NavigateTo({4, 10, 2, U16(m_programFolder / "closed.t")});
    EXPECT_TRUE(views.calls.empty());
    shell.NavigateTo({4, 10, 2, U16(entry)});
    EXPECT_EQ(views.calls, std::vector<std::string>{"entry 4 " + entry.string()});

    shell.Navigation().Back() = {{1, 1, 1, U16(entry)}, {2, 1, 1, u"/other.t"}};
    // Removing the entry file's entries leaves only the other file's entry.
    shell.RemoveNavigationEntries(U16(entry));
    EXPECT_EQ(shell.Navigation().Back().size(), 1u);
    shell.ClearNavigationHistory();
    EXPECT_TRUE(shell.Navigation().Back().empty());

    std::vector<std::string> savedEvents;
    shell.Events().Subscribe(ShellEventKind::DocumentSaved,
                             [&](const ShellEvent& event) { savedEvents.push_back(Utf8(event.path)); });
    // Each path the views report as saved sends one DocumentSaved event carrying that path.
    views.saved = {U16(entry)};
    EXPECT_TRUE(shell.SaveAllDocuments({}));
    EXPECT_EQ(savedEvents, std::vector<std::string>{entry.string()});
    shell.SetScriptViews(nullptr);
}

TEST_F(IdeGuiTest, TheCompileGuardTurnsANestingOverflowIntoAFailedCompile)
{
    // The host has no frame here, so the guard's result is checked without any message being
    // shown.
    ShellHost host; // no frame: the message is dropped, the result stands
    EXPECT_TRUE(host.RunCompileGuarded([] { return true; }));
    EXPECT_FALSE(host.RunCompileGuarded([] { return false; }));
    // A CompileStackOverflow thrown by the compile becomes a false result. Any other exception
    // passes out of the guard unchanged.
    EXPECT_FALSE(host.RunCompileGuarded([]() -> bool { throw CompileStackOverflow(); }));
    EXPECT_THROW(host.RunCompileGuarded([]() -> bool { throw std::runtime_error("other"); }), std::runtime_error);
}

TEST_F(IdeGuiTest, TheLibraryViewAndTheFunctionDescriptionAreTabsOfTheirGroups)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxAuiNotebook* left = frame->PaneGroup(ID_VIEW_PROJFILE);
    wxAuiNotebook* bottom = frame->PaneGroup(ID_VIEW_OUTPUTWND);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(bottom, nullptr);
    // The class view shares the left group with the project pane, and the function description
    // shares the bottom group with the output pane. The properties pane has no group.
    EXPECT_EQ(frame->PaneGroup(ID_VIEW_CLASSVIEW), left);
    EXPECT_EQ(frame->PaneGroup(ID_VIEW_DECFUNWNDS), bottom);
    EXPECT_EQ(frame->PaneGroup(ID_VIEW_PROPERTIESWND), nullptr);
    EXPECT_EQ(left->GetCurrentPage(), frame->Pane(ID_VIEW_CLASSVIEW));
    EXPECT_EQ(bottom->GetCurrentPage(), frame->Pane(ID_VIEW_OUTPUTWND));
    EXPECT_EQ(left->GetPageIndex(frame->Pane(ID_VIEW_PROJFILE)), 0);
    EXPECT_EQ(bottom->GetPageIndex(frame->Pane(ID_VIEW_DECFUNWNDS)), 1);

    // Hiding both tabs of a group hides the group; a toggle brings a tab
    // back at its place, in front.
    frame->TogglePane(ID_VIEW_PROJFILE);
    frame->TogglePane(ID_VIEW_CLASSVIEW);
    EXPECT_FALSE(frame->IsPaneShown(ID_VIEW_PROJFILE));
    EXPECT_FALSE(frame->DockManager().GetPane(left).IsShown());
    // The tabs come back in the reverse order. The project pane still returns to index 0, and as
    // the last one toggled it is in front.
    frame->TogglePane(ID_VIEW_CLASSVIEW);
    frame->TogglePane(ID_VIEW_PROJFILE);
    EXPECT_TRUE(frame->DockManager().GetPane(left).IsShown());
    EXPECT_EQ(left->GetPageIndex(frame->Pane(ID_VIEW_PROJFILE)), 0);
    EXPECT_EQ(left->GetCurrentPage(), frame->Pane(ID_VIEW_PROJFILE));

    wxGetApp().Shell().ShowFunctionDescriptionPane();
    EXPECT_EQ(bottom->GetCurrentPage(), frame->Pane(ID_VIEW_DECFUNWNDS));
    frame->TogglePane(ID_VIEW_DECFUNWNDS);
    frame->TogglePane(ID_VIEW_PROPERTIESWND);
    // ShowAllPanes shows every pane but changes no group's front tab, so the output pane, not the
    // function description, is in front again.
    wxGetApp().Shell().ShowAllPanes();
    for (const int id : {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW, ID_VIEW_OUTPUTWND, ID_VIEW_DECFUNWNDS, ID_VIEW_PROPERTIESWND})
        EXPECT_TRUE(frame->IsPaneShown(id)) << id;
    EXPECT_EQ(bottom->GetCurrentPage(), frame->Pane(ID_VIEW_OUTPUTWND)); // shown, not activated
}

// A click on a pane's tab brings that pane in front, in the side groups and
// in the output pane, and leaves the document tabs alone.
TEST_F(IdeGuiTest, ClickingAPaneTabBringsItInFront)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Show is called before any tab is clicked.
    frame->Show();
    const auto clickTab = [](wxAuiNotebook* book, wxWindow* page) { ClickTab(book, page); };
    wxAuiNotebook* left = frame->PaneGroup(ID_VIEW_PROJFILE);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->GetCurrentPage(), frame->Pane(ID_VIEW_CLASSVIEW));
    clickTab(left, frame->Pane(ID_VIEW_PROJFILE));
    EXPECT_EQ(left->GetCurrentPage(), frame->Pane(ID_VIEW_PROJFILE));
    clickTab(left, frame->Pane(ID_VIEW_CLASSVIEW));
    EXPECT_EQ(left->GetCurrentPage(), frame->Pane(ID_VIEW_CLASSVIEW));

    wxAuiNotebook* bottom = frame->PaneGroup(ID_VIEW_OUTPUTWND);
    clickTab(bottom, frame->Pane(ID_VIEW_DECFUNWNDS));
    EXPECT_EQ(bottom->GetCurrentPage(), frame->Pane(ID_VIEW_DECFUNWNDS));
}

TEST_F(IdeGuiTest, SizePositionAndPaneLayoutComeBackAfterARestart)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The position (40, 30) and size 1000×700 are asked for. The size is applied by the window
    // manager later, so the test waits for it before reading it back.
    frame->SetSize(40, 30, 1000, 700);
    frame->TogglePane(ID_VIEW_CLASSVIEW);
    frame->TogglePane(ID_VIEW_PROPERTIESWND);
    frame->ShowFunctionDescriptionPane();
    EXPECT_TRUE(RunEventsUntil([frame] { return frame->GetSize() == wxSize(1000, 700); }));
    // The size read back is what is compared after the restart, not the one asked for.
    const wxSize size = frame->GetSize();
    ShutDown();

    // ShutDown leaves g_bStopThreads true (see
    // ShutDownJoinsEveryThreadAndRemovesTheDebuggerEvents), so the flag is cleared before the IDE
    // starts again in the same process.
    g_bStopThreads = false;
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSize(), size);
    EXPECT_FALSE(frame->IsPaneShown(ID_VIEW_CLASSVIEW));
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_PROJFILE));
    EXPECT_FALSE(frame->IsPaneShown(ID_VIEW_PROPERTIESWND));
    // The function description shown before shut-down is in front of the bottom group again.
    EXPECT_EQ(frame->PaneGroup(ID_VIEW_OUTPUTWND)->GetCurrentPage(), frame->Pane(ID_VIEW_DECFUNWNDS));
    ShutDown();

    // A layout written by an older arrangement of the panes is ignored.
    platform::ConfigStore::WriteInt(u"Workspace", u"FrameLayoutVersion", 1);
    g_bStopThreads = false;
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_CLASSVIEW));
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_PROPERTIESWND));
}

TEST_F(IdeGuiTest, MenuItemsOfCommandsBeyondTheItemRangeReachTheirCommands)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // 59393 (the status bar toggle of "更多") is no valid menu item id.
    const int item = MenuItemIdFor(ID_VIEW_STATUS_BAR);
    // The status bar toggle gets a menu item id below 0x7FFF that differs from its command id.
    // Asking again gives the same id, and the item maps back to the command.
    EXPECT_TRUE(item < 0x7FFF && item != ID_VIEW_STATUS_BAR);
    EXPECT_EQ(MenuItemIdFor(ID_VIEW_STATUS_BAR), item);
    EXPECT_EQ(CommandIdOfMenuItem(item), ID_VIEW_STATUS_BAR);
    // A command id that is already in range is its own menu item id.
    EXPECT_EQ(MenuItemIdFor(ID_VIEW_OUTPUTWND), ID_VIEW_OUTPUTWND);
    EXPECT_EQ(CommandIdOfMenuItem(ID_VIEW_OUTPUTWND), ID_VIEW_OUTPUTWND);

    ASSERT_TRUE(frame->MainStatusBar()->IsShown());
    wxCommandEvent toggle(wxEVT_MENU, item);
    // The toggle is sent under the item's id, not the command's, and still hides the status bar.
    // The update event then reports it unchecked.
    frame->ProcessWindowEvent(toggle);
    EXPECT_FALSE(frame->MainStatusBar()->IsShown());
    wxUpdateUIEvent update(item);
    frame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetChecked());
    EXPECT_FALSE(update.GetChecked());

    // The output pane's menu items go the same way.
    COutputWnd* output = frame->OutputPane();
    wxGetApp().Shell().AddOutputLine(u"x", false);
    // The output pane's clear item also goes by its mapped menu item id and empties the list.
    wxCommandEvent clear(wxEVT_MENU, MenuItemIdFor(ID_OUTPUT_CLEAR));
    output->ProcessWindowEvent(clear);
    EXPECT_EQ(output->OutputList()->RowCount(), 0u);
}

// Takes a picture of the screen when LUMIVARET_SCREENSHOT_DIR names a folder.
void Screenshot(const std::string& name)
{
    // The picture is taken only when the environment names a folder, so a run without it takes
    // none and checks none.
    if (const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR")) {
        const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

TEST_F(IdeGuiTest, EveryLookDrawsDisabledLabelsGreyAndKeepsTheCheckedLook)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    // 140 rows fill the output pane, every third of them a marked error, so each screenshot shows
    // both kinds of row.
    for (int i = 0; i < 140; ++i)
        shell.AddOutputLine(i % 3 == 0 ? u">错误:/p/src/main.t 行号:12 错误信息:缺少结束" : u">项目编译成功:演示", i % 3 == 0);
    // Every look id from the first to the last is tried, one after another.
    for (int look = ID_VIEW_APPLOOK_OFF_2007_BLUE; look <= ID_VIEW_APPLOOK_WINDOWS_7; ++look) {
        wxCommandEvent command(wxEVT_MENU, look);
        frame->ProcessWindowEvent(command);
        EXPECT_EQ(frame->ApplicationLook(), look);
        wxUpdateUIEvent update(look);
        frame->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetChecked()) << look;
        wxRibbonArtProvider* art = frame->Ribbon()->GetArtProvider();
        const wxColour label = art->GetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_COLOUR);
        const wxColour disabled = art->GetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_DISABLED_COLOUR);
        // The distance is summed over red, green and blue. Black labels against a grey of 128 on
        // each channel give 3 × 128 = 384. The test asks for more than 120.
        const int difference = std::abs(label.Red() - disabled.Red()) + std::abs(label.Green() - disabled.Green())
                               + std::abs(label.Blue() - disabled.Blue());
        EXPECT_GT(difference, 120) << look;
        EXPECT_TRUE(RunEventsUntilIdle()); // drawn in the look
        Screenshot("look-" + std::to_string(look));
    }
    // The look chosen last is the one saved.
    EXPECT_EQ(platform::ConfigStore::ReadInt(u"Workspace", u"ApplicationLook"), ID_VIEW_APPLOOK_WINDOWS_7);
    // The tooltip picture is taken only when screenshots are asked for, because it needs a real
    // pointer move and the button's tooltip delay.
    if (std::getenv("LUMIVARET_SCREENSHOT_DIR")) {
        // The tooltip of a disabled button, as a user sees it.
        for (const auto& record : frame->RibbonButtons()) {
            if (record.id != ID_KX_BUILD)
                continue;
            const wxRect rect = record.bar->GetItemRect(record.id);
            wxUIActionSimulator mouse;
            // The real pointer is moved 10 px right and 8 px down inside the build button, which
            // the provider with no project leaves disabled.
            mouse.MouseMove(record.bar->ClientToScreen(rect.GetPosition() + wxPoint(10, 8)));
            EXPECT_TRUE(RunEventsUntil(ATooltipIsShown)) << "no tooltip showed after the button's delay";
            EXPECT_TRUE(RunEventsUntilIdle()); // drawn
            Screenshot("tooltip");
        }
    }
}

// A short message ("复制成功!") comes in a box wide enough for its whole
// title in the window manager's title bar (a bold, larger face, with the
// bar's buttons beside it) and for its button. Pictured.
TEST_F(IdeGuiTest, AMessageBoxIsWideEnoughForItsTitleAndButtons)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    bool measured = false;
    // ShowMessage at the bottom blocks in the box's modal loop. The queued call runs inside that
    // loop, where it finds the box, measures it and ends it with EndModal, which lets ShowMessage
    // return.
    wxTheApp->CallAfter([&] {
        wxDialog* box = nullptr;
        const bool found = RunEventsUntil([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    box = dialog;
            }
            return box && box->IsShownOnScreen();
        });
        // If no box came up, Esc is pressed so that whatever box is up closes, and ShowMessage is
        // not left waiting.
        if (!found) {
            ADD_FAILURE() << "no message box of the program's own came up";
            wxUIActionSimulator().Char(WXK_ESCAPE); // whatever box is up
            return;
        }
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(Utf8(FromWx(box->GetTitle())), "Lumivaret");
        int titleWidth = 0;
        // The title bar's face is taken as the box's font in bold at 1.2 times its size. The box
        // must be at least 60 px wider than the title in that face, which leaves room for the
        // bar's buttons.
        const wxFont titleFont = box->GetFont().Bold().Scaled(1.2f);
        box->GetTextExtent(box->GetTitle(), &titleWidth, nullptr, nullptr, nullptr, &titleFont);
        EXPECT_GE(box->GetSize().x, titleWidth + 60);
        auto* ok = dynamic_cast<wxButton*>(box->FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(Utf8(FromWx(ok->GetLabel())), "确定");
        EXPECT_TRUE(wxRect(box->GetClientSize()).Contains(ok->GetRect()));
        Screenshot("message-box");
        measured = true;
        box->EndModal(wxID_OK);
    });
    wxGetApp().Shell().ShowMessage(u"复制成功!");
    // This holds only if the queued call reached its end before the box closed.
    EXPECT_TRUE(measured);
}

// From the frame's minimum width up, every panel caption of the ribbon is
// whole (the panel at least as wide as its caption; where there is no room,
// the panel is collapsed to one button) and nothing overlaps: the panels lie
// side by side within the page, the buttons side by side within their
// panel. Pictured at the minimum width and at 1100 px.
TEST_F(IdeGuiTest, RibbonCaptionsAndLabelsDoNotOverlapFromTheMinimumWidthUp)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // A maximized frame does not take the sizes below, so it is restored first.
    frame->Maximize(false);
    wxRibbonBar* ribbon = frame->Ribbon();
    const wxFont captionFont = ribbon->GetArtProvider()->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT);
    const int minimum = frame->GetMinSize().x;
    ASSERT_GT(minimum, 0);
    for (const int width : {minimum, 900, 1000, 1100, 1280}) {
        SCOPED_TRACE(width);
        frame->SetSize(wxSize(width, 760));
        // Each width is checked only once the frame really has it and the tab row is laid out, and
        // again after idle, so the ribbon's layout for that width is done.
        ASSERT_TRUE(RunEventsUntil([&] { return frame->GetSize().x == width && frame->IsTabRowLaidOut(); }));
        ASSERT_TRUE(RunEventsUntilIdle());
        for (std::size_t p = 0; p < ribbon->GetPageCount(); ++p) {
            wxRibbonPage* page = ribbon->GetPage(p);
            SCOPED_TRACE(Utf8(FromWx(page->GetLabel())));
            ribbon->SetActivePage(p);
            ASSERT_TRUE(RunEventsUntil([page] { return page->IsShownOnScreen(); }));
            ASSERT_TRUE(RunEventsUntilIdle());
            // `right` is the first x past the panel before. For example, a panel at x 0 with width
            // 100 has GetRight() 99, so the next panel must start at 100 or later.
            int right = 0;
            for (wxWindow* child : page->GetChildren()) {
                auto* panel = dynamic_cast<wxRibbonPanel*>(child);
                if (!panel || !panel->IsShown())
                    continue;
                const std::string caption = Utf8(FromWx(panel->GetLabel()));
                const wxRect rect = panel->GetRect();
                EXPECT_GE(rect.x, right) << caption << " overlaps the panel before it";
                EXPECT_LE(rect.GetRight(), page->GetClientSize().x) << caption << " lies past the page's end";
                right = rect.GetRight() + 1;
                // A collapsed panel shows one button instead of its caption and buttons, so only
                // its place is checked.
                if (panel->IsMinimised())
                    continue;
                int captionWidth = 0;
                panel->GetTextExtent(panel->GetLabel(), &captionWidth, nullptr, nullptr, nullptr, &captionFont);
                // The panel must be at least 8 px wider than its caption measured in the ribbon's
                // caption font.
                EXPECT_GE(rect.width, captionWidth + 8) << caption << " is cut";
                std::vector<wxRect> buttons;
                for (const auto& record : frame->RibbonButtons()) {
                    // A button belongs to this panel when its bar is the panel's child.
                    if (record.bar->GetParent() != panel)
                        continue;
                    const wxRect item = record.bar->GetItemRect(record.id);
                    EXPECT_TRUE(wxRect(record.bar->GetClientSize()).Contains(item)) << Utf8(record.label);
                    for (const wxRect& other : buttons)
                        EXPECT_FALSE(item.Intersects(other)) << Utf8(record.label);
                    buttons.push_back(item);
                }
            }
            if (width == minimum || width == 1100)
                Screenshot("ribbon-" + std::to_string(width) + "-" + std::to_string(p));
        }
    }
}

// At the minimum width "选项" is collapsed into one button; opened, its
// panel shows the button, which runs its command.
TEST_F(IdeGuiTest, ACollapsedPanelsButtonRunsItsCommand)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Maximize(false);
    frame->SetSize(wxSize(frame->GetMinSize().x, 760));
    ASSERT_TRUE(RunEventsUntil([frame] { return frame->GetSize().x == frame->GetMinSize().x && frame->IsTabRowLaidOut(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    wxRibbonButtonBar* bar = nullptr;
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id == ID_BUTTON_KXSETTING)
            bar = record.bar;
    }
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<wxRibbonPanel*>(bar->GetParent());
    ASSERT_NE(panel, nullptr);
    frame->Ribbon()->SetActivePage(dynamic_cast<wxRibbonPage*>(panel->GetParent()));
    ASSERT_TRUE(RunEventsUntil([panel] { return panel->IsShownOnScreen(); }));
    // At the frame's minimum width this panel must be collapsed; otherwise there is no popup to
    // test.
    ASSERT_TRUE(panel->IsMinimised());
    int runs = 0;
    wxGetApp().Shell().Commands().Install(ID_BUTTON_KXSETTING, [&runs](int) { ++runs; });
    // ShowExpanded opens the panel's popup, where its button bar is shown and can be clicked.
    ASSERT_TRUE(panel->ShowExpanded());
    ASSERT_TRUE(RunEventsUntil([bar] { return bar->IsShownOnScreen(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    const wxRect rect = bar->GetItemRect(ID_BUTTON_KXSETTING);
    wxUIActionSimulator mouse;
    mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    // The click is sent only once the bar has seen the pointer over a button.
    ASSERT_TRUE(RunEventsUntil([bar] { return bar->GetHoveredItem() != nullptr; }));
    mouse.MouseClick();
    EXPECT_TRUE(RunEventsUntil([&runs] { return runs == 1; }));
    panel->HideExpanded();
}

// A collapsed panel's popup goes as a menu does, whatever the window
// manager does with the focus: on Esc, on a press outside it, on a close
// request (Alt+F4), on a second click on the collapsed panel and once one
// of its buttons was chosen (whose command then runs). Its buttons stay
// with the panel every time and open again in the next popup.
TEST_F(IdeGuiTest, ACollapsedPanelsPopupClosesOnEscAClickElsewhereAndItsCommand)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Maximize(false);
    frame->SetSize(wxSize(frame->GetMinSize().x, 760));
    ASSERT_TRUE(RunEventsUntil([frame] { return frame->GetSize().x == frame->GetMinSize().x && frame->IsTabRowLaidOut(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    wxRibbonButtonBar* bar = nullptr;
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id == ID_BTN_TLLINFO)
            bar = record.bar;
    }
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<wxRibbonPanel*>(bar->GetParent());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(FromWx(panel->GetLabel()), u"TLL接口描述");
    frame->Ribbon()->SetActivePage(dynamic_cast<wxRibbonPage*>(panel->GetParent()));
    ASSERT_TRUE(RunEventsUntil([panel] { return panel->IsShownOnScreen(); }));
    ASSERT_TRUE(panel->IsMinimised());
    int runs = 0;
    // A module project is opened so that ID_BTN_TLLINFO is enabled and the button case can run its
    // command.
    m_project.open = true;
    m_project.module = true;
    wxGetApp().Shell().SetProjectProvider(&m_project);
    wxGetApp().Shell().Commands().Install(ID_BTN_TLLINFO, [&runs](int) { ++runs; });
    CollapsedPanelPopups& popups = frame->PanelPopups();
    wxUIActionSimulator input;
    // The click is sent only after the pointer has really reached the place, so it lands where it
    // was aimed.
    const auto clickAt = [&input](wxPoint screen) {
        input.MouseMove(screen);
        EXPECT_TRUE(RunEventsUntil([screen] { return wxGetMousePosition() == screen; }));
        input.MouseClick();
    };
    // Clicking the middle of the collapsed panel opens its popup. The popup is open when it is the
    // open panel's popup and the bar is shown on screen.
    const auto openPopup = [&] {
        clickAt(panel->GetScreenRect().GetPosition() + wxPoint(panel->GetSize().x / 2, panel->GetSize().y / 2));
        return RunEventsUntil([&] { return popups.OpenPanel() == panel && bar->IsShownOnScreen(); });
    };

    struct Case {
        const char* name;
        std::function<void()> close;
        int runsAfter;
    };
    // Each case closes the popup in its own way. Only choosing the button runs the command.
    const Case cases[] = {
        {"its button",
         [&] {
             // The bar's click, as the bar sends it (a click through the
             // server on a button is the test above).
             wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BTN_TLLINFO, bar);
             click.SetEventObject(bar);
             bar->ProcessWindowEvent(click);
         },
         1},
        {"Esc", [&] { input.Char(WXK_ESCAPE); }, 0},
        {"a click on the status bar",
         [&] {
             const wxRect area = frame->GetStatusBar()->GetScreenRect();
             clickAt(area.GetPosition() + wxPoint(area.width / 3, area.height / 2));
         },
         0},
        {"a click on the collapsed panel", [&] { clickAt(panel->GetScreenRect().GetPosition() + wxPoint(4, 4)); }, 0},
        {"a close request", [&] { popups.PopupWindow()->Close(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        ASSERT_TRUE(openPopup());
        wxWindow* popup = popups.PopupWindow();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(RunEventsUntil([popup] { return popup->IsShownOnScreen(); }));
        ASSERT_TRUE(RunEventsUntilIdle());
        c.close();
        // The popup is closed once no panel is open and the popup window has left
        // wxTopLevelWindows.
        EXPECT_TRUE(RunEventsUntil([&] {
            return popups.OpenPanel() == nullptr && std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                                                              popup) == wxTopLevelWindows.end();
        }));
        // After every way of closing, the bar belongs to the panel again, so the next popup can
        // show it.
        EXPECT_EQ(bar->GetParent(), panel);
        ASSERT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(runs, c.runsAfter);
    }
}

int main(int argc, char** argv)
{
    // No application object is passed, so wxEntryStart creates the CLumivaretApp through the
    // factory registered above, without running its OnInit. Each test's Start runs OnInit, and
    // ShutDown runs OnExit.
    return guitest::RunGuiTests(argc, argv);
}

// "示例" chosen by the user brings every pane back with the start page; a
// start-up keeps the layout the user left (see the restart test above).
TEST_F(IdeGuiTest, TheStartPageCommandShowsTheFivePanes)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const int panes[] = {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW, ID_VIEW_OUTPUTWND, ID_VIEW_DECFUNWNDS,
                         ID_VIEW_PROPERTIESWND};
    // All five panes are hidden and every document is closed first, so the start page command has
    // to show everything again.
    for (const int id : panes)
        frame->TogglePane(id);
    for (const int id : panes)
        ASSERT_FALSE(frame->IsPaneShown(id)) << id;
    wxGetApp().DocManager()->CloseDocuments(true);
    ASSERT_TRUE(RunEventsUntilIdle());

    wxCommandEvent startPage(wxEVT_MENU, ID_KX_OPENSTARTVIEW);
    frame->ProcessWindowEvent(startPage);
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
    for (const int id : panes)
        EXPECT_TRUE(frame->IsPaneShown(id)) << id;
}

// The windows dialog (command 131) lists the open documents with the one in
// front selected, activates one, and closes several at once; the document
// tab row's window list offers it.
TEST_F(IdeGuiTest, TheWindowsDialogListsActivatesAndClosesDocuments)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto first = m_programFolder / "一.t";
    const auto second = m_programFolder / "二.t";
    supporttest::WriteBytes(first, "x\n");
    supporttest::WriteBytes(second, "y\n");
    shell.OpenFileByType(U16(first));
    shell.OpenFileByType(U16(second));
    // The start page and the two scripts make three documents.
    ASSERT_TRUE(RunEventsUntil([] { return DocumentTitles().size() == 3; }));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_WINDOW_MANAGER));

    // The list's texts are read in row order.
    const auto listTexts = [](CWindowsDlg& dialog) {
        std::vector<std::string> texts;
        for (unsigned row = 0; row < dialog.List()->GetCount(); ++row)
            texts.push_back(Utf8(FromWx(dialog.List()->GetString(row))));
        return texts;
    };
    std::vector<std::string> shown;
    wxArrayInt selected;
    bool activateEnabled = false;
    // The callback runs with the dialog up, while RunWindowsDialog has not returned.
    wxGetApp().RunWindowsDialog([&](CWindowsDlg& dialog) {
        shown = listTexts(dialog);
        dialog.List()->GetSelections(selected);
        activateEnabled = dialog.Button(CWindowsDlg::ID_ACTIVATE)->IsEnabled();
        // 激活 the first script.
        dialog.List()->SetSelection(wxNOT_FOUND, false);
        dialog.List()->SetSelection(1);
        wxCommandEvent select(wxEVT_LISTBOX, dialog.List()->GetId());
        select.SetEventObject(dialog.List());
        dialog.List()->ProcessWindowEvent(select);
        wxCommandEvent click(wxEVT_BUTTON, CWindowsDlg::ID_ACTIVATE);
        click.SetEventObject(dialog.Button(CWindowsDlg::ID_ACTIVATE));
        dialog.Button(CWindowsDlg::ID_ACTIVATE)->ProcessWindowEvent(click);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"示例", "一.t", "二.t"}));
    ASSERT_EQ(selected.size(), 1u);
    // Row 2, "二.t", is selected first because the script opened last is in front.
    EXPECT_EQ(selected[0], 2); // the last one opened is in front
    EXPECT_TRUE(activateEnabled);
    ASSERT_TRUE(RunEventsUntil([] {
        wxDocument* current = wxGetApp().DocManager()->GetCurrentDocument();
        return current && Utf8(FromWx(current->GetUserReadableName())) == "一.t";
    }));

    // 关闭窗口 with both scripts selected.
    std::vector<std::string> left;
    wxGetApp().RunWindowsDialog([&](CWindowsDlg& dialog) {
        dialog.List()->SetSelection(wxNOT_FOUND, false);
        dialog.List()->SetSelection(1);
        dialog.List()->SetSelection(2);
        wxCommandEvent select(wxEVT_LISTBOX, dialog.List()->GetId());
        select.SetEventObject(dialog.List());
        dialog.List()->ProcessWindowEvent(select);
        // With two rows selected, activating is disabled and closing is enabled.
        EXPECT_FALSE(dialog.Button(CWindowsDlg::ID_ACTIVATE)->IsEnabled());
        EXPECT_TRUE(dialog.Button(CWindowsDlg::ID_CLOSE_WINDOWS)->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, CWindowsDlg::ID_CLOSE_WINDOWS);
        click.SetEventObject(dialog.Button(CWindowsDlg::ID_CLOSE_WINDOWS));
        dialog.Button(CWindowsDlg::ID_CLOSE_WINDOWS)->ProcessWindowEvent(click);
        // The list is read right after the close, so it already shows only the start page.
        left = listTexts(dialog);
    });
    EXPECT_EQ(left, std::vector<std::string>{"示例"});
    EXPECT_TRUE(RunEventsUntil([] { return DocumentTitles() == std::vector<std::string>{"示例"}; }));
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});

    // The tab row's window list ends in the dialog's item, which runs 131.
    wxAuiNotebookPageArray pages;
    wxAuiNotebookPage page;
    // An "&" in a caption is doubled in the menu label, so it is shown as an "&" and not taken as
    // a keyboard mark.
    page.caption = "a&b.t";
    pages.Add(page);
    const std::unique_ptr<wxMenu> menu = WindowListTabArt::BuildMenu(pages, 0);
    // One tab gives three items: the tab at position 0, and the dialog's item at position 2.
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(Utf8(FromWx(menu->FindItemByPosition(0)->GetItemLabel())), "a&&b.t");
    EXPECT_TRUE(menu->IsChecked(WindowListTabArt::kFirstTabItem));
    EXPECT_EQ(Utf8(FromWx(menu->FindItemByPosition(2)->GetItemLabel())), "窗口(&W)...");
    auto* art = dynamic_cast<WindowListTabArt*>(frame->GetNotebook()->GetArtProvider());
    ASSERT_NE(art, nullptr);
    int runs = 0;
    shell.Commands().Install(ID_WINDOW_MANAGER, [&](int) { ++runs; });
    // Choosing the dialog's item selects no tab (-1) and runs command 131 later, in the event
    // loop. Choosing the second tab's item gives index 1.
    EXPECT_EQ(art->Choose(WindowListTabArt::kWindowsDialogItem), -1);
    EXPECT_TRUE(RunEventsUntil([&] { return runs == 1; }));
    EXPECT_EQ(art->Choose(WindowListTabArt::kFirstTabItem + 1), 1);
}

// The document tabs keep each tab's measured size; what they answer is
// what the toolkit's own look measures, for every caption, close button
// and picture, also after the fonts change.
TEST_F(IdeGuiTest, TheDocumentTabsMeasureAsTheToolkitsLookDoes)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    wxWindow& tabs = *frame->GetNotebook();
    // The art gets an empty callback; only its measuring is tested here.
    WindowListTabArt art([] {});
    wxAuiGenericTabArt plain;
    wxClientDC dc(&tabs);
    const wxBitmapBundle picture(wxBitmap(16, 16));
    const auto expectSameSizes = [&](const char* when) {
        for (const char* caption : {"a.t", "a.t*", "A.t", "一个很长的文件名.t", ""}) {
            for (const int closeButton : {wxAUI_BUTTON_STATE_HIDDEN, wxAUI_BUTTON_STATE_NORMAL}) {
                for (const wxBitmapBundle& bitmap : {wxBitmapBundle(), picture}) {
                    const wxString text = wxString::FromUTF8(caption);
                    int expectedExtent = 0;
                    // The size the toolkit's own look measures is the expected one. The
                    // window-list art must give the same size and the same extent.
                    const wxSize expected = plain.GetTabSize(dc, &tabs, text, bitmap, true, closeButton, &expectedExtent);
                    // Asked twice: measured, then kept.
                    for (int ask = 0; ask < 2; ++ask) {
                        int extent = -1;
                        EXPECT_EQ(art.GetTabSize(dc, &tabs, text, bitmap, true, closeButton, &extent), expected)
                            << when << ": " << caption << " " << closeButton;
                        EXPECT_EQ(extent, expectedExtent) << when << ": " << caption;
                    }
                }
            }
        }
    };
    expectSameSizes("at first");
    const wxFont larger = wxFont(wxFontInfo(24));
    // The same font is given to both looks, so a kept size would differ if it did not follow the
    // font change.
    art.SetMeasuringFont(larger);
    plain.SetMeasuringFont(larger);
    expectSameSizes("with a larger font");
    art.SetFlags(wxAUI_NB_TAB_FIXED_WIDTH);
    plain.SetFlags(wxAUI_NB_TAB_FIXED_WIDTH);
    // Fixed widths with a 400×30 area and 3 tabs are set in both looks before the sizes are
    // compared a third time.
    art.SetSizingInfo(wxSize(400, 30), 3, &tabs);
    plain.SetSizingInfo(wxSize(400, 30), 3, &tabs);
    expectSameSizes("with fixed widths");
}

// "更多" in the 视图 tab and its panel's caption are not left highlighted
// after its menu, whether a choice closed it or Esc dismissed it, once the
// pointer left while the menu was up: the bar never saw the pointer leave.
TEST_F(IdeGuiTest, TheMoreButtonIsNotLeftHighlightedAfterItsMenu)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Show();
    frame->Raise();
    wxRibbonButtonBar* bar = nullptr;
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id == ID_VIEW_MORE)
            bar = record.bar;
    }
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<wxRibbonPanel*>(bar->GetParent());
    ASSERT_NE(panel, nullptr);
    frame->Ribbon()->SetActivePage(dynamic_cast<wxRibbonPage*>(panel->GetParent()));
    ASSERT_TRUE(RunEventsUntil([bar] { return bar->IsShownOnScreen(); }));
    ASSERT_TRUE(RunEventsUntilIdle());

    struct Case {
        const char* how;
        std::vector<int> keys;
        bool projectPaneShownAfter;
    };
    // The project pane's state before is read, so each case knows what to expect: Esc leaves the
    // pane as it was, and a choice toggles it.
    const bool projectPaneShown = frame->IsPaneShown(ID_VIEW_PROJFILE);
    // Down and Enter choose the first item, "项目管理框", which toggles it.
    const Case cases[] = {{"Esc", {WXK_ESCAPE}, projectPaneShown}, {"a choice", {WXK_DOWN, WXK_RETURN}, !projectPaneShown}};
    wxUIActionSimulator input;
    const wxPoint away = frame->GetClientWindow()->GetScreenRect().GetBottomRight() - wxPoint(60, 60);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        bool menuOpen = false;
        bool menuClosed = false;
        // Both handlers call Skip, so the bar's own menu handling still runs. They are unbound at
        // the end of each case because they capture that case's locals.
        const auto opened = [&](wxMenuEvent& event) {
            menuOpen = true;
            event.Skip();
        };
        const auto closed = [&](wxMenuEvent& event) {
            menuClosed = true;
            event.Skip();
        };
        bar->Bind(wxEVT_MENU_OPEN, opened);
        bar->Bind(wxEVT_MENU_CLOSE, closed);
        // The menu runs its own event loop: the timer acts inside it, once
        // the menu is up, moving the pointer away and then pressing the keys.
        wxTimer inMenu;
        bool keysSent = false;
        inMenu.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!menuOpen || keysSent)
                return;
            if (wxGetMousePosition() != away) {
                input.MouseMove(away);
                return;
            }
            keysSent = true;
            for (const int key : test.keys)
                input.Char(key);
        });
        inMenu.Start(50);

        const wxRect rect = bar->GetItemRect(ID_VIEW_MORE);
        input.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        // The click is sent only once both the button and its panel show the pointer, so the
        // highlight the test expects to go away was really there.
        ASSERT_TRUE(RunEventsUntil([&] { return bar->GetHoveredItem() != nullptr && panel->IsHovered(); }));
        input.MouseClick();
        EXPECT_TRUE(RunEventsUntil([&] { return menuClosed; }));
        inMenu.Stop();
        EXPECT_TRUE(keysSent);
        EXPECT_TRUE(RunEventsUntilIdle());
        // After the menu and an idle pass, neither the button nor the panel keeps its highlight,
        // though the pointer left while the menu was up.
        EXPECT_EQ(bar->GetHoveredItem(), nullptr);
        EXPECT_FALSE(panel->IsHovered());
        EXPECT_EQ(frame->IsPaneShown(ID_VIEW_PROJFILE), test.projectPaneShownAfter);
        bar->Unbind(wxEVT_MENU_OPEN, opened);
        bar->Unbind(wxEVT_MENU_CLOSE, closed);
    }
}

// A compile or build shows its rows: the output list comes to the front of
// the output pane, and the pane in front of its group.
TEST_F(IdeGuiTest, ABuildStartBringsTheOutputListToTheFront)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The find list and the function description are put in front first, so the build start below
    // has to bring the output list to the front of its pane and the pane to the front of its
    // group.
    frame->BeginFindList();
    frame->ShowFunctionDescriptionPane();
    ASSERT_EQ(Utf8(frame->OutputPane()->ActiveTabLabel()), "查找");
    ASSERT_EQ(frame->PaneGroup(ID_VIEW_OUTPUTWND)->GetCurrentPage(), frame->Pane(ID_VIEW_DECFUNWNDS));

    // Publishing BuildStarted is enough to bring both to the front, with no build running.
    wxGetApp().Shell().Events().Publish({ShellEventKind::BuildStarted, {}, false});
    EXPECT_EQ(Utf8(frame->OutputPane()->ActiveTabLabel()), "输出信息");
    EXPECT_EQ(frame->PaneGroup(ID_VIEW_OUTPUTWND)->GetCurrentPage(), frame->Pane(ID_VIEW_OUTPUTWND));
}

// A ribbon button whose command ran a modal dialog is not left highlighted
// (its label unreadable) after the pointer moved away while the dialog was
// up: the bar never saw the pointer leave.
TEST_F(IdeGuiTest, AButtonWhoseDialogCameUpIsNotLeftHighlighted)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->Show();
    frame->Raise();
    wxRibbonButtonBar* bar = nullptr;
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id == ID_BUTTON_KXSETTING)
            bar = record.bar;
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(RunEventsUntil([bar] { return bar->IsShownOnScreen(); }));
    bool dialogEnded = false;
    wxUIActionSimulator mouse;
    const wxPoint away = frame->GetClientWindow()->GetScreenRect().GetBottomRight() - wxPoint(60, 60);
    // The installed handler runs a modal dialog. The call queued on the dialog runs inside the
    // modal loop: it moves the pointer away and waits for the move and for idle before ending the
    // dialog.
    wxGetApp().Shell().Commands().Install(ID_BUTTON_KXSETTING, [&](int) {
        wxDialog dialog(frame, wxID_ANY, "dialog", wxDefaultPosition, wxSize(200, 120));
        dialog.CallAfter([&] {
            mouse.MouseMove(away);
            EXPECT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == away; }));
            EXPECT_TRUE(RunEventsUntilIdle());
            dialog.EndModal(wxID_OK);
        });
        dialog.ShowModal();
        dialogEnded = true;
    });

    const wxRect rect = bar->GetItemRect(ID_BUTTON_KXSETTING);
    mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    // The click is sent only once the bar shows the pointer over the button.
    ASSERT_TRUE(RunEventsUntil([bar] { return bar->GetHoveredItem() != nullptr; }));
    mouse.MouseClick();
    ASSERT_TRUE(RunEventsUntil([&] { return dialogEnded; }));
    // Up to 2 s is allowed for the bar to let go of its highlight after the dialog ends.
    EXPECT_TRUE(RunEventsUntil([bar] { return bar->GetHoveredItem() == nullptr; }, 2s));
}
