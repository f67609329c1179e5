// The IDE started in this process on an Xvfb display: the main frame with
// its ribbon, panes and status bar, the private messages, the command line
// and a clean shut-down.

#include "../ShellTestUtil.h"

#include "shell/core/AppState.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/WxText.h"

#include "platform/ipc/NamedEvent.h"

#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/timer.h>

#include <cstdlib>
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

// A project provider the tests steer: what the projects feature answers.
class FakeProject final : public IProjectProvider {
public:
    bool IsProjectOpen() const override { return open; }
    bool IsModuleProject() const override { return false; }
    std::u16string ProjectName() const override { return {}; }
    std::u16string ProjectFilePath() const override { return filePath; }
    bool LoadProject(std::u16string_view path) override { return load && load(path); }

    bool open = false;
    std::u16string filePath;
    std::function<bool(std::u16string_view)> load;
};

// Runs the UI's event loop for a while: queued events, idle updates and
// deferred deletions all happen in it.
void RunEventsFor(std::chrono::milliseconds duration)
{
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.ScheduleExit(); });
    timer.StartOnce(static_cast<int>(duration.count()));
    loop.Run();
}

class IdeGuiTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, m_programFolder / "api.json");
        setenv("XDG_DATA_HOME", m_dataFolder.path().c_str(), 1);
        g_bStopThreads = false;
    }

    void TearDown() override
    {
        if (wxGetApp().MainFrame())
            ShutDown();
        ShellFixture::TearDown();
    }

    CMainFrame* Start(std::u16string commandLine = u"")
    {
        wxGetApp().SetCommandLineText(std::move(commandLine));
        EXPECT_TRUE(wxGetApp().OnInit());
        RunEventsFor(300ms);
        return wxGetApp().MainFrame();
    }

    void ShutDown()
    {
        if (CMainFrame* frame = wxGetApp().MainFrame())
            frame->Close(true);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (wxGetApp().MainFrame() && std::chrono::steady_clock::now() < deadline)
            RunEventsFor(50ms);
        wxGetApp().OnExit();
    }

    static std::vector<std::string> DocumentTitles()
    {
        std::vector<std::string> titles;
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
            titles.push_back(Utf8(FromWx(document->GetUserReadableName())));
        return titles;
    }

    TemporaryFolder m_dataFolder;
    FakeProject m_project;
};

// A grouped pane's caption is its tab's label.
std::string PaneCaption(CMainFrame* frame, int id)
{
    wxWindow* pane = frame->Pane(id);
    if (wxAuiNotebook* group = frame->PaneGroup(id)) {
        const int index = group->GetPageIndex(pane);
        return index == wxNOT_FOUND ? std::string() : Utf8(FromWx(group->GetPageText(static_cast<size_t>(index))));
    }
    return Utf8(FromWx(frame->DockManager().GetPane(pane).caption));
}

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
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(Utf8(FromWx(frame->GetTitle())), "Lumivaret1.12");

    wxRibbonBar* ribbon = frame->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(ribbon->GetPageCount(), 2u);
    EXPECT_EQ(Utf8(FromWx(ribbon->GetPage(0)->GetLabel())), "文件");
    EXPECT_EQ(ribbon->GetActivePage(), 1);
    for (const ExpectedButton& expected : kBasicButtons) {
        const auto& buttons = frame->RibbonButtons();
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& record) {
            return record.id == expected.id && record.category == u"基本" && record.panel == expected.panel;
        });
        ASSERT_NE(found, buttons.end()) << expected.id;
        EXPECT_EQ(Utf8(found->label), Utf8(expected.label)) << expected.id;
        EXPECT_NE(found->bar->GetItemById(expected.id), nullptr) << expected.id;
    }
    for (const int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_CLOSE, ID_APP_EXIT, ID_APP_ABOUT})
        EXPECT_FALSE(CommandLabel(id).empty()) << id;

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
    frame->SetCaretPosStatus(12, 5);
    frame->SetFileSizeStatus(2048);
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_CARET))), "行: 12   列: 5");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementTip(ID_STATUS_CARET))), "光标所在位置");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_FILESIZE))), "文件大小: 2048");

    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"开始"});
    EXPECT_EQ(frame->Threads().ThreadCount(), 3u);
    EXPECT_NE(platform::NamedEvent::Open(frame->Debugger().LibEventName()), nullptr);
    EXPECT_NE(platform::NamedEvent::Open(frame->Debugger().WinEventName()), nullptr);
    EXPECT_EQ(frame->Debugger().LibEventName(), "/LibEdebuger" + std::to_string(::getpid()));
    EXPECT_EQ(Utf8(ReadMainSetting(u"OPEN", u"FRIST")), "FALSE");
}

TEST_F(IdeGuiTest, CommandsOfLaterSubsystemsStayDisabledUntilTheirHandlersArrive)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The ribbon asks the frame's update rules for its buttons when idle.
    std::set<int> askedByRibbon;
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) {
        if (wxDynamicCast(event.GetEventObject(), wxRibbonButtonBar))
            askedByRibbon.insert(event.GetId());
        event.Skip();
    });
    frame->Ribbon()->Refresh();
    RunEventsFor(200ms);
    EXPECT_TRUE(askedByRibbon.contains(ID_KX_BUILD));
    EXPECT_TRUE(askedByRibbon.contains(ID_EDIT_CUT));

    for (const int id : {ID_KX_BUILD, ID_KX_COMPILE, ID_BTN_UPLOADLMVPAKEAGE, ID_EDIT_CUT, ID_EDIT_FIND,
                         ID_BUTTON_KXSETTING, ID_BTN_UPDATALIB, ID_BTN_ENTOCH, ID_KX_BAKMANAGER, ID_BTN_TLLINFO,
                         ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_MRU_FIRST, ID_DEBUG_START})
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
    for (const int id : {ID_KX_OPENSTARTVIEW, ID_BTN_COMTESTTOOLS, ID_APP_EXIT, ID_VIEW_OUTPUTWND, ID_VIEW_MORE})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;

    ShellHost& shell = wxGetApp().Shell();
    int optionsRuns = 0;
    shell.Commands().Install(ID_BUTTON_KXSETTING, [&](int) { ++optionsRuns; });
    EXPECT_TRUE(frame->IsCommandEnabled(ID_BUTTON_KXSETTING));
    int buildRuns = 0;
    shell.Commands().Install(ID_KX_BUILD, [&](int) { ++buildRuns; });
    EXPECT_FALSE(frame->IsCommandEnabled(ID_KX_BUILD)); // no project is open
    m_project.open = true;
    shell.SetProjectProvider(&m_project);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_KX_BUILD));
    shell.Busy() = true;
    EXPECT_FALSE(frame->IsCommandEnabled(ID_KX_BUILD));
    shell.Busy() = false;

    // A ribbon click reaches the command's handler.
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id != ID_BUTTON_KXSETTING)
            continue;
        wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, record.id, record.bar);
        click.SetEventObject(record.bar);
        record.bar->ProcessWindowEvent(click);
    }
    EXPECT_EQ(optionsRuns, 1);

    // The pane toggles hide and show their pane and carry its check mark.
    wxCommandEvent toggle(wxEVT_MENU, ID_VIEW_OUTPUTWND);
    frame->ProcessWindowEvent(toggle);
    EXPECT_FALSE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));
    wxUpdateUIEvent update(ID_VIEW_OUTPUTWND);
    frame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetChecked());
    EXPECT_FALSE(update.GetChecked());
    frame->ProcessWindowEvent(toggle);
    EXPECT_TRUE(frame->IsPaneShown(ID_VIEW_OUTPUTWND));

    // "示例" brings the start page back once it was closed.
    wxGetApp().DocManager()->CloseDocuments(true);
    RunEventsFor(100ms);
    EXPECT_TRUE(DocumentTitles().empty());
    wxCommandEvent startPage(wxEVT_MENU, ID_KX_OPENSTARTVIEW);
    frame->ProcessWindowEvent(startPage);
    frame->ProcessWindowEvent(startPage);
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"开始"});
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
        text = u"changed after posting";
        PostSetStatus(frame, StatusRequest::Progress(-1));
        PostSetStatus(frame, StatusRequest::Progress(40));
    });
    worker.join();
    RunEventsFor(150ms);
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "正在编译项目...");
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementTip(ID_STATUS_TEXT))), "");
    ASSERT_TRUE(statusBar->HasProgressBar());
    EXPECT_TRUE(statusBar->HasElement(ID_STATUS_PROGRESS));
    EXPECT_EQ(statusBar->ProgressPos(), 40);
    if (const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR")) {
        const std::string command = std::string("import -window root '") + folder + "/ide-progress.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    PostSetStatus(frame, StatusRequest::Progress(0));
    RunEventsFor(100ms);
    EXPECT_FALSE(statusBar->HasProgressBar());
    PostSetStatus(frame, StatusRequest::Progress(100)); // no bar: nothing to move
    PostSetStatus(frame, StatusRequest::Progress(0));   // no bar: nothing to remove
    PostSetStatus(frame, StatusRequest{2, -1, u"ignored"});
    RunEventsFor(100ms);
    EXPECT_FALSE(statusBar->HasProgressBar());
    EXPECT_EQ(Utf8(FromWx(statusBar->ElementText(ID_STATUS_TEXT))), "正在编译项目...");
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
    m_project.filePath = u"/p/演示.lmvproj";
    wxGetApp().Shell().SetProjectProvider(&m_project);
    ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Recent File List", u"File1", u"/p/old.lmvproj"));

    DesktopAlertRecord shown;
    frame->SetAlertPresenter([&](const DesktopAlertRecord& record) { shown = record; });
    std::thread worker([frame] {
        PostOpenProject(frame, u"/p/演示.lmvproj");
        DesktopAlertRecord alert{1001, u"Lumivaret库有更新", u"Lumivaret库已经自动更新到最新版本,点击查看更新详情!",
                                 u"查看更新详情"};
        PostDesktopAlert(frame, alert);
        alert.title = u"overwritten by the sender";
    });
    worker.join();
    RunEventsFor(150ms);
    EXPECT_EQ(Utf8(loaded), "/p/演示.lmvproj");
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"")), "/p/演示.lmvproj");
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File2").value_or(u"")), "/p/old.lmvproj");
    EXPECT_EQ(frame->LastAlert().id, 1001);
    EXPECT_EQ(Utf8(shown.title), "Lumivaret库有更新");
    EXPECT_EQ(Utf8(ReadMainSetting(u"News", u"ID")), "1001");
}

TEST_F(IdeGuiTest, AScriptPathOpensTheStartPageAndThenTheFile)
{
    const auto script = m_programFolder / "主程序.t";
    supporttest::WriteBytes(script, "功能 入口()\n结束\n");
    CMainFrame* frame = Start(U16(script));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DocumentTitles(), (std::vector<std::string>{"开始", "主程序.t"}));
    EXPECT_EQ(Utf8(FromWx(wxGetApp().DocManager()->GetCurrentDocument()->GetFilename())), script.string());
}

TEST_F(IdeGuiTest, WithTheStartPageSwitchedOffAnEmptyCommandLineOpensNothing)
{
    supporttest::WriteBytes(m_programFolder / "MainSettings.ini", shelltest::Utf16LeFile(u"[StartPage]\r\nShow=false\r\n"));
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(DocumentTitles().empty());
}

TEST_F(IdeGuiTest, ShutDownJoinsEveryThreadAndRemovesTheDebuggerEvents)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string libEvent = frame->Debugger().LibEventName();
    EXPECT_EQ(BackgroundThreads::LiveThreadCount(), 3u);
    wxGetApp().AddToRecentFileList(u"/p/a.lmvproj");
    wxGetApp().AddToRecentFileList(u"/p/a.t"); // sources never enter the list

    ShutDown();
    EXPECT_EQ(wxGetApp().MainFrame(), nullptr);
    EXPECT_TRUE(g_bStopThreads);
    EXPECT_EQ(BackgroundThreads::LiveThreadCount(), 0u);
    EXPECT_EQ(platform::NamedEvent::Open(libEvent), nullptr);
    EXPECT_EQ(Utf8(platform::ConfigStore::ReadValue(u"Recent File List", u"File1").value_or(u"")), "/p/a.lmvproj");
    EXPECT_FALSE(platform::ConfigStore::ReadValue(u"Recent File List", u"File2").has_value());
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A failed wx assertion fails the test instead of waiting on a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        ADD_FAILURE_AT(file.ToStdString(wxConvUTF8).c_str(), line)
            << "wx assertion in " << function.ToStdString(wxConvUTF8) << ": " << condition.ToStdString(wxConvUTF8)
            << " " << message.ToStdString(wxConvUTF8);
    });
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display for the GUI tests\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
