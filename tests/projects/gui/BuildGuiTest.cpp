// The build commands in the running IDE on an Xvfb display: an example
// project opened from the command line, "生成" pressed, the worker's rows
// reaching the output pane through the UI thread while the frame keeps
// handling events, the busy flag guarding the commands meanwhile, and the
// package on disk at the end.

#include "editors/gui/EditorIdeFixture.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"
#include "support/PermissionChecks.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebView.h"
#include "packer/archive/ArchiveCommand.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"
#include "shell/api/DocumentKinds.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/WxText.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace std::chrono_literals;
using supporttest::U16;
using supporttest::Utf8;

namespace {

BuildTools ProgramTools()
{
    BuildTools tools = EngineBuildTools();
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        return Compress7z(BuildArchiveCommand(u"u", archive, items));
    };
    return tools;
}

} // namespace

// The program's features, as lumivaret/main.cpp wires them.
class BuildGuiApp final : public CLumivaretApp {
public:
    BuildGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        auto build = std::make_unique<BuildFeature>(*projects, ProgramTools(), [](std::u16string_view) {});
        AddFeature(std::move(projects));
        AddFeature(std::move(build));
    }
};

wxDECLARE_APP(BuildGuiApp);
wxIMPLEMENT_APP_NO_MAIN(BuildGuiApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

class BuildGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }

    supporttest::TemporaryFolder m_projects;
};

TEST_F(BuildGuiTest, BuildCommandPackagesTheOpenProjectOffTheUiThread)
{
    const std::filesystem::path project = m_projects.path() / "问候";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/问候", project,
                          std::filesystem::copy_options::recursive);
    wxGetApp().SetCommandLineText(U16(project / "问候.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());

    std::vector<ShellEvent> events;
    for (ShellEventKind kind : {ShellEventKind::BuildStarted, ShellEventKind::BuildEnded})
        shell.Events().Subscribe(kind, [&](const ShellEvent& event) { events.push_back(event); });
    // Checked as the build starts (the worker may end before Run returns).
    bool busyAtStart = false;
    bool compileEnabledAtStart = true;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) {
        busyAtStart = shell.Busy().load();
        compileEnabledAtStart = frame->IsCommandEnabled(CommandId::ID_KX_COMPILE);
    });
    ASSERT_TRUE(frame->IsCommandEnabled(CommandId::ID_KX_BUILD));
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_BUILD));
    EXPECT_TRUE(busyAtStart);
    EXPECT_FALSE(compileEnabledAtStart);

    EXPECT_TRUE(RunEventsUntil([&events] { return events.size() == 2; }, 30s));
    EXPECT_TRUE(RunEventsUntilIdle()); // the rows the worker posted before are shown
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].success);
    EXPECT_FALSE(shell.Busy().load());
    EXPECT_TRUE(frame->IsCommandEnabled(CommandId::ID_KX_COMPILE));

    const std::filesystem::path package = project / "生成/问候.lmv";
    EXPECT_TRUE(std::filesystem::exists(package));
    ASSERT_NE(frame->OutputPane(), nullptr);
    std::vector<std::string> rows;
    for (const std::u16string& row : frame->OutputPane()->OutputList()->Rows())
        rows.push_back(Utf8(row));
    // Opening the project made its build folders, so the compile cleans first.
    EXPECT_EQ(rows, (std::vector<std::string>{">清理开始...", ">清理完毕", "========== 编译开始: 项目名称: 问候 ==========",
                                              ">项目编译成功:问候", ">开始生成...", ">开始打包附件...", ">打包源文件",
                                              ">打包资源文件", ">附件打包完成", ">" + package.string() + " 生成成功"}));
}

TEST_F(BuildGuiTest, CompileErrorIsARedRowThatOpensTheFile)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    supporttest::WriteBytes(project / "Greeting/Broken.t", "function f()\n    var = = 3\nend\n");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    bool ended = false;
    bool succeeded = true;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ended = true;
        succeeded = event.success;
    });
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_COMPILE));
    EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, 30s));
    EXPECT_TRUE(RunEventsUntilIdle()); // the rows the worker posted before are shown
    ASSERT_TRUE(ended);
    EXPECT_FALSE(succeeded);

    COutputWnd* output = frame->OutputPane();
    ASSERT_NE(output, nullptr);
    CKXListCtrl* list = output->OutputList();
    ASSERT_GE(list->RowCount(), 1u);
    const std::size_t last = list->RowCount() - 1;
    const std::string expected = ">错误:" + (project / "Greeting/Broken.t").string() + " 行号:2 ";
    EXPECT_EQ(Utf8(list->RowText(last)).rfind(expected, 0), 0u) << Utf8(list->RowText(last));
    EXPECT_EQ(list->RowColour(last), 0xCD3700u);
    EXPECT_EQ(list->RowColour(0), 0x008000u);
    output->JumpFromRow(*list, last);
    const auto opened = [&project] {
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
            if (Utf8(FromWx(document->GetFilename())) == (project / "Greeting/Broken.t").string())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(RunEventsUntil(opened));
    EXPECT_TRUE(opened());
}

// "编译" saves every script editor before it compiles; a web page open with
// an unsaved edit is no script document and is left as it is (its own save
// writes it), and the compile goes on.
TEST_F(BuildGuiTest, CompileSavesTheScriptEditorsAndLeavesAnEditedWebPage)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path script = project / "Greeting/Greeting.t";
    const std::filesystem::path page = m_projects.path() / "page.html";
    supporttest::WriteBytes(page, "<p>old</p>\n");
    const std::string scriptBefore = supporttest::ReadBytes(script);
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ShellHost& shell = wxGetApp().Shell();

    ASSERT_TRUE(shell.OpenDocument(DocumentKind::Script, U16(script)));
    ASSERT_TRUE(RunEventsUntil([] { return ActiveScriptView() != nullptr; }));
    CLumivaretView* scriptView = ActiveScriptView();
    scriptView->Editor()->DocumentEnd();
    scriptView->Editor()->AddText("\n// saved by the compile\n");
    shell.OpenFileByType(U16(page));
    ASSERT_TRUE(RunEventsUntil([] { return ActiveWebView() != nullptr; }));
    CWebView* webView = ActiveWebView();
    webView->Editor()->DocumentEnd();
    webView->Editor()->AddText("<p>new</p>\n");
    ASSERT_TRUE(RunEventsUntilIdle());
    ASSERT_TRUE(webView->GetDocument()->IsModified());

    bool ended = false;
    bool succeeded = false;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ended = true;
        succeeded = event.success;
    });
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_COMPILE));
    EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, 30s));
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(supporttest::ReadBytes(script), scriptBefore + "\n// saved by the compile\n");
    EXPECT_FALSE(scriptView->GetDocument()->IsModified());
    EXPECT_EQ(supporttest::ReadBytes(page), "<p>old</p>\n");
    EXPECT_TRUE(webView->GetDocument()->IsModified());
}

// A save that fails stops whatever asked for it. The open entry file cannot
// be written (its modes deny it, as for a file another program made
// read-only), a line is typed, and each way of the IDE that saves before it
// goes on is taken, with 是 to every question: the save says it failed,
// the editor stays open with the typed line, the file is as it was, and
// what the route would have done is not done. A plain save afterwards, the
// file writable again, writes the typed line.
TEST_F(BuildGuiTest, AFailedSaveStopsEveryWayThatSavesFirst)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's modes hold";
    const fs::path project = m_projects.path() / "Greeting";
    const fs::path other = m_projects.path() / "问候";
    fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project, fs::copy_options::recursive);
    fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/问候", other, fs::copy_options::recursive);
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    const fs::path entry = project / "Greeting/Greeting.t";
    const std::string onDisk = supporttest::ReadBytes(entry);
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    wxGetApp().AddToRecentFileList(U16(otherFile));
    int jobsStarted = 0;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) { ++jobsStarted; });

    ASSERT_TRUE(shell.ActivateScriptView(U16(entry)));
    CLumivaretView* view = ActiveScriptView();
    ASSERT_NE(view, nullptr);
    wxDocument* document = view->GetDocument();
    view->Editor()->DocumentEnd();
    view->Editor()->AddText("\n// typed\n");
    const std::string typed = view->Editor()->GetBytes();
    ASSERT_TRUE(RunEventsUntil([document] { return document->IsModified(); }));
    fs::permissions(entry, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };
    const auto recentHasOther = [&] {
        std::vector<std::u16string> files;
        wxGetApp().GetRecentFiles(files);
        return std::find(files.begin(), files.end(), U16(otherFile)) != files.end();
    };
    const auto rowNamesEntry = [&] {
        for (const std::u16string& row : frame->OutputPane()->OutputList()->Rows()) {
            if (row == std::u16string(kSaveFailedRow) + U16(entry))
                return true;
        }
        return false;
    };
    struct Route {
        const char* name;
        std::function<void()> take;
        std::function<bool()> notDone;
    };
    const std::vector<Route> routes = {
        {"打开项目", [&] { shell.Project().LoadProject(U16(otherFile)); },
         [&] { return openProject() == projectFile.string(); }},
        {"文件 → 最近使用的文档", [&] { shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST); },
         [&] { return openProject() == projectFile.string() && recentHasOther(); }},
        {"an example or a recent project on the start page",
         [&] { wxPostEvent(frame, OpenProjectEvent({U16(otherFile)})); },
         [&] { return openProject() == projectFile.string(); }},
        {"编译", [&] { shell.Commands().Run(CommandId::ID_KX_COMPILE); },
         [&] { return jobsStarted == 0 && rowNamesEntry(); }},
        {"生成", [&] { shell.Commands().Run(CommandId::ID_KX_BUILD); },
         [&] { return jobsStarted == 0 && rowNamesEntry(); }},
        {"英转中", [&] { shell.Commands().Run(CommandId::ID_BTN_ENTOCH); }, [] { return true; }},
        {"中转英", [&] { shell.Commands().Run(CommandId::ID_BTN_CHTOEN); }, [] { return true; }},
        {"关闭", [&] { shell.Commands().Run(CommandId::ID_FILE_CLOSE); }, [] { return true; }},
        {"closing the IDE", [&] { frame->Close(); }, [] { return wxGetApp().MainFrame() != nullptr; }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        frame->OutputPane()->ClearOutput();
        ASSERT_TRUE(shell.ActivateScriptView(U16(entry)));
        {
            editortest::QuestionAnswerer answerer(wxID_YES);
            route.take();
            EXPECT_TRUE(RunEventsUntilIdle());
            std::vector<std::string> boxes;
            for (const auto& question : answerer.asked)
                boxes.push_back(question.text);
            EXPECT_NE(std::find(boxes.begin(), boxes.end(), "保存失败,请重试!"), boxes.end());
        }
        const auto& open = wxGetApp().DocManager()->GetDocumentsVector();
        ASSERT_NE(std::find(open.begin(), open.end(), document), open.end()) << "the editor was closed";
        EXPECT_EQ(view->Editor()->GetBytes(), typed);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(supporttest::ReadBytes(entry), onDisk);
        EXPECT_TRUE(route.notDone());
    }

    fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add);
    {
        editortest::QuestionAnswerer answerer(wxID_YES);
        ASSERT_TRUE(shell.Commands().Run(CommandId::ID_FILE_SAVE));
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_TRUE(answerer.asked.empty());
    }
    EXPECT_EQ(supporttest::ReadBytes(entry), typed);
    EXPECT_FALSE(document->IsModified());
}

// What the screen shows in the rectangle (screen coordinates).
wxImage ScreenPixels(const wxRect& rect)
{
    wxBitmap bitmap(rect.width, rect.height);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& one, const wxImage& other)
{
    return one.GetSize() == other.GetSize()
           && std::equal(one.GetData(), one.GetData() + one.GetWidth() * one.GetHeight() * 3, other.GetData());
}

// As a user does it: a click into the editor, a click on 编译 or 生成 on the
// ribbon, a wait for the job that runs on the worker, keys typed. The keys
// reach the active document, as after any other ribbon command, and the
// button is not left highlighted once the pointer has moved on.
TEST_F(BuildGuiTest, AfterABuildClickedOnTheRibbonTheKeysGoToTheEditorAgain)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.ActivateScriptView(shell.Project().EntryFilePath()));
    auto* view = dynamic_cast<CLumivaretView*>(wxGetApp().DocManager()->GetCurrentView());
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    int jobsEnded = 0;
    bool lastSucceeded = false;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ++jobsEnded;
        lastSucceeded = event.success;
    });
    frame->Raise();
    ASSERT_TRUE(RunEventsUntil([frame, &editor] { return frame->IsActive() && editor.IsShownOnScreen(); }));

    for (const int id : {CommandId::ID_KX_COMPILE, CommandId::ID_KX_BUILD}) {
        SCOPED_TRACE(id);
        const auto& buttons = frame->RibbonButtons();
        const auto record = std::find_if(buttons.begin(), buttons.end(), [id](const auto& b) { return b.id == id; });
        ASSERT_NE(record, buttons.end());
        wxRibbonButtonBar* bar = record->bar;
        ASSERT_TRUE(RunEventsUntil([&] { return bar->IsShownOnScreen() && !bar->GetItemRect(id).IsEmpty(); }));
        const wxRect button(bar->ClientToScreen(bar->GetItemRect(id).GetPosition()), bar->GetItemRect(id).GetSize());
        const wxRect text = editor.GetScreenRect();
        const wxPoint inText(text.x + text.width / 2, text.y + text.height / 2);

        MovePointerTo(inText);
        ASSERT_TRUE(RunEventsUntilIdle());
        const wxImage plain = ScreenPixels(button);
        editor.GotoPos(0);
        wxUIActionSimulator().MouseClick();
        // The click has landed once it moved the caret into the text.
        ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.GetCurrentPos() > 0; }));
        // At the end of the first line, a comment: the project still builds.
        editor.GotoPos(editor.GetLineEndPosition(0));

        const int ended = jobsEnded;
        MovePointerTo(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
        wxUIActionSimulator().MouseClick();
        EXPECT_TRUE(RunEventsUntil([&] { return jobsEnded > ended; }, 60s)) << "the job did not end";
        EXPECT_TRUE(lastSucceeded);
        EXPECT_TRUE(RunEventsUntil([frame, id] { return frame->IsCommandEnabled(id); }));
        EXPECT_TRUE(RunEventsUntilIdle());

        EXPECT_EQ(wxWindow::FindFocus(), &editor)
            << "the focus is with "
            << (wxWindow::FindFocus() ? wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()).utf8_string()
                                      : std::string("nothing"));
        const std::string before = editor.GetBytes();
        wxUIActionSimulator().Char('q');
        const std::string expected = std::string(before).insert(before.find('\n'), "q");
        EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == expected; })) << "the key reached no file";

        // The pointer moves on: the button looks as it did before the click.
        MovePointerTo(inText);
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_TRUE(RunEventsUntil([&] { return SamePixels(ScreenPixels(button), plain); }))
            << "the button stays highlighted";
    }
}

TEST_F(BuildGuiTest, ClosingTheIdeDuringABuildWaitsForTheWorker)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ASSERT_TRUE(wxGetApp().Shell().Commands().Run(CommandId::ID_KX_BUILD));
    // TearDown closes the frame and exits at once, the worker still running.
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
