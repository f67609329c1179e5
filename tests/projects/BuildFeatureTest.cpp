// The build commands inside the shell: the worker, the busy flag and its
// refusal, the events, and the rows that reach the output pane on the UI
// thread.

#include "projects/BuildTestUtil.h"

#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"

#include "shell/FakeShell.h"
#include "shell/api/CommandIds.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <functional>
#include <map>
#include <thread>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

using NoWindows = projectstest::NoProjectWindows;

class BuildFeatureTest : public BuildFixture {
protected:
    void SetUp() override
    {
        for (int id : {CommandId::ID_KX_COMPILE, CommandId::ID_KX_BUILD, CommandId::ID_KX_CLEAR,
                       CommandId::ID_KX_OPENBUILD}) {
            CommandRow row;
            row.id = id;
            shell.commands.Add(std::move(row));
        }
        projects.Register(shell);
        build.Register(shell);
        shell.events.Subscribe(ShellEventKind::BuildStarted, [this](const ShellEvent& e) {
            events.push_back(e);
            busyWhenStarted = shell.busy.load();
        });
        shell.events.Subscribe(ShellEventKind::BuildEnded, [this](const ShellEvent& e) {
            events.push_back(e);
            busyWhenEnded = shell.busy.load();
        });
    }
    void Open(const ProjectState& state) { projects.Current().Restore(state); }
    // Lets the worker end; the fake bridge has recorded what it posted.
    void Finish() { build.JoinWorker(); }
    // The rows the worker posted, and which of them were marked.
    std::vector<std::u16string> PostedRows() const
    {
        std::vector<std::u16string> rows;
        for (const auto& [text, mark] : shell.bridge.outputLines)
            rows.push_back(text);
        return rows;
    }
    std::vector<std::u16string> PostedMarkedRows() const
    {
        std::vector<std::u16string> rows;
        for (const auto& [text, mark] : shell.bridge.outputLines) {
            if (mark)
                rows.push_back(text);
        }
        return rows;
    }

    shelltest::FakeShell shell;
    ProjectsFeature projects{std::make_unique<NoWindows>()};
    BuildFeature build{projects, RealTools()};
    std::vector<ShellEvent> events;
    bool busyWhenStarted = false;
    bool busyWhenEnded = true;
};

TEST_F(BuildFeatureTest, CompileCommandRunsOnAWorkerAndReportsOnTheUiThread)
{
    Open(CopyExample("Greeting", kApplicationProject));
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_COMPILE));
    // (The worker may already have ended here: the flag is checked when the build started.)
    EXPECT_EQ(shell.saveAllCalls, 1);
    EXPECT_EQ(shell.shownPanes, (std::vector<int>{CommandId::ID_VIEW_OUTPUTWND}));
    Finish();
    EXPECT_TRUE(busyWhenStarted);
    EXPECT_FALSE(shell.busy.load());
    EXPECT_FALSE(busyWhenEnded);
    EXPECT_EQ(PostedRows(), (std::vector<std::u16string>{u"========== 编译开始: 项目名称: Greeting ==========",
                                                         u">项目编译成功:Greeting"}));
    EXPECT_TRUE(PostedMarkedRows().empty());
    EXPECT_EQ(shell.bridge.clears, 1);
    EXPECT_EQ(shell.findListClears, 1); // the hits of an earlier search go too
    EXPECT_TRUE(shell.outputRows.empty()); // nothing reached the frame directly from the worker
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ShellEventKind::BuildStarted);
    EXPECT_EQ(events[1].kind, ShellEventKind::BuildEnded);
    EXPECT_TRUE(events[1].success);
    EXPECT_EQ(shell.statusText, u"就绪");
}

TEST_F(BuildFeatureTest, BuildCommandWritesThePackage)
{
    Open(CopyExample("Greeting", kApplicationProject));
    ASSERT_TRUE(build.StartBuild());
    Finish();
    EXPECT_TRUE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
    EXPECT_EQ(PostedRows().back(), u">" + U16(Folder() / "Greeting/生成/Greeting.lmv") + u" 生成成功");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].success);
    // The progress bar: made, moved, removed.
    std::vector<int32_t> progress;
    for (const StatusRequest& request : shell.bridge.statusRequests) {
        if (request.wParam == 1)
            progress.push_back(request.lParam);
    }
    EXPECT_EQ(progress, (std::vector<int32_t>{-1, 10, 20, 40, 70, 80, 95, 100, 0}));

    // A build that fails to compile keeps the last good package.
    const std::string package = supporttest::ReadBytes(Folder() / "Greeting/生成/Greeting.lmv");
    Write(Folder() / "Greeting/Greeting/Broken.t", "function f()\n    var = = 3\nend\n");
    ASSERT_TRUE(build.StartBuild());
    Finish();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[3].success);
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "Greeting/生成/Greeting.lmv"), package);
}

TEST_F(BuildFeatureTest, FailedBuildEndsWithAFailureEventAndClearsBusy)
{
    ProjectState state = CopyExample("TextTools", kModuleProject);
    Write(Folder() / "TextTools/TextTools/TextTools.t", "tllexport f(\n");
    Open(state);
    ASSERT_TRUE(build.StartBuild());
    Finish();
    EXPECT_FALSE(shell.busy.load());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[1].success);
    ASSERT_EQ(PostedMarkedRows().size(), 1u);
    EXPECT_EQ(PostedMarkedRows().front().rfind(u">错误:", 0), 0u);
    EXPECT_EQ(PostedRows().back(), PostedMarkedRows().front());
    EXPECT_FALSE(fs::exists(Folder() / "TextTools/生成/TextTools.tll"));
}

TEST_F(BuildFeatureTest, BuildAndUploadHandsTheBusyFlagToTheStepAfterThePackage)
{
    struct Case {
        std::string example;
        bool stepTakesOver;
        int stepRuns;
        bool busyAfter;
    };
    const Case cases[] = {
        {"Greeting", true, 1, true},
        {"Greeting", false, 1, false},
        // A module project builds its module and uploads nothing.
        {"TextTools", true, 0, false},
    };
    const std::map<std::string, ProjectState> examples{
        {"Greeting", CopyExample("Greeting", kApplicationProject)},
        {"TextTools", CopyExample("TextTools", kModuleProject)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example + std::string(c.stepTakesOver ? " taken over" : " not taken over"));
        shell.busy = false;
        Open(examples.at(c.example));
        int stepRuns = 0;
        std::u16string packagedProject;
        ASSERT_TRUE(build.StartBuildAndUpload([&](const ProjectState& project) {
            ++stepRuns;
            packagedProject = project.ProjectName;
            // The package exists when the step runs.
            EXPECT_TRUE(fs::exists(fs::path(support::ToUtf8(project.OutputDir)) / (c.example + ".lmv")));
            return c.stepTakesOver;
        }));
        Finish();
        EXPECT_EQ(stepRuns, c.stepRuns);
        EXPECT_EQ(shell.busy.load(), c.busyAfter);
        if (c.stepRuns) {
            EXPECT_EQ(packagedProject, U16(fs::path(c.example)));
        }
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, ShellEventKind::BuildEnded);
        EXPECT_TRUE(events.back().success);
    }
}

// 取消 to the question about a file another program changed: the job would
// build other text than the editors show, so it does not start.
TEST_F(BuildFeatureTest, ACancelledSaveStartsNoJob)
{
    Open(CopyExample("Greeting", kApplicationProject));
    shell.saveCancelled = true;
    EXPECT_FALSE(build.OnCompile());
    EXPECT_FALSE(build.StartBuild());
    EXPECT_EQ(shell.saveAllCalls, 2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(shell.busy.load());
    EXPECT_TRUE(shell.bridge.outputLines.empty());
    EXPECT_EQ(shell.statusText, u"就绪");
}

// A file that cannot be written (read-only, its folder gone): every way a
// job starts stops before the compile with a marked row naming each such
// file, and no success is reported for the text on disk.
TEST_F(BuildFeatureTest, AFailedSaveStopsEveryJobWithARowNamingTheFile)
{
    const ProjectState state = CopyExample("Greeting", kApplicationProject);
    const std::u16string entry = state.EntryFilePath;
    const std::u16string other = state.SourceDir + u"/其他.t";
    int uploads = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> jobs = {
        {"compile", [this] { EXPECT_FALSE(build.OnCompile()); }},
        {"build", [this] { EXPECT_FALSE(build.StartBuild()); }},
        {"build and upload",
         [&] { EXPECT_FALSE(build.StartBuildAndUpload([&](const ProjectState&) { return ++uploads > 0; })); }},
        {"compile command", [this] { shell.commands.Run(CommandId::ID_KX_COMPILE); }},
        {"build command", [this] { shell.commands.Run(CommandId::ID_KX_BUILD); }},
    };
    for (const auto& [name, start] : jobs) {
        SCOPED_TRACE(name);
        Open(state);
        shell.outputRows.clear();
        shell.markedRows.clear();
        shell.shownPanes.clear();
        events.clear();
        shell.notSaved = {entry, other};
        start();
        Finish();
        // The rows say the step that was not done, as the save's box does.
        const std::u16string row = std::string_view(name).starts_with("compile")
                                       ? u">错误:文件保存失败,未编译!文件路径："
                                       : u">错误:文件保存失败,未生成!文件路径：";
        EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{row + entry, row + other}));
        EXPECT_EQ(shell.markedRows, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(shell.shownPanes, (std::vector<int>{CommandId::ID_VIEW_OUTPUTWND}));
        EXPECT_TRUE(shell.bridge.outputLines.empty()) << "nothing was compiled";
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(shell.busy.load());
        EXPECT_EQ(shell.statusText, u"就绪");
        EXPECT_EQ(shell.saveAllNotDone.back(), std::string_view(name).starts_with("compile") ? u"未编译" : u"未生成");
    }
    EXPECT_EQ(uploads, 0);
}

TEST_F(BuildFeatureTest, RequestsWhileBusyAreRefused)
{
    Open(CopyExample("Greeting", kApplicationProject));
    shell.busy = true;
    EXPECT_FALSE(build.OnCompile());
    EXPECT_FALSE(build.StartBuild());
    EXPECT_FALSE(build.OnClean());
    EXPECT_EQ(shell.messages, (std::vector<std::u16string>(3, std::u16string(kBuildBusyMessage))));
    EXPECT_EQ(shell.saveAllCalls, 0);
    EXPECT_TRUE(events.empty());
    // The status text keeps what the refused command set.
    EXPECT_EQ(shell.statusText, u"生成");
    EXPECT_EQ(shell.statusTip, u"生成当前项目");
}

// The keyword conversion's compile: waited for, its rows posted as a
// compile's, no build events, and the flag clear again afterwards.
TEST_F(BuildFeatureTest, CompileAndWaitAnswersWhetherTheProjectCompiles)
{
    EXPECT_FALSE(build.CompileAndWait()); // no project
    const ProjectState greeting = CopyExample("Greeting", kApplicationProject);
    Open(greeting);
    EXPECT_TRUE(build.CompileAndWait());
    EXPECT_FALSE(shell.busy.load());
    EXPECT_EQ(PostedRows(), (std::vector<std::u16string>{u"========== 编译开始: 项目名称: Greeting ==========",
                                                         u">项目编译成功:Greeting"}));
    EXPECT_TRUE(events.empty());

    ProjectState broken = CopyExample("TextTools", kModuleProject);
    Write(Folder() / "TextTools/TextTools/TextTools.t", "tllexport f(\n");
    Open(broken);
    EXPECT_FALSE(build.CompileAndWait());
    EXPECT_FALSE(shell.busy.load());
    ASSERT_FALSE(PostedMarkedRows().empty());
    EXPECT_EQ(PostedMarkedRows().back().rfind(u">错误:", 0), 0u);

    // Not while another build runs.
    Open(greeting);
    shell.busy = true;
    EXPECT_FALSE(build.CompileAndWait());
    EXPECT_TRUE(shell.busy.load());
}

TEST_F(BuildFeatureTest, CleanAndOpenFolderCommands)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    Write(Folder() / "Greeting/生成/Greeting.lmv", "p");
    fs::create_directories(Folder() / "Greeting/编译");
    Open(state);
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_CLEAR));
    Finish();
    EXPECT_EQ(PostedRows(), (std::vector<std::u16string>{u">清理开始...", u">成功清理打包文件!", u">清理完毕"}));
    EXPECT_TRUE(shell.outputRows.empty()); // from the worker, through the bridge
    EXPECT_EQ(shell.findListClears, 1);
    EXPECT_EQ(shell.saveAllCalls, 0);
    EXPECT_TRUE(events.empty()); // no build
    EXPECT_FALSE(shell.busy.load());
    EXPECT_EQ(shell.statusText, u"就绪");
    EXPECT_FALSE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_OPENBUILD));
    EXPECT_EQ(shell.openedFolders, (std::vector<std::u16string>{state.OutputDir}));
}

// "打开" hands the build folder to the file manager only when it is a
// folder: a build folder of the project that is a link (to a folder of
// secrets) or a pipe is refused with its row and nothing is launched.
TEST_F(BuildFeatureTest, OpenFolderRefusesABuildFolderThatIsALinkOrAPipe)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path buildFolder = Folder() / "Greeting/生成";
    fs::create_directories(Folder() / "secrets");
    fs::remove_all(buildFolder);
    fs::create_directory_symlink(Folder() / "secrets", buildFolder);
    Open(state);
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_OPENBUILD));
    EXPECT_TRUE(shell.openedFolders.empty());
    EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u">未打开生成目录 " + state.BuildDir + u"：" +
                                                             support::ContentRefusalText(ELOOP)}));

    fs::remove(buildFolder);
    ASSERT_EQ(::mkfifo(buildFolder.c_str(), 0600), 0);
    shell.outputRows.clear();
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_OPENBUILD));
    EXPECT_TRUE(shell.openedFolders.empty());
    EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u">未打开生成目录 " + state.BuildDir + u"：" +
                                                             support::ContentRefusalText(ENODEV)}));

    // A build path the user chose outside the project is the user's own:
    // a link of theirs on the way is followed.
    fs::create_directory_symlink(Folder() / "secrets", Folder() / "mine");
    state.OutputDir = U16(Folder() / "mine");
    state.OutputDirChosen = true;
    Open(state);
    shell.outputRows.clear();
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_OPENBUILD));
    EXPECT_TRUE(shell.outputRows.empty());
    EXPECT_EQ(shell.openedFolders, (std::vector<std::u16string>{state.OutputDir}));
}

// Every command that empties "编译" runs it on the worker, off the UI
// thread, and a staging folder that keeps entries (a writer adds one while
// it is emptied) ends the command with the marked row and a failure.
TEST_F(BuildFeatureTest, EveryCommandThatEmptiesTheStagingFolderReportsEntriesThatRemain)
{
    const struct {
        const char* command;
        std::function<bool(BuildFeature&)> start;
        bool buildEvents;
    } commands[] = {
        {"clean", [](BuildFeature& b) { return b.OnClean(); }, false},
        {"compile", [](BuildFeature& b) { return b.OnCompile(); }, true},
        {"build", [](BuildFeature& b) { return b.StartBuild(); }, true},
        {"compile and wait", [](BuildFeature& b) { return !b.CompileAndWait(); }, false},
    };
    const std::thread::id uiThread = std::this_thread::get_id();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        fs::create_directories(project / "生成");
        Write(project / "编译/sub/staged.t", "staged");
        BuildTools tools = RealTools();
        bool onUiThread = false;
        tools.afterDeletedEntry = [&](std::u16string_view) {
            onUiThread = onUiThread || std::this_thread::get_id() == uiThread;
            if (!fs::exists(project / "编译/late.t"))
                Write(project / "编译/late.t", "written meanwhile");
        };
        BuildFeature feature{projects, tools};
        feature.Register(shell);
        Open(state);
        events.clear();
        shell.bridge.outputLines.clear();
        ASSERT_TRUE(c.start(feature));
        feature.JoinWorker();
        EXPECT_FALSE(onUiThread);
        EXPECT_FALSE(shell.busy.load());
        EXPECT_TRUE(fs::exists(project / "编译/late.t"));
        const std::u16string remainRow = std::u16string(kStagingEntriesRemainRow) + state.CompileDir;
        EXPECT_EQ(PostedMarkedRows(), (std::vector<std::u16string>{remainRow}));
        const std::vector<std::u16string> rows = PostedRows();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), u">清理完毕"), 0);
        EXPECT_FALSE(fs::exists(project / "生成/Greeting.lmv"));
        if (c.buildEvents) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_FALSE(events[1].success);
        } else {
            EXPECT_TRUE(events.empty());
        }
        fs::remove_all(project);
    }
}

} // namespace
