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

#include "support/text/FolderHandle.h"
#include "support/PermissionChecks.h"

#include "platform/profile/ProfileStore.h"

#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace backuptest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using projectstest::NoProjectWindows;

// The rows of an automatic backup.
class RecordingAutoReport final : public IAutoBackupReport {
public:
    void SwitchedOff(std::u16string_view cause) override { rows.emplace_back(cause); }
    void AddRow(std::u16string_view text, bool) override { rows.emplace_back(text); }
    std::vector<std::u16string> rows;
};

// A steady clock and a wall-clock stamp that the test moves.
struct SteppedClocks {
    std::chrono::steady_clock::time_point now{};
    std::u16string stamp = u"20251213010000";
    // What the stamp clock throws instead of answering (memory short).
    std::function<void()> stampFails;
    BackupClocks Clocks()
    {
        return {[this] {
                    if (stampFails)
                        stampFails();
                    return stamp;
                },
                [this] { return now; }};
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
        // The box of the files not written says that no backup was made.
        EXPECT_EQ(shell.saveAllNotDone.back(), u"未备份");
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
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！",
                                                             u"还原项目 Demo 失败！" + U16(folders.path() / "missing") +
                                                                 u"：不存在"}));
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
    EXPECT_EQ(shell.outputRows.back(), u"备份失败！请检查目录" + path + u" (同名的文件已存在)");
    EXPECT_EQ(shell.markedRows, (std::vector<std::size_t>{1}));
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20251213010000.txt"), "first");
    EXPECT_FALSE(shell.progressShown);
}

// The backup folders removed while the IDE runs are made again when a
// backup needs them: "项目备份" and the automatic backup both succeed, and
// the automatic backup stays on.
TEST_F(BackupFeatureTest, BackupFoldersRemovedWhileTheIdeRunsAreMadeAgain)
{
    struct Removal {
        const char* what;
        fs::path (BackupFolders::*removed)() const;
        const char16_t* stamp;
    };
    const Removal removals[] = {
        {"the root removed", &BackupFolders::manualRoot, u"20251213010000"},
        {"the base folder removed", &BackupFolders::manualBase, u"20251213020000"},
    };
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.what);
        fs::remove_all((folders.*removal.removed)());
        prompts.noteAnswer = u"note";
        clocks.stamp = removal.stamp;
        shell.outputRows.clear();
        EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::Done);
        EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u"项目 Demo 备份成功！"}));
        const std::string name = "Demo_bak_" + Utf8(clocks.stamp);
        EXPECT_EQ(ReadBytes(folders.manualRoot() / name / "Demo" / "main.t"), "function main() end");
        EXPECT_EQ(ReadBytes(folders.manualRoot() / (name + ".txt")), "note");
    }
    const Removal autoRemovals[] = {
        {"the root removed", &BackupFolders::autoRoot, u"20251213030000"},
        {"the base folder removed", &BackupFolders::autoBase, u"20251213040000"},
    };
    for (const auto& removal : autoRemovals) {
        SCOPED_TRACE(removal.what);
        fs::remove_all((folders.*removal.removed)());
        clocks.stamp = removal.stamp;
        EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::Done}));
        EXPECT_TRUE(shell.globals.bAutoBakRun.load());
        EXPECT_TRUE(shell.bridge.messageBoxes.empty());
        EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_" + Utf8(removal.stamp)}));
    }
}

TEST_F(BackupFeatureTest, AManualBackupWhoseCopyFailsSaysSo)
{
    OpenDemo();
    ASSERT_EQ(mkfifo((folders.project() / "Demo" / "pipe").c_str(), 0600), 0);
    prompts.noteAnswer = u"";
    EXPECT_EQ(backups.OnBackupProject(), ManualBackupResult::CopyFailed);
    EXPECT_EQ(shell.outputRows.size(), 1u);
    // The row names the pipe that stopped it, not the backup folder.
    EXPECT_EQ(shell.outputRows[0], u"备份失败！" + U16(folders.project() / "Demo" / "pipe") +
                                       u"：不是普通文件（管道或设备），未读取，本次备份已停止");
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
    EXPECT_EQ(shell.outputRows,
              (std::vector<std::u16string>{u"备份失败！请检查目录Demo_bak_20251213010000 (文件不存在)"}));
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

// A backup folder that cannot be made (the root gone and not to be made
// again, a file, or not writable) switches the automatic backup off for
// this run: a box names the folder that failed, why, and that it is off;
// it stays off, and the manager shows the
// switch off with the cause under it. Closed with the switch left off, the
// manager keeps the stored setting on (the next start tries again);
// switched on, the backup runs again.
TEST_F(BackupFeatureTest, AFolderErrorSwitchesTheAutomaticBackupOffForThisRunAndSaysWhy)
{
    const fs::path settings = folders.path() / "MainSettings.ini";
    shell.globals.strSettingsFile = U16(settings);
    const std::u16string root = U16(folders.autoRoot());
    const struct {
        const char* what;
        std::function<void()> breakRoot;
        std::u16string cause;
    } cases[] = {
        {"the data folder gone", [&] { fs::remove_all(folders.data()); },
         u"自动备份异常！请检查目录:" + U16(folders.data()) + u" (文件不存在)"},
        {"a root gone in a base that cannot be written",
         [&] {
             fs::remove_all(folders.autoRoot());
             fs::permissions(folders.autoBase(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         u"自动备份异常！请检查目录" + U16(folders.autoBase()) + u" (没有权限)"},
        {"a root that is a file", [&] { fs::remove_all(folders.autoRoot()); WriteBytes(folders.autoRoot(), "a file"); },
         u"自动备份异常！请检查目录" + root + u" (路径中有不是文件夹的项)"},
        {"a root that cannot be written", [&] { fs::permissions(folders.autoRoot(), fs::perms::owner_read | fs::perms::owner_exec); },
         u"自动备份异常！请检查目录" + root + u" (没有权限)"},
    };
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folders.autoRoot());
        fs::create_directories(folders.autoRoot());
        platform::ProfileStore::Write(settings, u"BakManager", u"Run", u"true");
        shell.globals.bAutoBakRun = true;
        shell.bridge.messageBoxes.clear();
        c.breakRoot();
        std::vector<AutoBackupResult> results;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            results = RunFor(60s);
            const std::vector<AutoBackupResult> later = RunFor(10min);
            EXPECT_TRUE(later.empty()) << "off until switched on again";
        }
        EXPECT_EQ(results, (std::vector<AutoBackupResult>{AutoBackupResult::FolderFailed}));
        EXPECT_FALSE(shell.globals.bAutoBakRun.load());
        ASSERT_EQ(shell.bridge.messageBoxes.size(), 1u);
        EXPECT_EQ(shell.bridge.messageBoxes[0].text,
                  c.cause + u"\n本次运行中自动备份已关闭，可在“备份管理”中勾选“开启自动备份”重新开启");

        // The manager shows it off, and why; left off, the stored switch
        // stays on and the backup stays off for this run.
        windows->onManager = [&](BackupManager& manager) {
            EXPECT_FALSE(manager.InitialRun());
            EXPECT_EQ(manager.OffNotice(), u"本次运行中自动备份已关闭：" + c.cause);
            EXPECT_FALSE(manager.Close(std::nullopt, u"1"));
        };
        backups.OnBackupManager();
        EXPECT_FALSE(shell.globals.bAutoBakRun.load());
        EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Run").value_or(u""), u"true");

        // Switched on again: stored, and the notice is gone.
        std::error_code missing;
        fs::permissions(folders.autoBase(), fs::perms::owner_all, missing);
        fs::permissions(folders.autoRoot(), fs::perms::owner_all, missing);
        fs::remove_all(folders.autoRoot());
        fs::create_directories(folders.autoRoot());
        windows->onManager = [&](BackupManager& manager) {
            EXPECT_FALSE(manager.InitialRun());
            EXPECT_FALSE(manager.Close(true, u"1"));
        };
        backups.OnBackupManager();
        EXPECT_TRUE(shell.globals.bAutoBakRun.load());
        windows->onManager = [&](BackupManager& manager) {
            EXPECT_TRUE(manager.InitialRun());
            EXPECT_EQ(manager.OffNotice(), u"");
            EXPECT_FALSE(manager.Close(true, u"1"));
        };
        backups.OnBackupManager();
        EXPECT_EQ(RunFor(60s), (std::vector<AutoBackupResult>{AutoBackupResult::Done}));
        EXPECT_EQ(shell.bridge.messageBoxes.size(), 1u);
    }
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

// What a backup throws on the way (memory short, anything else) ends that
// backup with a marked row; the program goes on, and the next automatic
// backup comes after the interval.
TEST_F(BackupFeatureTest, WhatABackupThrowsEndsItWithARowAndTheProgramGoesOn)
{
    const struct {
        const char* what;
        std::function<void()> fail;
        std::string reason;
    } failures[] = {
        {"memory short", [] { throw std::bad_alloc(); }, "内存不足"},
        {"a failed file operation",
         [] { throw fs::filesystem_error("copy", fs::path("/gone"), std::make_error_code(std::errc::io_error)); },
         "文件操作失败:/gone"},
        {"anything else", [] { throw 42; }, "未知错误"},
    };
    shell.globals.nAutoBakMinutes = 1;
    OpenDemo();
    prompts.noteAnswer = u"第一版";
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        shell.outputRows.clear();
        shell.markedRows.clear();
        shell.bridge.outputLines.clear();
        clocks.stampFails = f.fail;

        // The automatic backup, on the shell's backup thread.
        EXPECT_TRUE(RunFor(59s).empty());
        std::optional<AutoBackupResult> result;
        EXPECT_NO_THROW({
            clocks.now += 1s;
            result = backups.PollAutoBackup();
        });
        EXPECT_EQ(result, AutoBackupResult::Failed);
        EXPECT_EQ(shell.bridge.outputLines,
                  (std::vector<std::pair<std::u16string, bool>>{
                      {u"自动备份异常！" + U16(f.reason) + u"，本次备份已停止", true}}));
        EXPECT_TRUE(Names(folders.autoRoot()).empty()); // no staging folder left

        // The manual backup, on the UI thread.
        std::optional<ManualBackupResult> manual;
        EXPECT_NO_THROW(manual = backups.OnBackupProject());
        EXPECT_EQ(manual, ManualBackupResult::Failed);
        EXPECT_EQ(shell.outputRows, (std::vector<std::u16string>{u"备份失败！" + U16(f.reason) + u"，本次备份已停止"}));
        EXPECT_EQ(shell.markedRows, (std::vector<std::size_t>{0}));
        EXPECT_FALSE(shell.progressShown);
        EXPECT_TRUE(Names(folders.manualRoot()).empty());
        EXPECT_FALSE(backups.BackupRunning());

        // The next interval backs up as usual.
        clocks.stampFails = {};
        EXPECT_TRUE(RunFor(59s).empty());
        EXPECT_EQ(RunFor(1s), (std::vector<AutoBackupResult>{AutoBackupResult::Done}));
        fs::remove_all(folders.autoRoot());
        fs::create_directories(folders.autoRoot());
    }
}

// A copy that throws midway (here from the stop question) removes its
// staging folder and keeps the last backup.
TEST_F(BackupFeatureTest, AnAutomaticCopyThatThrowsMidwayLeavesTheLastBackup)
{
    RecordingAutoReport report;
    std::atomic<bool> run{true};
    const auto stamp = [this] { return clocks.stamp; };
    ASSERT_EQ(RunAutoBackup({U16(folders.project()), u"Demo"}, U16(folders.autoRoot()), stamp, run, report),
              AutoBackupResult::Done);
    clocks.stamp = u"20251213020000";
    int asked = 0;
    EXPECT_EQ(RunAutoBackup({U16(folders.project()), u"Demo"}, U16(folders.autoRoot()), stamp, run, report,
                            [&asked] {
                                if (++asked == 3)
                                    throw std::bad_alloc();
                                return false;
                            }),
              AutoBackupResult::Failed);
    EXPECT_EQ(report.rows, (std::vector<std::u16string>{u"自动备份异常！内存不足，本次备份已停止"}));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
    EXPECT_TRUE(run);
}

namespace {

// A chain of depth folders named name below root, each holding "file.t",
// made through descriptors (its path is longer than any the system takes).
// The last folder receives lastFile (bytes) as "deep.lmvproj".
bool MakeDeepChain(const fs::path& root, const std::string& name, int depth, const std::string& lastFile)
{
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        const int file = ::openat(folder, "file.t", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::close(file) == 0 && ::mkdirat(folder, name.c_str(), 0755) == 0;
        const int next = made ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(folder);
        folder = next;
    }
    if (folder < 0)
        return false;
    const int file = ::openat(folder, "deep.lmvproj", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, lastFile.data(), lastFile.size()) == static_cast<ssize_t>(lastFile.size());
    return ::close(file) == 0 && written && ::close(folder) == 0;
}

// The bytes of "deep.lmvproj" at the end of the chain below root; empty
// when a level is missing.
std::string ReadDeepChainEnd(const fs::path& root, const std::string& name, int depth)
{
    support::FolderHandle folder = support::FolderHandle::Open(root);
    for (int level = 0; level < depth && folder.Valid(); ++level)
        folder = folder.OpenChild(name);
    std::string bytes;
    support::ReadRegularFileAt(folder, "deep.lmvproj", bytes);
    return bytes;
}

} // namespace

// A downloaded project with a chain of 2,000 folders of 255-byte names (in
// "编译" or elsewhere), for a user whose descriptor limit is above that
// depth: the check of its project files before the automatic backup and
// the copy walk it whole with memory that hardly grows. Once the check
// alone took gigabytes and ended the IDE. Each run is a child process
// whose memory is capped.
TEST_F(BackupFeatureTest, ADeepFolderChainIsCheckedAndCopiedWithBoundedMemory)
{
    constexpr int kDepth = 2000;
    const std::string name(255, 'n');
    const struct {
        const char* what;
        fs::path chainRoot;
        std::string lastFile;
        AutoBackupResult result;
    } cases[] = {
        {"in 编译, a damaged project file at its end", folders.project() / "编译", "damaged", AutoBackupResult::Skipped},
        {"in the source folder, a good project file at its end", folders.project() / "Demo", "<?xml?>",
         AutoBackupResult::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.chainRoot);
        const auto run = [&] {
            const rlimit files{4 * kDepth + 256, 4 * kDepth + 256};
            if (::setrlimit(RLIMIT_NOFILE, &files) != 0) {
                std::fputs("the descriptor limit could not be raised", stderr);
                std::_Exit(3);
            }
            if (!MakeDeepChain(c.chainRoot, name, kDepth, c.lastFile))
                std::_Exit(4);
            const rlim_t memory = supporttest::VirtualMemoryBytes() + (rlim_t{256} << 20);
            const rlimit memoryLimit{memory, memory};
            ::setrlimit(RLIMIT_AS, &memoryLimit);
            RecordingAutoReport report;
            std::atomic<bool> backupRun{true};
            const AutoBackupResult result = RunAutoBackup({U16(folders.project()), u"Demo"}, U16(folders.autoRoot()),
                                                          [] { return std::u16string(u"20251213010000"); }, backupRun,
                                                          report);
            std::string failure;
            if (result != c.result)
                failure += "result " + std::to_string(static_cast<int>(result)) + "; ";
            if (!report.rows.empty())
                failure += "rows: " + Utf8(report.rows.front()) + "; ";
            if (c.result == AutoBackupResult::Done &&
                ReadDeepChainEnd(folders.autoRoot() / "Demo_autobak_20251213010000" / "Demo", name, kDepth) != c.lastFile)
                failure += "the copy is not whole; ";
            std::fputs(failure.c_str(), stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
        // The chains are deleted without a path (no recursive removal of
        // paths that long).
        for (const fs::path& root : {folders.autoRoot(), c.chainRoot})
            EXPECT_TRUE(support::EmptyFolderAt(support::FolderHandle::Open(root)));
    }
}
