// The running IDE on a desktop with a program for folders and programs for
// files of every kind (text, desktop entries, any other file, any file by
// its address), each a script that writes down its name and what it was
// given. A command that shows a folder in the file manager starts the
// program for folders on the folder it checked, and only that program:
// also when whoever can write beside the folder swaps it with a link to a
// desktop entry and back again while the user presses the command.

#include "projects/gui/DesktopHandOverFixture.h"
#include "shell/gui/PrivateDesktop.h"

#include "shell/ui/OutputPane.h"

#include <atomic>
#include <fstream>
#include <map>
#include <stop_token>
#include <system_error>
#include <thread>

using handovertest::DesktopHandOverGuiTest;
using handovertest::MessageRecorder;
namespace fs = std::filesystem;

wxIMPLEMENT_APP_NO_MAIN(DesktopHandOverApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Where the desktop's programs write "<program> <path given>", a line
// each time one is started.
fs::path g_started;

// "<program> <path given>" and how many times.
std::map<std::string, int> StartedPrograms()
{
    std::map<std::string, int> started;
    std::ifstream in(g_started);
    for (std::string line; std::getline(in, line);)
        ++started[line];
    return started;
}

int Count(const std::map<std::string, int>& started)
{
    int count = 0;
    for (const auto& entry : started)
        count += entry.second;
    return count;
}

// Swaps the folder with a link to a desktop entry beside it and back
// again, over and over, from a thread of its own, until it goes; the
// folder is back in its place then.
class FolderSwap {
public:
    explicit FolderSwap(const fs::path& folder)
        : m_folder(folder), m_link(folder.string() + ".link"), m_aside(folder.string() + ".aside")
    {
        supporttest::WriteBytes(folder.parent_path() / "打开我.desktop",
                                "[Desktop Entry]\nType=Application\nName=x\nExec=true\n");
        fs::create_symlink("打开我.desktop", m_link);
        m_thread = std::jthread([this](std::stop_token stop) {
            std::error_code error;
            while (!stop.stop_requested()) {
                fs::rename(m_folder, m_aside, error);
                fs::rename(m_link, m_folder, error);
                fs::rename(m_folder, m_link, error);
                fs::rename(m_aside, m_folder, error);
                ++m_swaps;
            }
        });
    }
    ~FolderSwap()
    {
        m_thread.request_stop();
        m_thread.join();
        fs::remove(m_link);
        fs::remove(m_folder.parent_path() / "打开我.desktop");
    }
    FolderSwap(const FolderSwap&) = delete;
    FolderSwap& operator=(const FolderSwap&) = delete;

    int Swaps() const { return m_swaps; }

private:
    fs::path m_folder;
    fs::path m_link;
    fs::path m_aside;
    std::atomic<int> m_swaps{0};
    std::jthread m_thread;
};

class FolderProgramGuiTest : public DesktopHandOverGuiTest {
protected:
    // Whether a row of the output refuses the folder: names it, and after
    // it why.
    static bool RefusedInOutput(CMainFrame* frame, const fs::path& folder)
    {
        const std::u16string name = supporttest::U16(folder) + u"：";
        for (const std::u16string& row : frame->OutputPane()->OutputList()->Rows())
            if (row.find(name) != std::u16string::npos)
                return true;
        return false;
    }
};

// Each folder command pressed many times while its folder is swapped with
// a link to a desktop entry: the program for folders alone is started,
// each time on the folder the command checked; a press that finds the link
// there is refused, and one that finds nothing says it could not open the
// folder.
TEST_F(FolderProgramGuiTest, OnlyTheProgramForFoldersIsStartedWhileTheFolderIsSwappedWithALink)
{
    const fs::path project = StartWithGreeting();
    ASSERT_FALSE(project.empty()) << "the project did not open";
    CMainFrame* frame = wxGetApp().MainFrame();
    ASSERT_NE(frame->OutputPane(), nullptr);
    const std::vector<handovertest::FolderCommand> commands = FolderCommands(frame, project);
    ASSERT_FALSE(commands.empty());

    constexpr int kPresses = 100;
    std::map<std::string, int> expected;
    MessageRecorder boxes;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.what);
        ASSERT_TRUE(fs::is_directory(command.folder));
        FolderSwap swap(command.folder);
        for (int press = 0; press < kPresses; ++press) {
            frame->SetStatusText(u"", u"");
            frame->OutputPane()->ClearOutput();
            command.run();
            const bool refused = RefusedInOutput(frame, command.folder);
            const bool notOpened = StatusText(frame) == "无法打开文件夹 " + command.folder.string();
            if (!refused && !notOpened)
                ++expected["folder " + command.folder.string()];
        }
        EXPECT_GT(swap.Swaps(), 0);
    }
    ASSERT_FALSE(expected.empty()) << "no press started a program";
    EXPECT_TRUE(RunEventsUntil([&expected] { return Count(StartedPrograms()) >= Count(expected); },
                               std::chrono::seconds(60)));
    EXPECT_EQ(StartedPrograms(), expected);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

} // namespace

int main(int argc, char** argv)
{
    // Each program of the desktop is the recording script, started with its
    // name and the path it is given.
    static const supporttest::TemporaryFolder programs;
    g_started = programs / "started";
    const fs::path record = programs / "record";
    guitest::WriteProgram(record, "printf '%s %s\\n' \"$1\" \"$2\" >>'" + g_started.string() + "'\n");
    const std::pair<std::string, std::string> kinds[] = {
        {"folder", "inode/directory"},
        {"text", "text/plain"},
        {"desktop-entry", "application/x-desktop"},
        {"any-other-file", "application/octet-stream"},
        {"any-file", "x-scheme-handler/file"},
    };
    std::vector<guitest::DesktopProgram> desktopPrograms;
    for (const auto& [name, kind] : kinds)
        desktopPrograms.push_back({name, record.string() + " " + name + " %f", {kind}});
    static const guitest::PrivateDesktop desktop(desktopPrograms);
    return guitest::RunGuiTests(argc, argv);
}
