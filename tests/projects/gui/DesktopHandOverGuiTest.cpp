// The running IDE on a desktop where no program can be started: no
// program on the PATH, and no program entries or defaults for any kind of
// file in the desktop's folders. Every command that shows a folder in the
// file manager says in the status bar that it could not ("无法打开文件夹
// <folder>"), as the start page's links say it of a web page. And every
// way of opening a project refuses a file that is no project file for what
// it is.

#include "projects/gui/DesktopHandOverFixture.h"
#include "shell/gui/PrivateDesktop.h"

#include "shell/ui/FrameEvents.h"

using handovertest::DesktopHandOverGuiTest;
using handovertest::MessageRecorder;
using supporttest::U16;
namespace fs = std::filesystem;

wxIMPLEMENT_APP_NO_MAIN(DesktopHandOverApp);

namespace {

using guitest::RunEventsUntilIdle;

// "打开" of the build folder and the project tree's folder commands, on a
// desktop where no file manager can be started: each says so in the
// status bar, naming the folder, and nothing else is said over it.
TEST_F(DesktopHandOverGuiTest, AFolderNoFileManagerCanShowIsSaidInTheStatusBar)
{
    const fs::path project = StartWithGreeting();
    ASSERT_FALSE(project.empty()) << "the project did not open";
    CMainFrame* frame = wxGetApp().MainFrame();
    const std::vector<handovertest::FolderCommand> commands = FolderCommands(frame, project);
    ASSERT_FALSE(commands.empty());
    for (const auto& command : commands) {
        SCOPED_TRACE(command.what);
        ASSERT_TRUE(fs::is_directory(command.folder));
        frame->SetStatusText(u"", u"");
        MessageRecorder boxes;
        command.run();
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(StatusText(frame), "无法打开文件夹 " + command.folder.string());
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
    // or defaults in the desktop's folders.
    static const guitest::PrivateDesktop nothing;
    return guitest::RunGuiTests(argc, argv);
}
