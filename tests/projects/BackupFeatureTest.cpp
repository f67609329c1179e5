// The backups inside the shell, with the clocks stepped by the test: the
// manual backup with its note, the automatic backup's schedule, its rename
// and refill, and its refusals; and the project switch that waits for a
// running backup.

#include "projects/BackupTestUtil.h"

#include "projects/backup/AutoBackupScheduler.h"
#include "projects/backup/BackupManager.h"
#include "projects/feature/BackupFeature.h"
#include "projects/feature/ProjectsFeature.h"

#include "shell/FakeShell.h"
#include "shell/api/CommandIds.h"

#include <sys/stat.h>

using namespace backuptest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using projectstest::NoProjectWindows;

// A steady clock and a wall-clock stamp that the test moves.
struct SteppedClocks {
    std::chrono::steady_clock::time_point now{};
    std::u16string stamp = u"20251213010000";
    BackupClocks Clocks()
    {
        return {[this] { return stamp; }, [this] { return now; }};
    }
};

class BackupFeatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.globals.BackupBaseDir = U16(folders.manualBase());
        shell.globals.ManualBackupRoot = U16(folders.manualRoot());
        shell.globals.AutoBackupBaseDir = U16(folders.autoBase());
        shell.globals.AutoBackupRoot = U16(folders.autoRoot());
        for (int id : {CommandId::ID_KX_REAL_BAK, CommandId::ID_KX_BAKMANAGER}) {
            CommandRow row;
            row.id = id;
            shell.commands.Add(std::move(row));
        }
        projects.Register(shell);
        backups.Register(shell);
    }
    void OpenDemo()
    {
        ProjectState state;
        state.ProjectDir = U16(folders.project());
        state.ProjectName = u"Demo";
        state.IsOpen = true;
        projects.Current().Restore(state);
    }
    // Polls as the thread does once a second, for the given time.
    std::vector<AutoBackupResult> RunFor(std::chrono::seconds duration)
    {
        std::vector<AutoBackupResult> results;
        for (auto passed = 0s; passed < duration; passed += 1s) {
            clocks.now += 1s;
            if (const auto result = backups.PollAutoBackup())
                results.push_back(*result);
        }
        return results;
    }

    BackupFolders folders;
    shelltest::FakeShell shell;
    SteppedClocks clocks;
    ScriptedBackupPrompts prompts;
    ProjectsFeature projects{std::make_unique<NoProjectWindows>()};
    std::unique_ptr<ScriptedBackupWindows> ownedWindows = std::make_unique<ScriptedBackupWindows>(prompts);
    ScriptedBackupWindows* windows = ownedWindows.get();
    BackupFeature backups{projects, std::move(ownedWindows), clocks.Clocks()};
};

} // namespace

TEST_F(BackupFeatureTest, TheManualBackupCopiesTheProjectWithItsNote)
{
    OpenDemo();
    prompts.noteAnswer = u"第一版";
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_REAL_BAK));
    EXPECT_EQ(shell.saveAllCalls, 1);
    EXPECT_EQ(prompts.noteTitles, (std::vector<std::u16string>{u"设置备份项目 Demo 备注"}));
    EXPECT_EQ(prompts.initialNotes, (std::vector<std::u16string>{u""}));
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20251213010000", "Demo_bak_20251213010000.txt"}));
    const fs::path backup = folders.manualRoot() / "Demo_bak_20251213010000";
    EXPECT_EQ(ReadBytes(backup / "Demo" / "资源" / "logo.png"), "png");
    EXPECT_EQ(ReadBytes(backup / "Demo.lmvproj"), ReadBytes(folders.project() / "Demo.lmvproj"));
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20251213010000.txt"), "\xb5\xda\xd2\xbb\xb0\xe6");
    EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u"项目 Demo 备份成功！"}));
    EXPECT_TRUE(shell.markedRows.empty());
    EXPECT_FALSE(shell.progressShown);
}

// An editor whose file could not be written, or a 取消: the backup would
// keep other text than the editors show, so none is made.
TEST_F(BackupFeatureTest, AnIncompleteSaveMakesNoBackup)
{
    OpenDemo();
    prompts.noteAnswer = u"第一版";
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "not written");
        shell.saveCancelled = cancelled;
        shell.notSaved = cancelled ? std::vector<std::u16string>{} : std::vector<std::u16string>{u"/p/Demo/Demo.t"};
        EXPECT_EQ(backups.OnBackupProject(), std::nullopt);
        EXPECT_TRUE(prompts.noteTitles.empty());
        EXPECT_FALSE(fs::exists(folders.manualRoot()) && !fs::is_empty(folders.manualRoot()));
        EXPECT_TRUE(shell.outputRows.empty());
    }
}

// A restore's folder chooser starts in the folder that holds the open
// project, where the backup most often goes back; with no project open the
// desktop chooses.
TEST_F(BackupFeatureTest, TheRestoreChooserStartsBesideTheOpenProject)
{
    OpenDemo();
    prompts.noteAnswer = u"";
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_REAL_BAK));
    windows->onManager = [](BackupManager& manager) {
        manager.Manual().Select(0);
        manager.Manual().OnRestore(); // the chooser is cancelled: nothing restored
    };
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_BAKMANAGER));
    projects.Current().Restore(ProjectState{});
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_BAKMANAGER));
    ASSERT_EQ(windows->managersShown, 2);
    EXPECT_EQ(prompts.folderStarts, (std::vector<std::u16string>{U16(folders.project().parent_path()), u""}));
}

// A restore over the open project has its open documents read again, so
// the next save cannot undo it; a failed restore changes nothing.
TEST_F(BackupFeatureTest, ARestoreHasTheDocumentsOfTheRestoredFolderReadAgain)
{
    OpenDemo();
    prompts.noteAnswer = u"";
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_REAL_BAK));
    windows->onManager = [this](BackupManager& manager) {
        manager.Manual().Select(0);
        prompts.answers = {true}; // replace the project of the same name
        manager.Manual().RestoreTo(U16(folders.project().parent_path()));
        manager.Manual().Select(0);
        manager.Manual().RestoreTo(U16(folders.path() / "missing"));
    };
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_BAKMANAGER));
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！", u"还原项目 Demo 失败！"}));
    EXPECT_EQ(shell.reloadedFolders, (std::vector<std::u16string>{U16(folders.project())}));
}

TEST_F(BackupFeatureTest, ACancelledNoteMakesNoBackupAndNoProjectNoDialog)
{
    EXPECT_FALSE(backups.OnBackupProject()); // no project open
    EXPECT_TRUE(prompts.noteTitles.empty());
    OpenDemo();
    prompts.noteAnswer.reset();
    EXPECT_FALSE(backups.OnBackupProject());
    EXPECT_TRUE(Names(folders.manualRoot()).empty());
    EXPECT_TRUE(shell.outputRows.empty());
}

TEST_F(BackupFeatureTest, TwoBackupsInOneSecondKeepTheFirstNote)
{
    OpenDemo();
    prompts.noteAnswer = u"first";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::Done);
    prompts.noteAnswer = u"second";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::FolderFailed);
    const std::u16string path = U16(folders.manualRoot() / "Demo_bak_20251213010000");
    EXPECT_EQ(shell.outputRows.back(), u"备份失败！请检查目录" + path);
    EXPECT_EQ(shell.markedRows, (std::vector<std::size_t>{1}));
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20251213010000.txt"), "first");
    EXPECT_FALSE(shell.progressShown);
}

TEST_F(BackupFeatureTest, AManualBackupWhoseCopyFailsSaysSo)
{
    OpenDemo();
    ASSERT_EQ(mkfifo((folders.project() / "Demo" / "pipe").c_str(), 0600), 0);
    prompts.noteAnswer = u"";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::CopyFailed);
    EXPECT_EQ(shell.outputRows.size(), 1u);
    EXPECT_EQ(shell.outputRows[0].rfind(u"备份失败！请检查目录", 0), 0u);
    EXPECT_EQ(shell.markedRows, (std::vector<std::size_t>{0}));
}

TEST_F(BackupFeatureTest, TheAutomaticBackupFollowsTheIntervalRenamesAndRefills)
{
    shell.globals.nAutoBakMinutes = 1;
    EXPECT_TRUE(RunFor(5min).empty()); // no project open: nothing
    OpenDemo();
    EXPECT_TRUE(RunFor(59s).empty());
    EXPECT_EQ(RunFor(1s), (std::vector<AutoBackupResult>{AutoBackupResult::Done}));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
    EXPECT_EQ(ReadBytes(folders.autoRoot() / "Demo_autobak_20251213010000" / "Demo" / "main.t"),
              "function main() end");

    // A minute later the same folder takes the new stamp and is refilled;
    // a file deleted from the project stays in the backup.
    clocks.stamp = u"20251213010100";
    WriteBytes(folders.project() / "Demo" / "main.t", "changed");
    fs::remove(folders.project() / "Demo" / "资源" / "logo.png");
    EXPECT_TRUE(RunFor(59s).empty());
    EXPECT_EQ(RunFor(1s).size(), 1u);
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010100"}));
    EXPECT_EQ(ReadBytes(folders.autoRoot() / "Demo_autobak_20251213010100" / "Demo" / "main.t"), "changed");
    EXPECT_TRUE(fs::exists(folders.autoRoot() / "Demo_autobak_20251213010100" / "Demo" / "资源" / "logo.png"));
    EXPECT_TRUE(shell.bridge.messageBoxes.empty());
}

TEST_F(BackupFeatureTest, TheShellsBackupThreadPollsTheFeature)
{
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    ASSERT_TRUE(shell.background.autoBackup);
    for (int second = 0; second < 60; ++second) {
        clocks.now += 1s;
        shell.background.autoBackup();
    }
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
}

TEST_F(BackupFeatureTest, TheSwitchAndAClosedProjectStartTheIntervalAgain)
{
    shell.globals.nAutoBakMinutes = 2;
    OpenDemo();
    EXPECT_TRUE(RunFor(100s).empty());
    shell.globals.bAutoBakRun = false;
    EXPECT_TRUE(RunFor(10min).empty());
    shell.globals.bAutoBakRun = true;
    EXPECT_TRUE(RunFor(119s).empty()); // the two minutes count from the switch
    EXPECT_EQ(RunFor(1s).size(), 1u);

    EXPECT_TRUE(RunFor(100s).empty());
    projects.Current().Restore(ProjectState{}); // no project open
    EXPECT_TRUE(RunFor(10min).empty());
    OpenDemo();
    EXPECT_TRUE(RunFor(119s).empty()); // and from the project's opening
    EXPECT_EQ(RunFor(1s).size(), 1u);
}

TEST_F(BackupFeatureTest, TheShellsStopEndsACopyThatRuns)
{
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    ASSERT_TRUE(shell.background.stopping);
    shell.background.stopping();
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::CopyFailed}));
    EXPECT_TRUE(fs::is_empty(folders.autoRoot())); // no partial backup, no staging folder
}

TEST_F(BackupFeatureTest, WithoutBackupFoldersOrProjectFolderNothingIsWritten)
{
    // The environment set-up could not make the backup folders.
    shell.globals.ManualBackupRoot.clear();
    shell.globals.AutoBackupRoot.clear();
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    prompts.noteAnswer = u"note";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::FolderFailed);
    EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u"备份失败！请检查目录Demo_bak_20251213010000"}));
    EXPECT_FALSE(fs::exists("Demo_bak_20251213010000"));
    EXPECT_FALSE(fs::exists("Demo_bak_20251213010000.txt"));
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::Skipped}));
    EXPECT_FALSE(fs::exists("Demo_autobak_20251213010000"));

    // A project folder that has gone keeps its last backup as it was.
    shell.globals.AutoBackupRoot = U16(folders.autoRoot());
    fs::create_directory(folders.autoRoot() / "Demo_autobak_20251212000000");
    fs::remove_all(folders.project());
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::Skipped}));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251212000000"}));
}

TEST_F(BackupFeatureTest, ADamagedProjectFileIsNeverBackedUpAutomatically)
{
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    WriteBytes(folders.project() / "Demo.lmvproj", "PK\x03\x04 not xml");
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::Skipped}));
    EXPECT_TRUE(Names(folders.autoRoot()).empty());
}

TEST_F(BackupFeatureTest, AnotherProjectsLookAlikeFolderIsLeftAlone)
{
    shell.globals.nAutoBakMinutes = 1;
    fs::create_directory(folders.autoRoot() / "aDemo_autobak_20240101000000");
    fs::create_directory(folders.autoRoot() / "Demo_autobak_x");
    OpenDemo();
    EXPECT_EQ(RunFor(60s).size(), 1u);
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000", "Demo_autobak_x",
                                                                   "aDemo_autobak_20240101000000"}));
}

TEST_F(BackupFeatureTest, AMissingRootSwitchesTheAutomaticBackupOffWithAMessage)
{
    shell.globals.nAutoBakMinutes = 1;
    fs::remove_all(folders.autoRoot());
    OpenDemo();
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::FolderFailed}));
    EXPECT_FALSE(shell.globals.bAutoBakRun.load());
    ASSERT_EQ(shell.bridge.messageBoxes.size(), 1u);
    EXPECT_EQ(shell.bridge.messageBoxes[0].text,
              u"自动备份异常！请检查目录:" + U16(folders.autoRoot() / "Demo_autobak_20251213010000"));
    EXPECT_TRUE(RunFor(10min).empty()); // off until switched on again

    // A root that is a file: off again, reported as a marked row.
    WriteBytes(folders.autoRoot(), "a file");
    shell.globals.bAutoBakRun = true;
    EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::FolderFailed}));
    EXPECT_FALSE(shell.globals.bAutoBakRun.load());
    ASSERT_EQ(shell.bridge.outputLines.size(), 1u);
    EXPECT_TRUE(shell.bridge.outputLines[0].second);
    EXPECT_EQ(shell.bridge.messageBoxes.size(), 1u);
}

TEST(BackupProjectSwitchTest, AProjectSwitchIsRefusedWhileTheManualBackupCopies)
{
    // The progress step before the copy is where a switch is tried.
    class ProbingShell final : public shelltest::FakeShell {
    public:
        void SetProgressPos(int position) override
        {
            FakeShell::SetProgressPos(position);
            if (position == 30 && probe)
                probe();
        }
        std::function<void()> probe;
    };
    BackupFolders folders;
    ProbingShell shell;
    shell.globals.ManualBackupRoot = U16(folders.manualRoot());
    CommandRow row;
    row.id = CommandId::ID_KX_BAKMANAGER;
    shell.commands.Add(std::move(row));
    ScriptedBackupPrompts prompts;
    auto projectWindows = std::make_unique<NoProjectWindows>();
    projectstest::ScriptedPrompts& projectPrompts = projectWindows->prompts;
    ProjectsFeature projects{std::move(projectWindows)};
    auto backupWindows = std::make_unique<ScriptedBackupWindows>(prompts);
    ScriptedBackupWindows* windows = backupWindows.get();
    SteppedClocks clocks;
    BackupFeature backups{projects, std::move(backupWindows), clocks.Clocks()};
    projects.Register(shell);
    backups.Register(shell);
    ProjectState state;
    state.ProjectDir = U16(folders.project());
    state.ProjectName = u"Demo";
    state.IsOpen = true;
    projects.Current().Restore(state);

    bool switched = true;
    shell.probe = [&] { switched = shell.Project().LoadProject(U16(folders.project() / "Demo.lmvproj")); };
    prompts.noteAnswer = u"";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::Done);
    EXPECT_FALSE(switched);
    EXPECT_EQ(projectPrompts.messages.size(), 1u);
    EXPECT_FALSE(backups.BackupRunning());

    ASSERT_TRUE(shell.commands.Run(CommandId::ID_KX_BAKMANAGER));
    EXPECT_EQ(windows->managersShown, 1);
}

TEST(AutoBackupSchedulerTest, LongIntervalsDoNotWrap)
{
    std::chrono::steady_clock::time_point now{};
    AutoBackupScheduler scheduler([&] { return now; });
    now += std::chrono::hours(24 * 365 * 100);
    EXPECT_FALSE(scheduler.Poll(true, std::numeric_limits<int32_t>::max(), true));
    scheduler.Restart();
    EXPECT_FALSE(scheduler.Poll(true, 0, true)); // 0 counts as one minute
    now += 60s;
    EXPECT_TRUE(scheduler.Poll(true, 0, true));
    scheduler.Restart();
    EXPECT_FALSE(scheduler.Poll(true, 1, true));
}
