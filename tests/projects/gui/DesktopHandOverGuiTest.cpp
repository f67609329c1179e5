// The running IDE on a desktop where no program can be started: no
// program on the PATH, and no program entries or defaults for any kind of
// file in the desktop's folders. Every command that shows a folder in the
// file manager says in the status bar that it could not ("无法打开文件夹
// <folder>"), and a web link that no browser took says so too ("无法打开网页
// <address>"), also when the desktop's opener started but found no
// browser. And every way of opening a project refuses a file that is no
// project file for what it is.

#include "projects/gui/DesktopHandOverFixture.h"
#include "shell/gui/PrivateDesktop.h"

#include "shell/ui/FrameEvents.h"

#include <wx/hyperlink.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using handovertest::DesktopHandOverGuiTest;
using handovertest::MessageRecorder;
using supporttest::U16;
namespace fs = std::filesystem;

wxIMPLEMENT_APP_NO_MAIN(DesktopHandOverApp);

namespace {

using guitest::RunEventsUntil;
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

// PATH names the folder while it lives, and what it named before after.
class PathFor {
public:
    explicit PathFor(const fs::path& folder) : m_previous(std::getenv("PATH"))
    {
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathFor() { setenv("PATH", m_previous.c_str(), 1); }
    PathFor(const PathFor&) = delete;
    PathFor& operator=(const PathFor&) = delete;

private:
    std::string m_previous;
};

// The process id of the opener that wrote "<its process id> <address>"
// into the record; empty while none has.
std::string OpenerOf(const fs::path& record, const std::string& address)
{
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string process;
        std::string given;
        if (fields >> process >> given && given == address)
            return process;
    }
    return {};
}

// Whether that opener has ended and the IDE has been told (until then its
// process is still listed).
bool OpenerEnded(const fs::path& record, const std::string& address)
{
    const std::string process = OpenerOf(record, address);
    return !process.empty() && !fs::exists("/proc/" + process);
}

// Lets an opener waiting to read a line from the pipe go on; false while
// none is waiting.
bool Release(const fs::path& pipe)
{
    const int end = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (end < 0)
        return false;
    const bool written = ::write(end, "\n", 1) == 1;
    ::close(end);
    return written;
}

// A web link on a desktop whose opener (xdg-open) is there but finds no
// browser behind it: the opener says so on standard error only and ends
// with a failure, which the status bar then says as it says an opener that
// is not there at all ("无法打开网页 <address>"). The window goes on while
// the opener runs. An opener that took the address ends well, and nothing
// is said.
TEST_F(DesktopHandOverGuiTest, AWebLinkNoBrowserTookIsSaidInTheStatusBar)
{
    const std::string site = "https://lumivaret.example/";
    const std::string forum = "https://lumivaret.example/forum";
    g_App.strPlatformWebSite = U16(site);
    g_App.strPlatformForum = U16(forum);
    g_App.strPlatformTutorials = u"https://lumivaret.example/tutorials";
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    wxWindow* statusLink = frame->MainStatusBar()->FindWindow(CommandId::ID_STATUS_LINK);
    ASSERT_NE(statusLink, nullptr);

    // Each opener writes down its process id and the address it is given.
    // The one without a browser then waits for a line from the pipe.
    const supporttest::TemporaryFolder openers;
    const fs::path pipe = openers / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path failedAsked = openers / "asked without a browser";
    fs::create_directories(openers / "no browser");
    guitest::WriteProgram(openers / "no browser" / "xdg-open",
                          "echo $$ \"$1\" >>'" + failedAsked.string() + "'\nread -r go <'" + pipe.string()
                              + "'\necho 'xdg-open: no method available' >&2\nexit 3\n");
    const fs::path takenAsked = openers / "asked with a browser";
    fs::create_directories(openers / "browser");
    guitest::WriteProgram(openers / "browser" / "xdg-open", "echo $$ \"$1\" >>'" + takenAsked.string() + "'\n");

    const struct {
        const char* what;
        std::function<void()> click;
        std::string address;
    } links[] = {
        {"the status bar's link",
         [statusLink, &site] {
             wxHyperlinkEvent click(statusLink, statusLink->GetId(), site);
             statusLink->GetEventHandler()->ProcessEvent(click);
         },
         site},
        {"the start page's link", [page] { ClickStartPageLink(*page, 1); }, forum},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.what);
        const auto said = [frame, &link] { return StatusText(frame) == "无法打开网页 " + link.address; };

        frame->SetStatusText(u"", u"");
        link.click();
        EXPECT_TRUE(RunEventsUntil(said)) << "no opener: " << StatusText(frame);

        {
            const PathFor path(openers / "no browser");
            frame->SetStatusText(u"", u"");
            link.click();
            EXPECT_TRUE(RunEventsUntil([&] { return !OpenerOf(failedAsked, link.address).empty(); }));
            EXPECT_TRUE(RunEventsUntilIdle());
            EXPECT_EQ(StatusText(frame), "") << "said before the opener ended";
            EXPECT_TRUE(RunEventsUntil([&pipe] { return Release(pipe); }));
            EXPECT_TRUE(RunEventsUntil(said)) << "an opener without a browser: " << StatusText(frame);
        }

        const PathFor path(openers / "browser");
        frame->SetStatusText(u"", u"");
        link.click();
        EXPECT_TRUE(RunEventsUntil([&] { return OpenerEnded(takenAsked, link.address); }));
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(StatusText(frame), "") << "an opener with a browser";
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
