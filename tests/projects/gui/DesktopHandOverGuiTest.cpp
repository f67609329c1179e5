// The running IDE on a desktop where no program can be started: no
// program on the PATH, and no program entries or defaults for any kind of
// file in the desktop's folders (set before the toolkit starts, as the
// desktop's programs are looked up in the folders named then). Every
// command that shows a folder in the file manager says in the status bar
// that it could not ("无法打开文件夹 <folder>"), as the start page's links
// say it of a web page. And every way of opening a project refuses a file
// that is no project file for what it is.

#include "projects/TreeTestDoubles.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/tree/ProjectTreeCommands.h"
#include "projects/ui/ProjectTreePane.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/WxText.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <filesystem>

using supporttest::U16;
using supporttest::Utf8;
namespace fs = std::filesystem;

namespace {

// The project tree's symbols, so that the tree is made and its commands run.
projectstest::TableSymbols g_symbols;

} // namespace

// The program's features, as lumivaret/main.cpp wires them.
class DesktopHandOverApp final : public CLumivaretApp {
public:
    DesktopHandOverApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        projects->SetCodeAssistance(&g_symbols, EditorLinks{});
        auto build = std::make_unique<BuildFeature>(*projects, EngineBuildTools());
        AddFeature(std::move(projects));
        AddFeature(std::move(build));
    }
};

wxDECLARE_APP(DesktopHandOverApp);
wxIMPLEMENT_APP_NO_MAIN(DesktopHandOverApp);

namespace {

using guitest::RunEventsUntilIdle;

// Records the text of every message box and answers OK.
class MessageRecorder final : public wxModalDialogHook {
public:
    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }
    std::vector<std::string> shown;

private:
    int Enter(wxDialog* dialog) override
    {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message)
            return wxID_NONE;
        shown.push_back(message->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class DesktopHandOverGuiTest : public guitest::IdeWindowFixture {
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
    // A copy of the example project `name` in the projects folder; its
    // folder.
    fs::path CopyExample(const std::string& name) const
    {
        const fs::path project = m_projects.path() / name;
        fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法" / name, project, fs::copy_options::recursive);
        return project;
    }
    // The IDE started with the project's file on its command line.
    CMainFrame* StartWith(const fs::path& projectFile)
    {
        wxGetApp().SetCommandLineText(U16(projectFile));
        EXPECT_TRUE(wxGetApp().OnInit());
        return WaitUntilIdeShown();
    }
    static std::string StatusText(CMainFrame* frame)
    {
        return Utf8(FromWx(frame->MainStatusBar()->ElementText(CommandId::ID_STATUS_TEXT)));
    }

    supporttest::TemporaryFolder m_projects;
};

// "打开" of the build folder and the project tree's folder commands, on a
// desktop where no file manager can be started: each says so in the
// status bar, naming the folder, and nothing else is said over it.
TEST_F(DesktopHandOverGuiTest, AFolderNoFileManagerCanShowIsSaidInTheStatusBar)
{
    const fs::path project = CopyExample("Greeting");
    fs::create_directory(project / "Greeting" / "资源");
    CMainFrame* frame = StartWith(project / "Greeting.lmvproj");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(wxGetApp().Shell().Project().IsProjectOpen());
    wxWindow* view = frame->Pane(CommandId::ID_VIEW_PROJFILE)->FindWindow(treepaneids::kTree);
    auto* pane = dynamic_cast<ProjectTreePane*>(view ? view->GetParent() : nullptr);
    ASSERT_NE(pane, nullptr) << "no project tree pane";
    const fs::path sources = project / "Greeting";

    const struct {
        const char* what;
        std::function<void()> run;
        fs::path folder;
    } routes[] = {
        {"打开 (生成)",
         [&] {
             wxCommandEvent open(wxEVT_MENU, CommandId::ID_KX_OPENBUILD);
             frame->ProcessWindowEvent(open);
         },
         project / "生成"},
        {"打开源文件目录", [&] { pane->RunCommand(ID_TREE_OPEN_SOURCE_FOLDER); }, sources},
        {"打开资源目录", [&] { pane->RunCommand(ID_TREE_OPEN_RESOURCE_FOLDER); }, sources / "资源"},
        {"打开模块所在目录", [&] { pane->RunCommand(ID_TREE_OPEN_MODULE_FOLDER); }, sources},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        ASSERT_TRUE(fs::is_directory(route.folder));
        frame->SetStatusText(u"", u"");
        MessageRecorder boxes;
        route.run();
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(StatusText(frame), "无法打开文件夹 " + route.folder.string());
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// A file that is no project file, given to every way of opening a
// project, is refused for what it is ("打开失败,不是项目文件(.lmvproj)："
// and its path), not for a project name it would not have; the open
// project stays.
TEST_F(DesktopHandOverGuiTest, EveryWayOfOpeningAProjectRefusesAFileThatIsNone)
{
    const fs::path project = CopyExample("Greeting");
    const fs::path projectFile = project / "Greeting.lmvproj";
    CMainFrame* frame = StartWith(projectFile);
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const std::u16string openProject = shell.Project().ProjectFilePath();
    ASSERT_FALSE(openProject.empty());
    const fs::path source = project / "Greeting" / "Greeting.t";
    const fs::path notes = project / "说明.txt";
    supporttest::WriteBytes(notes, "notes\n");
    const fs::path upperCase = project / "GREETING.LMVPROJ";
    fs::copy_file(projectFile, upperCase);

    const struct {
        const char* what;
        std::function<void(const fs::path&)> open;
    } routes[] = {
        {"打开项目", [&](const fs::path& file) { shell.Project().LoadProject(U16(file)); }},
        {"the start page's recent projects and examples",
         [&](const fs::path& file) { PostOpenProject(frame, U16(file)); }},
    };
    for (const auto& route : routes) {
        for (const fs::path& file : {source, notes, upperCase}) {
            SCOPED_TRACE(std::string(route.what) + ", " + file.filename().string());
            MessageRecorder boxes;
            route.open(file);
            EXPECT_TRUE(RunEventsUntilIdle());
            EXPECT_EQ(boxes.shown, std::vector<std::string>{"打开失败,不是项目文件(.lmvproj)：" + file.string()});
            EXPECT_EQ(shell.Project().ProjectFilePath(), openProject);
        }
    }

    // The command line, which the desktop's file association and a file
    // dropped on the program's icon give too, opens a ".lmvproj" project
    // or a ".t" file and shows the start page for anything else: it never
    // takes another file for a project.
    for (const fs::path& file : {notes, upperCase, source}) {
        SCOPED_TRACE("the command line, " + file.filename().string());
        CloseIde();
        MessageRecorder boxes;
        ASSERT_NE(StartWith(file), nullptr);
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(boxes.shown, std::vector<std::string>{});
        EXPECT_EQ(wxGetApp().Shell().Project().ProjectFilePath(), openProject);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // No program can be started: nothing on the PATH, no program entries
    // or defaults in the desktop's folders. The folders stay for the whole
    // run; the programs' folders are looked up in once.
    static const supporttest::TemporaryFolder nothing;
    for (const char* variable : {"PATH", "XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME"})
        setenv(variable, nothing.path().c_str(), 1);
    return guitest::RunGuiTests(argc, argv);
}
