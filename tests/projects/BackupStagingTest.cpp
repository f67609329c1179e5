// Backups that survive a failure or a kill: each is built in a hidden
// staging folder and renamed into place only when whole, so the last
// complete backup stays and the manager never lists a partial one; what a
// killed backup left behind goes at the next backup.

#include "projects/BackupTestUtil.h"

#include "projects/backup/BackupListPage.h"
#include "projects/backup/ProjectBackup.h"

#include "support/text/DiskSpace.h"
#include "support/PermissionChecks.h"
#include "support/SparseFileFixture.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;
namespace fs = std::filesystem;

namespace {

class SilentManualReport final : public IManualBackupReport {
public:
    void AddRow(std::u16string_view text, bool mark) override { rows.emplace_back(text, mark); }
    void ShowProgress(int32_t) override {}
    void HideProgress() override {}
    std::vector<std::pair<std::u16string, bool>> rows;
};

class SilentAutoReport final : public IAutoBackupReport {
public:
    void SwitchedOff(std::u16string_view cause) override { switchedOff.emplace_back(cause); }
    void AddRow(std::u16string_view text, bool mark) override { rows.emplace_back(text, mark); }
    std::vector<std::pair<std::u16string, bool>> rows;
    std::vector<std::u16string> switchedOff;
};

class BackupStagingTest : public ::testing::Test {
protected:
    BackupProject Project() const { return {U16(folders.project()), u"Demo"}; }

    AutoBackupResult AutoBackup(std::u16string stamp)
    {
        return RunAutoBackup(Project(), U16(folders.autoRoot()), [stamp] { return stamp; }, run, autoReport);
    }
    ManualBackupResult ManualBackup(std::u16string_view stamp)
    {
        const std::u16string name = BackupFolderName(BackupKind::Manual, u"Demo", stamp);
        return MakeManualBackup(Project(), U16(folders.manualRoot()), name, u"note", manualReport);
    }

    // What the backup manager lists on the page of the kind.
    std::vector<std::u16string> Listed(BackupKind kind)
    {
        BackupListPage page(kind, folders.Locations(), prompts, [] { return std::u16string(u"Demo"); });
        page.Refresh();
        std::vector<std::u16string> times;
        for (const BackupRow& row : page.Rows())
            times.push_back(row.time);
        return times;
    }

    // Restores the first backup the page of the kind lists into `target`.
    void RestoreFirstListed(BackupKind kind, const fs::path& target)
    {
        BackupListPage page(kind, folders.Locations(), prompts, [] { return std::u16string(u"Demo"); });
        page.Refresh();
        page.Select(0);
        page.RestoreTo(U16(target));
    }

    // Files (not folders) below the folder, any depth.
    static std::size_t FileCount(const fs::path& folder)
    {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    static bool HasStagingFolder(const fs::path& root)
    {
        for (const std::string& name : Names(root))
            if (name.starts_with(".partial-"))
                return true;
        return false;
    }

    void ExpectBothBackupsRefusedBeforeTheyWrite();

    BackupFolders folders;
    std::atomic<bool> run{true};
    SilentManualReport manualReport;
    SilentAutoReport autoReport;
    ScriptedBackupPrompts prompts;
};

} // namespace

// A pipe in the project makes the copy fail after the files before it.
TEST_F(BackupStagingTest, ACopyThatFailsMidwayLeavesTheLastBackupAndNothingListed)
{
    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    const fs::path previous = folders.autoRoot() / "Demo_autobak_20251213010000";
    const std::size_t files = FileCount(previous);

    WriteBytes(folders.project() / "Demo" / "main.t", "changed");
    ASSERT_EQ(mkfifo((folders.project() / "Demo" / "zz-pipe").c_str(), 0600), 0);
    EXPECT_EQ(AutoBackup(u"20251213020000"), AutoBackupResult::CopyFailed);
    EXPECT_EQ(ManualBackup(u"20251213020000"), ManualBackupResult::CopyFailed);

    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
    EXPECT_EQ(FileCount(previous), files);
    EXPECT_EQ(ReadBytes(previous / "Demo" / "main.t"), "function main() end");
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20251213010000", "Demo_bak_20251213010000.txt"}));
    EXPECT_EQ(Listed(BackupKind::Automatic), (std::vector<std::u16string>{u"2025-12-13 01:00:00"}));
    EXPECT_EQ(Listed(BackupKind::Manual), (std::vector<std::u16string>{u"2025-12-13 01:00:00"}));
}

// Staging folders a killed backup left: never listed, removed by the next
// backup into the same root; one of a process that still runs stays.
TEST_F(BackupStagingTest, LeftoverStagingFoldersAreHiddenAndRemovedByTheNextBackup)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = ".partial-" + std::to_string(child) + "-Demo_autobak_20251213000000-1";
    const std::string running = ".partial-1-Demo_autobak_20251213000000-1"; // init runs
    for (const fs::path& root : {folders.autoRoot(), folders.manualRoot()}) {
        fs::create_directories(root / ended / "Demo");
        WriteBytes(root / ended / "Demo" / "main.t", "partial");
        fs::create_directory(root / running);
    }
    EXPECT_TRUE(Listed(BackupKind::Automatic).empty());
    EXPECT_TRUE(Listed(BackupKind::Manual).empty());

    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{running, "Demo_autobak_20251213010000"}));
    EXPECT_EQ(Names(folders.manualRoot()), (std::vector<std::string>{running, "Demo_bak_20251213010000",
                                                                     "Demo_bak_20251213010000.txt"}));
}

// The automatic backup replaces the previous one only once it is whole:
// the same second's backup is swapped in one step, a later one takes the
// new name and the old one goes afterwards; deleted files stay, as before.
TEST_F(BackupStagingTest, TheAutomaticBackupReplacesThePreviousOneOnlyWhenWhole)
{
    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    const fs::path first = folders.autoRoot() / "Demo_autobak_20251213010000";
    WriteBytes(folders.project() / "Demo" / "main.t", "second");
    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    EXPECT_EQ(ReadBytes(first / "Demo" / "main.t"), "second");

    // A copy of the old backup's file held elsewhere keeps its bytes: the
    // new backup shares files with the old one but never writes into them.
    fs::create_hard_link(first / "Demo" / "main.t", folders.path() / "held");
    fs::remove(folders.project() / "Demo" / "资源" / "logo.png");
    WriteBytes(folders.project() / "Demo" / "main.t", "third");
    ASSERT_EQ(AutoBackup(u"20251213010100"), AutoBackupResult::Done);
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010100"}));
    const fs::path latest = folders.autoRoot() / "Demo_autobak_20251213010100";
    EXPECT_EQ(ReadBytes(latest / "Demo" / "main.t"), "third");
    EXPECT_EQ(ReadBytes(latest / "Demo" / "资源" / "logo.png"), "png");
    EXPECT_EQ(ReadBytes(folders.path() / "held"), "second");
}

// A child process runs the backup and is killed at varying points; each
// time the manager lists only complete backups, the last complete
// automatic backup is still there, and the next backup clears the rest.
TEST_F(BackupStagingTest, AKilledBackupNeverLeavesAPartialOneListedNorLosesTheLastOne)
{
    for (int i = 0; i < 200; ++i)
        WriteBytes(folders.project() / "Demo" / ("file" + std::to_string(i) + ".t"), std::string(2048, 'x'));
    ASSERT_EQ(AutoBackup(u"20251213000000"), AutoBackupResult::Done);
    const std::size_t files = FileCount(folders.project());

    for (int round = 0; round < 24; ++round) {
        const std::string minute = std::to_string(10 + round);
        const std::u16string stamp = U16(fs::path("2025121310" + minute + "00"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool automatic = round % 2 == 0;
            const bool done = automatic ? AutoBackup(stamp) == AutoBackupResult::Done
                                        : ManualBackup(stamp) == ManualBackupResult::Done;
            _exit(done ? 0 : 1);
        }
        usleep(static_cast<useconds_t>(round * 1500));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "round " << round;

        const std::vector<std::u16string> automatic = ListBackupFolders(BackupKind::Automatic, U16(folders.autoRoot()));
        ASSERT_FALSE(automatic.empty()) << "round " << round;
        for (const std::u16string& name : automatic)
            EXPECT_EQ(FileCount(folders.autoRoot() / Utf8(name)), files) << Utf8(name);
        for (const std::u16string& name : ListBackupFolders(BackupKind::Manual, U16(folders.manualRoot()))) {
            EXPECT_EQ(FileCount(folders.manualRoot() / Utf8(name)), files) << Utf8(name);
            EXPECT_EQ(ReadBackupNote(U16(folders.manualRoot()), name), u"note") << Utf8(name);
        }
    }
    ASSERT_EQ(AutoBackup(u"20251213235959"), AutoBackupResult::Done);
    ASSERT_EQ(ManualBackup(u"20251213235959"), ManualBackupResult::Done);
    EXPECT_FALSE(HasStagingFolder(folders.autoRoot()));
    EXPECT_FALSE(HasStagingFolder(folders.manualRoot()));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213235959"}));
    // Only backups and their notes: no temporary note file.
    for (const std::string& name : Names(folders.manualRoot())) {
        const std::string folder = name.ends_with(".txt") ? name.substr(0, name.size() - 4) : name;
        EXPECT_TRUE(ParseBackupFolderName(BackupKind::Manual, U16(fs::path(folder)))) << name;
    }
}

// The note is put in place before the backup is: when it cannot be, there
// is no backup either, rather than one listed without its note.
TEST_F(BackupStagingTest, AManualBackupIsNeverListedWithoutItsNote)
{
    fs::create_directories(folders.manualRoot() / "Demo_bak_20251213010000.txt");
    EXPECT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::CopyFailed);
    EXPECT_TRUE(Listed(BackupKind::Manual).empty());
    EXPECT_EQ(Names(folders.manualRoot()), (std::vector<std::string>{"Demo_bak_20251213010000.txt"}));

    ASSERT_EQ(ManualBackup(u"20251213020000"), ManualBackupResult::Done);
    EXPECT_EQ(ReadBackupNote(U16(folders.manualRoot()), u"Demo_bak_20251213020000"), u"note");
    EXPECT_FALSE(fs::exists(folders.manualRoot() / "Demo_bak_20251213020000" / "backup-note"));
    EXPECT_EQ(FileCount(folders.manualRoot() / "Demo_bak_20251213020000"), FileCount(folders.project()));
}

// A project whose source or resource folder is a link (or "编译", "生成")
// is not backed up: the marked row names the folder.
TEST_F(BackupStagingTest, AProjectWithALinkedFolderIsNotBackedUp)
{
    const fs::path resources = folders.project() / "Demo" / "资源";
    fs::rename(resources, folders.path() / "elsewhere");
    fs::create_directory_symlink(folders.path() / "elsewhere", resources);
    const std::u16string row = u">错误:资源文件夹必须是项目中的文件夹,不能是链接或文件:" + U16(resources);

    EXPECT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Refused);
    EXPECT_EQ(manualReport.rows, (std::vector<std::pair<std::u16string, bool>>{{row, true}}));
    EXPECT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Skipped);
    EXPECT_TRUE(Names(folders.manualRoot()).empty());
    EXPECT_TRUE(Names(folders.autoRoot()).empty());
}

using supporttest::FreeSpaceOf;
using supporttest::MakeSparseFile;
using supporttest::SparseCopyFault;

// A project of a few KB on disk holding a sparse 3 GB "资源/big.bin": the
// manual backup, the automatic backup and the restore copy it as a sparse
// file, its data where it was and its holes still holes.
TEST_F(BackupStagingTest, EveryBackupCopyKeepsASparseFilesHoles)
{
    ASSERT_TRUE(MakeSparseFile(folders.project() / "Demo" / "资源" / "big.bin"));
    const fs::path target = folders.path() / "restored";
    fs::create_directory(target);
    const struct {
        const char* what;
        std::function<bool()> copy;
        fs::path copied;
    } routes[] = {
        {"the manual backup", [&] { return ManualBackup(u"20251213010000") == ManualBackupResult::Done; },
         folders.manualRoot() / "Demo_bak_20251213010000" / "Demo" / "资源" / "big.bin"},
        {"the automatic backup", [&] { return AutoBackup(u"20251213010000") == AutoBackupResult::Done; },
         folders.autoRoot() / "Demo_autobak_20251213010000" / "Demo" / "资源" / "big.bin"},
        {"the restore",
         [&] {
             RestoreFirstListed(BackupKind::Manual, target);
             return prompts.messages == std::vector<std::u16string>{u"还原项目 Demo 成功！"};
         },
         target / "Demo" / "Demo" / "资源" / "big.bin"},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        ASSERT_TRUE(route.copy());
        EXPECT_EQ(SparseCopyFault(route.copied), "");
    }
}

// A copy that would not fit on the disk stops before it writes, with a
// row (or box) that names the cause and the figures, and the last backup
// (the project, for a restore) stays as it was, with no staging folder.
TEST_F(BackupStagingTest, ABackupThatWouldNotFitSaysSoAndKeepsTheLastOne)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    WriteBytes(folders.project() / "Demo" / "资源" / "big.bin", std::string(3 << 20, 'b'));
    const fs::path target = folders.path() / "restored";
    fs::create_directories(target / "Demo" / "Demo");
    WriteBytes(target / "Demo" / "Demo" / "main.t", "work in progress");
    const FreeSpaceOf free(1 << 20);
    const std::u16string cause = u"磁盘空间不足：需要 4 MB，可用 1 MB";

    EXPECT_EQ(ManualBackup(u"20251213020000"), ManualBackupResult::CopyFailed);
    EXPECT_EQ(manualReport.rows.back(),
              std::make_pair(u"备份失败！" + cause + u"，本次备份已停止", true));
    EXPECT_EQ(AutoBackup(u"20251213020000"), AutoBackupResult::CopyFailed);
    EXPECT_EQ(autoReport.rows,
              (std::vector<std::pair<std::u16string, bool>>{{u"自动备份异常！" + cause + u"，本次备份已停止", true}}));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
    EXPECT_EQ(ReadBytes(folders.autoRoot() / "Demo_autobak_20251213010000" / "Demo" / "main.t"), "function main() end");
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20251213010000", "Demo_bak_20251213010000.txt"}));
    EXPECT_EQ(Listed(BackupKind::Automatic), (std::vector<std::u16string>{u"2025-12-13 01:00:00"}));

    // The restore of the automatic backup (now holding the 3 MB file).
    {
        const FreeSpaceOf more(64 << 20);
        ASSERT_EQ(AutoBackup(u"20251213030000"), AutoBackupResult::Done);
    }
    prompts.answers = {true};
    RestoreFirstListed(BackupKind::Automatic, target);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 失败！" + cause);
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));
    EXPECT_EQ(Names(target / "Demo" / "Demo"), (std::vector<std::string>{"main.t"}));
}

// A manual backup stopped by an entry that is no file names that entry
// and why, not the new backup's folder.
TEST_F(BackupStagingTest, ABackupStoppedByAPipeNamesThePipe)
{
    const fs::path pipe = folders.project() / "Demo" / "zz-pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::CopyFailed);
    EXPECT_EQ(manualReport.rows,
              (std::vector<std::pair<std::u16string, bool>>{
                  {u"备份失败！" + U16(pipe) + u"：不是普通文件（管道或设备），未读取，本次备份已停止", true}}));
    EXPECT_TRUE(Names(folders.manualRoot()).empty());
}

namespace {

// The names of the file of that status found below folder (any depth).
std::vector<std::string> NamesOfFile(const fs::path& folder, const fs::path& file)
{
    struct stat wanted {};
    if (::lstat(file.c_str(), &wanted) != 0)
        return {};
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && status.st_ino == wanted.st_ino &&
            status.st_dev == wanted.st_dev)
            names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A project holding a 1 MB file under 21 names takes 1 MB, and so does
// each backup of it and its restore: the names stay names of one file in
// each copy, none of them the project's own file, and the free-space check
// counts the file once (4 MB free are enough).
TEST_F(BackupStagingTest, EveryBackupCopyKeepsAFilesNamesAsNamesOfOneCopy)
{
    const fs::path resources = folders.project() / "Demo" / "资源";
    WriteBytes(resources / "big.bin", std::string(1 << 20, 'b'));
    std::vector<std::string> names{"big.bin"};
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "linked/big" + std::to_string(i) + ".bin";
        fs::create_directories(resources / "linked");
        fs::create_hard_link(resources / "big.bin", resources / name);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const fs::path target = folders.path() / "restored";
    fs::create_directory(target);
    const FreeSpaceOf free(4 << 20);
    const struct {
        const char* what;
        std::function<bool()> copy;
        fs::path copied; // the copy of "资源"
    } routes[] = {
        {"the manual backup", [&] { return ManualBackup(u"20251213010000") == ManualBackupResult::Done; },
         folders.manualRoot() / "Demo_bak_20251213010000" / "Demo" / "资源"},
        {"the automatic backup", [&] { return AutoBackup(u"20251213010000") == AutoBackupResult::Done; },
         folders.autoRoot() / "Demo_autobak_20251213010000" / "Demo" / "资源"},
        {"the next automatic backup (over the last one)",
         [&] { return AutoBackup(u"20251213020000") == AutoBackupResult::Done; },
         folders.autoRoot() / "Demo_autobak_20251213020000" / "Demo" / "资源"},
        {"the restore",
         [&] {
             RestoreFirstListed(BackupKind::Manual, target);
             return prompts.messages == std::vector<std::u16string>{u"还原项目 Demo 成功！"};
         },
         target / "Demo" / "Demo" / "资源"},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        ASSERT_TRUE(route.copy()) << (manualReport.rows.empty() ? std::string() : Utf8(manualReport.rows.back().first));
        EXPECT_EQ(NamesOfFile(route.copied, route.copied / "big.bin"), names);
        EXPECT_TRUE(NamesOfFile(resources, route.copied / "big.bin").empty()) << "linked to the project's file";
        EXPECT_EQ(ReadBytes(route.copied / "linked" / "big20.bin"), std::string(1 << 20, 'b'));
    }
}

// A file the program may not read (mode 000, the program run by its user)
// stops each backup and the restore there, with a row or a box naming the
// file and the cause; no backup is left half-made, the last one stays,
// and the automatic backup says so at every run.
TEST_F(BackupStagingTest, AnUnreadableFileIsNamedWithItsCauseByEveryBackup)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    ASSERT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::Done);
    const fs::path secret = folders.project() / "Demo" / "资源" / "secret.png";
    WriteBytes(secret, "secret");
    ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
    const fs::path backupSecret = folders.manualRoot() / "Demo_bak_20251213010000" / "Demo" / "资源" / "secret.png";
    WriteBytes(backupSecret, "secret");
    ASSERT_EQ(::chmod(backupSecret.c_str(), 0), 0);
    const fs::path target = folders.path() / "restored";
    fs::create_directory(target);
    const std::u16string cause = U16(secret) + u"：没有权限，未能复制";

    ManualBackupResult manual = ManualBackupResult::Done;
    std::vector<AutoBackupResult> automatic;
    {
        const supporttest::PermissionChecksForRoot checks;
        if (!checks.active())
            GTEST_SKIP() << "mode bits do not bind here";
        manual = ManualBackup(u"20251213020000");
        automatic = {AutoBackup(u"20251213020000"), AutoBackup(u"20251213030000")};
        RestoreFirstListed(BackupKind::Manual, target);
    }
    EXPECT_EQ(manual, ManualBackupResult::CopyFailed);
    EXPECT_EQ(manualReport.rows.back(), std::make_pair(u"备份失败！" + cause + u"，本次备份已停止", true));
    EXPECT_EQ(automatic, (std::vector<AutoBackupResult>{AutoBackupResult::CopyFailed, AutoBackupResult::CopyFailed}));
    const std::pair<std::u16string, bool> autoRow{u"自动备份异常！" + cause + u"，本次备份已停止", true};
    EXPECT_EQ(autoReport.rows, (std::vector<std::pair<std::u16string, bool>>{autoRow, autoRow}));
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 失败！" + U16(backupSecret) +
                                                             u"：没有权限，未能复制"}));
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20251213010000", "Demo_bak_20251213010000.txt"}));
    EXPECT_EQ(Names(folders.autoRoot()), (std::vector<std::string>{"Demo_autobak_20251213010000"}));
    EXPECT_TRUE(Names(target).empty());
}

// A folder the program may not enter (mode 000, the program run by the
// project's owner) is named with no permission as its cause by each backup
// and by the restore, as the compile names it: never as missing.
TEST_F(BackupStagingTest, AFolderThatCannotBeEnteredIsNamedWithNoPermission)
{
    const struct {
        const char* what;
        fs::path locked; // below the project folder (the restore: below the backup)
    } cases[] = {
        {"the source folder", "Demo"},
        {"the resource folder", fs::path("Demo") / "资源"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolders fresh;
        const BackupProject project{U16(fresh.project()), u"Demo"};
        const fs::path target = fresh.path() / "restored";
        fs::create_directory(target);
        SilentManualReport manual;
        SilentAutoReport automatic;
        std::atomic<bool> on{true};
        ASSERT_EQ(MakeManualBackup(project, U16(fresh.manualRoot()), u"Demo_bak_20251213010000", u"note", manual),
                  ManualBackupResult::Done);
        const fs::path backupLocked = fresh.manualRoot() / "Demo_bak_20251213010000" / c.locked;
        ManualBackupResult manualResult = ManualBackupResult::Done;
        AutoBackupResult autoResult = AutoBackupResult::Done;
        ScriptedBackupPrompts restorePrompts;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            fs::permissions(fresh.project() / c.locked, fs::perms::none);
            fs::permissions(backupLocked, fs::perms::none);
            manualResult = MakeManualBackup(project, U16(fresh.manualRoot()), u"Demo_bak_20251213020000", u"note", manual);
            autoResult = RunAutoBackup(project, U16(fresh.autoRoot()), [] { return std::u16string(u"20251213020000"); },
                                       on, automatic);
            BackupListPage page(BackupKind::Manual, fresh.Locations(), restorePrompts,
                                [] { return std::u16string(u"Demo"); });
            page.Refresh();
            page.Select(0);
            page.RestoreTo(U16(target));
            fs::permissions(fresh.project() / c.locked, fs::perms::owner_all);
            fs::permissions(backupLocked, fs::perms::owner_all);
        }
        const std::u16string cause = U16(fresh.project() / c.locked) + u"：没有权限，未能复制";
        EXPECT_EQ(manualResult, ManualBackupResult::CopyFailed);
        ASSERT_FALSE(manual.rows.empty());
        EXPECT_EQ(manual.rows.back(), std::make_pair(u"备份失败！" + cause + u"，本次备份已停止", true));
        EXPECT_EQ(autoResult, AutoBackupResult::CopyFailed);
        EXPECT_EQ(automatic.rows, (std::vector<std::pair<std::u16string, bool>>{
                                      {u"自动备份异常！" + cause + u"，本次备份已停止", true}}));
        EXPECT_TRUE(on.load()) << "a copy that stops is no folder error";
        EXPECT_EQ(restorePrompts.messages,
                  (std::vector<std::u16string>{u"还原项目 Demo 失败！" + U16(backupLocked) + u"：没有权限，未能复制"}));
        EXPECT_EQ(Names(fresh.manualRoot()),
                  (std::vector<std::string>{"Demo_bak_20251213010000", "Demo_bak_20251213010000.txt"}));
        EXPECT_TRUE(Names(fresh.autoRoot()).empty());
        EXPECT_TRUE(Names(target).empty());
    }
}

namespace {

bool IsShortageRow(const std::u16string& row, std::u16string_view start)
{
    return row.starts_with(std::u16string(start) + u"磁盘空间不足：需要 ") && row.ends_with(u"，本次备份已停止");
}

} // namespace

// The manual and the automatic backup are refused before they write, with
// the shortage in their rows; nothing is left in either backup folder.
void BackupStagingTest::ExpectBothBackupsRefusedBeforeTheyWrite()
{
    EXPECT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::CopyFailed);
    ASSERT_FALSE(manualReport.rows.empty());
    EXPECT_TRUE(IsShortageRow(manualReport.rows.back().first, u"备份失败！")) << Utf8(manualReport.rows.back().first);
    EXPECT_EQ(AutoBackup(u"20251213010000"), AutoBackupResult::CopyFailed);
    ASSERT_EQ(autoReport.rows.size(), 1u);
    EXPECT_TRUE(IsShortageRow(autoReport.rows.back().first, u"自动备份异常！")) << Utf8(autoReport.rows.back().first);
    EXPECT_TRUE(Names(folders.manualRoot()).empty());
    EXPECT_TRUE(Names(folders.autoRoot()).empty());
}

// 300 files of 100 bytes take 300 blocks, not 30 KB: on a backup disk of
// 1 MB the manual and the automatic backup are refused before they write,
// with the shortage in their rows, instead of failing midway; nothing is
// left in either backup folder.
TEST_F(BackupStagingTest, ManyTinyFilesAreCountedInBlocksOfTheBackupDisk)
{
    const supporttest::SmallDisk manualDisk(folders.manualRoot(), "size=1m");
    const supporttest::SmallDisk autoDisk(folders.autoRoot(), "size=1m");
    if (!manualDisk.Mounted() || !autoDisk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    for (int i = 0; i < 300; ++i)
        WriteBytes(folders.project() / "Demo" / "资源" / ("tiny" + std::to_string(i) + ".png"), std::string(100, 'p'));

    ExpectBothBackupsRefusedBeforeTheyWrite();
}

// A folder of 3,000 names takes about 90 blocks of 1 KB on an ext4 disk,
// not one: with 3,040 KB free, enough for the 3,000 blocks of its files
// and one block a folder, the manual and the automatic backup are refused
// before they write, with the shortage in their rows, instead of failing
// midway.
TEST_F(BackupStagingTest, AFolderOfManyNamesIsCountedAsTheBackupDiskLaysItOut)
{
    const supporttest::ExtDisk disk(folders.data(), 8 << 10, 1024, 4096);
    if (!disk.Mounted())
        GTEST_SKIP() << "no ext4 disk can be mounted here";
    fs::create_directories(folders.manualRoot());
    fs::create_directories(folders.autoRoot());
    const fs::path many = folders.project() / "Demo" / "资源" / "many";
    fs::create_directories(many);
    for (int i = 0; i < 3000; ++i)
        WriteBytes(many / ("tiny" + std::to_string(10000 + i) + ".png"), std::string(100, 'p'));
    ASSERT_TRUE(disk.LeaveFree(3040 << 10));

    ExpectBothBackupsRefusedBeforeTheyWrite();
}

// A manual backup that cannot make its folder or write its note names the
// folder that failed (the one its folder was to be made in) and the
// cause, and leaves no backup, no note and no staging folder: a backup
// root that cannot be written, a root removed that cannot be made again
// (its base not writable, the data folder gone, a file in its place), a
// disk whose file table is full, a disk with room for the copy but not for
// the note (refused before anything is written, as the note is counted),
// and that disk when its free room was misread (the note fails after the
// copy).
TEST_F(BackupStagingTest, AManualBackupThatCannotBeMadeNamesTheCause)
{
    const std::u16string root = U16(folders.manualRoot());
    const struct {
        const char* what;
        const char* disk;       // "": none of its own; "tmpfs…": a tmpfs; "ext": 1 KB blocks
        std::function<bool()> prepare;
        bool misread;           // the free room is misread as 1 GB
        std::u16string row;     // empty: a shortage row
    } cases[] = {
        {"a root that cannot be written", "",
         [&] { fs::permissions(folders.manualRoot(), fs::perms::owner_read | fs::perms::owner_exec); return true; },
         false, u"备份失败！请检查目录" + root + u" (没有权限)"},
        {"a root removed in a base that cannot be written", "",
         [&] {
             fs::remove_all(folders.manualRoot());
             fs::permissions(folders.manualBase(), fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         false, u"备份失败！请检查目录" + U16(folders.manualBase()) + u" (没有权限)"},
        {"the data folder removed", "", [&] { fs::remove_all(folders.data()); return true; }, false,
         u"备份失败！请检查目录" + U16(folders.data()) + u" (文件不存在)"},
        {"a file in the root's place", "",
         [&] {
             fs::remove_all(folders.manualRoot());
             WriteBytes(folders.manualRoot(), "a file");
             return true;
         },
         false, u"备份失败！请检查目录" + root + u" (路径中有不是文件夹的项)"},
        {"a full file table", "size=1m,nr_inodes=8",
         [&] {
             for (int i = 0; ::close(::open((folders.data() / ("f" + std::to_string(i))).c_str(),
                                            O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) == 0;
                  ++i) {
             }
             return true;
         },
         false, u""},
        {"room for the copy, not for the note", "ext", [] { return true; }, false, u""},
        {"room for the copy, not for the note, misread", "ext", [] { return true; }, true,
         u"备份失败！请检查目录" + root + u" (磁盘空间不足)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folders.data());
        fs::create_directories(folders.data());
        const std::string disk = c.disk;
        std::optional<supporttest::SmallDisk> tmpfs;
        std::optional<supporttest::ExtDisk> extDisk;
        if (disk.starts_with("size"))
            tmpfs.emplace(folders.data(), disk);
        else if (disk == "ext")
            extDisk.emplace(folders.data(), 4 << 10, 1024, 256);
        if ((tmpfs && !tmpfs->Mounted()) || (extDisk && !extDisk->Mounted()))
            GTEST_SKIP() << "no small disk can be mounted here";
        fs::create_directories(folders.manualRoot());
        // The copy takes 6 blocks (its folder, "Demo" and "资源", three
        // files), the note a seventh.
        if (extDisk) {
            ASSERT_TRUE(extDisk->LeaveFree(6 << 10));
        }
        ASSERT_TRUE(c.prepare());
        manualReport.rows.clear();
        ManualBackupResult result = ManualBackupResult::Done;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            std::optional<FreeSpaceOf> misread;
            if (c.misread)
                misread.emplace(support::DiskRoom{std::uint64_t{1} << 30, 1024, 0, false});
            result = ManualBackup(u"20251213010000");
        }
        std::error_code gone;
        fs::permissions(folders.manualBase(), fs::perms::owner_all, gone);
        fs::permissions(folders.manualRoot(), fs::perms::owner_all, gone);
        EXPECT_NE(result, ManualBackupResult::Done);
        ASSERT_EQ(manualReport.rows.size(), 1u);
        if (c.row.empty())
            EXPECT_TRUE(IsShortageRow(manualReport.rows[0].first, u"备份失败！")) << Utf8(manualReport.rows[0].first);
        else
            EXPECT_EQ(manualReport.rows[0].first, c.row);
        EXPECT_TRUE(!fs::is_directory(folders.manualRoot()) || Names(folders.manualRoot()).empty());
    }
}

namespace {

// The names in folder that are not in before.
std::vector<std::string> NewNames(const fs::path& folder, const std::vector<std::string>& before)
{
    std::vector<std::string> added;
    for (const std::string& name : Names(folder))
        if (std::find(before.begin(), before.end(), name) == before.end())
            added.push_back(name);
    return added;
}

// A child process, killed and waited for when the test ends however it ends.
class KilledAtEnd {
public:
    explicit KilledAtEnd(pid_t pid) : m_pid(pid) {}
    ~KilledAtEnd() { Kill(); }
    KilledAtEnd(const KilledAtEnd&) = delete;
    KilledAtEnd& operator=(const KilledAtEnd&) = delete;
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid;
};

// A restore of the backup listed at row on the page of the kind into
// target, in a child process that stops once its staging folder is made
// and recorded (when its copy asks for the disk's room); -1 when it ended
// before. The staging folder's name goes to staging.
pid_t StartStoppedRestore(const BackupFolders& folders, BackupKind kind, const fs::path& target, std::size_t row,
                          std::string& staging)
{
    const std::vector<std::string> before = Names(target);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::close(ready[0]);
        support::ReplaceFreeSpaceAnswer([&ready](int, support::DiskRoom&) {
            if (::write(ready[1], "r", 1) == 1)
                for (;;)
                    ::pause();
            _exit(2);
            return false;
        });
        ScriptedBackupPrompts prompts;
        prompts.answers = {true};
        BackupListPage page(kind, folders.Locations(), prompts, [] { return std::u16string(u"Demo"); });
        page.Refresh();
        page.Select(row);
        page.RestoreTo(U16(target));
        _exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool stopped = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const std::vector<std::string> added = NewNames(target, before);
    if (!stopped || added.size() != 1) {
        KilledAtEnd ended(child);
        return -1;
    }
    staging = added[0];
    return child;
}

// The box of a restore of Demo that failed at path for cause.
std::u16string FailedAt(const fs::path& path, std::u16string_view cause)
{
    return u"还原项目 Demo 失败！请检查目录" + U16(path) + u" (" + std::u16string(cause) + u")";
}

} // namespace

// A restore killed while it copies leaves its hidden half-made copy in the
// chosen folder; the next restore removes it, but not the one a restore
// that still runs is building (a restore of the same project into that
// folder meanwhile stops and says why), and nothing else of the user's
// that merely looks alike: a link of that name (and what it points to), a
// file, a folder of another user, other lengths, other projects.
TEST_F(BackupStagingTest, ALaterRestoreRemovesWhatAKilledRestoreLeftAndNothingElse)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    const fs::path target = folders.path() / "restored";
    fs::create_directories(target);
    const fs::path elsewhere = folders.path() / "elsewhere";
    fs::create_directories(elsewhere);
    WriteBytes(elsewhere / "keep.t", "keep");
    fs::create_directory_symlink(elsewhere, target / ".Demo.restore.Link01");
    WriteBytes(target / ".Demo.restore.File01", "a file");
    const std::vector<std::string> lookAlikes{".Demo.restore.abc12", ".Demo.restore.abc1234", ".Other.restore.abc123",
                                              "Demo.restore.abc123", ".Demo.replaced.abc123", ".Demo.restore.Other1"};
    for (const std::string& name : lookAlikes) {
        fs::create_directories(target / name);
        WriteBytes(target / name / "mine.t", "mine");
    }
    ASSERT_EQ(::chown((target / ".Demo.restore.Other1").c_str(), 65534, 65534), 0);

    const std::vector<std::string> before = Names(target);

    std::string building;
    KilledAtEnd restoring(StartStoppedRestore(folders, BackupKind::Manual, target, 0, building));
    ASSERT_FALSE(building.empty()) << "the child's restore ended before it copied";
    EXPECT_TRUE(building.starts_with(".Demo.restore.")) << building;

    // While it runs, its folder stays, and a second restore of the project
    // into that folder stops.
    RestoreFirstListed(BackupKind::Manual, target);
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{FailedAt(target / "Demo", u"另一个还原正在写入同一项目")}));
    EXPECT_EQ(NewNames(target, before), (std::vector<std::string>{building}));

    restoring.Kill();
    EXPECT_TRUE(fs::is_directory(target / building)) << "the killed restore left nothing to remove";
    RestoreFirstListed(BackupKind::Manual, target);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 成功！");
    std::vector<std::string> expected = lookAlikes;
    expected.insert(expected.end(), {".Demo.restore.File01", ".Demo.restore.Link01", "Demo"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(target), expected);
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(ReadBytes(target / name / "mine.t"), "mine") << name;
    EXPECT_EQ(ReadBytes(target / ".Demo.restore.File01"), "a file");
    EXPECT_EQ(ReadBytes(target / ".Demo.restore.Link01" / "keep.t"), "keep");
    EXPECT_EQ(ReadBytes(target / "Demo" / "Demo" / "main.t"), "function main() end");
    EXPECT_TRUE(Names(folders.manualBase() / ".restores").empty()) << "a record outlived its restore";
}

namespace {

// A manual backup of project made by hand in the manual root: its project
// file and its source folder with a file.
void PlantManualBackup(const BackupFolders& folders, const std::string& project)
{
    const fs::path backup = folders.manualRoot() / (project + "_bak_20251213010000");
    fs::create_directories(backup / project);
    WriteBytes(backup / (project + ".lmvproj"), "<?xml version=\"1.0\"?><Project/>");
    WriteBytes(backup / project / "main.t", "function main() end");
}

// Everything below folder: each entry's relative path with a file's bytes
// ("/" for a folder, "->" and the target for a link).
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            contents[name] = "->" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            contents[name] = "/";
        else
            contents[name] = ReadBytes(entry.path());
    }
    return contents;
}

} // namespace

// A restore removes only what a restore recorded. In a folder that every
// user may write (mode 0777, no sticky bit), the user's own notes in a
// folder named as a staging folder, another listed project's folder of
// that form, and the user's folder that another user renamed to the name
// of a killed restore's leftover (after moving the leftover away) all stay
// with what they hold; the killed restore's record goes.
TEST_F(BackupStagingTest, ARestoreRemovesNoFolderItDidNotRecord)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    PlantManualBackup(folders, "Other");
    const fs::path target = folders.path() / "shared";
    fs::create_directories(target);
    fs::permissions(target, fs::perms::all);
    std::string leftover;
    {
        const KilledAtEnd restoring(StartStoppedRestore(folders, BackupKind::Manual, target, 0, leftover));
        ASSERT_FALSE(leftover.empty()) << "the child's restore ended before it copied";
    }
    fs::rename(target / leftover, target / "moved-away");
    const std::vector<std::string> planted{".Demo.restore.Notes1", ".Other.restore.abc123", leftover};
    for (const std::string& name : planted) {
        fs::create_directories(target / name / "sub");
        WriteBytes(target / name / "sub" / "mine.t", "mine: " + name);
    }
    const std::map<std::string, std::string> before = Contents(target);

    RestoreFirstListed(BackupKind::Manual, target);

    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！"}));
    std::map<std::string, std::string> after = Contents(target);
    for (auto restored = after.begin(); restored != after.end();)
        restored = restored->first.starts_with("Demo") ? after.erase(restored) : std::next(restored);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Names(folders.manualBase() / ".restores").empty());
}

// The leftover of a restore killed in one folder goes at a restore into
// another, although its project's backup has been deleted since (nothing
// lists that project any more).
TEST_F(BackupStagingTest, ARecordedLeftoverGoesWhenItsBackupIsNoLongerListed)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    PlantManualBackup(folders, "Gone");
    const fs::path first = folders.path() / "first";
    const fs::path second = folders.path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    std::string leftover;
    {
        const KilledAtEnd restoring(StartStoppedRestore(folders, BackupKind::Manual, first, 1, leftover));
        ASSERT_FALSE(leftover.empty()) << "the child's restore ended before it copied";
    }
    EXPECT_TRUE(leftover.starts_with(".Gone.restore.")) << leftover;
    WriteBytes(first / leftover / "Gone" / "big.bin", std::string(1 << 20, 'b')); // what it had copied
    fs::remove_all(folders.manualRoot() / "Gone_bak_20251213010000");

    RestoreFirstListed(BackupKind::Manual, second);

    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！"}));
    EXPECT_TRUE(Names(first).empty());
    EXPECT_EQ(Names(second), (std::vector<std::string>{"Demo"}));
    EXPECT_TRUE(Names(folders.manualBase() / ".restores").empty());
}

// A leftover holding a folder the program may neither enter nor change (of
// another user, mode 000) is named under the restore's outcome, not passed
// over; once it can be removed, the next restore removes it and says
// nothing more.
TEST_F(BackupStagingTest, ALeftoverThatCannotBeRemovedWholeIsSaid)
{
    ASSERT_EQ(ManualBackup(u"20251213010000"), ManualBackupResult::Done);
    const fs::path target = folders.path() / "restored";
    fs::create_directories(target);
    std::string leftover;
    {
        const KilledAtEnd restoring(StartStoppedRestore(folders, BackupKind::Manual, target, 0, leftover));
        ASSERT_FALSE(leftover.empty()) << "the child's restore ended before it copied";
    }
    const fs::path locked = target / leftover / "Demo" / "locked";
    fs::create_directories(locked);
    WriteBytes(locked / "inner.t", "inner");
    ASSERT_EQ(::chown(locked.c_str(), 65534, 65534), 0);
    fs::permissions(locked, fs::perms::none);
    {
        const supporttest::PermissionChecksForRoot checks;
        ASSERT_TRUE(checks.active()) << "could not make the modes hold";
        RestoreFirstListed(BackupKind::Manual, target);
    }
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！\n上次中断的还原留下的文件夹未能全部删除:" +
                                                             U16(target / leftover)}));
    EXPECT_EQ(ReadBytes(locked / "inner.t"), "inner");

    fs::permissions(locked, fs::perms::owner_all);
    prompts.answers = {true};
    RestoreFirstListed(BackupKind::Manual, target);
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 成功！");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));
    EXPECT_TRUE(Names(folders.manualBase() / ".restores").empty());
}

// Every way a restore fails at a folder names the folder and the cause, on
// either page, and leaves the chosen folder as it was: a file of the
// project's name there; another restore of the project into that folder
// still running; the project folder that cannot be moved aside (another
// user's, in another user's folder with the sticky bit); the records of the restores
// that cannot be written.
TEST(RestoreFailureCausesTest, ARestoreThatFailsAtAFolderNamesItAndWhy)
{
    struct Case {
        const char* what;
        // Makes what the restore into target meets; a child restore it
        // starts goes to running.
        std::function<void(const BackupFolders&, BackupKind, const fs::path& target, std::optional<KilledAtEnd>& running)>
            prepare;
        std::function<fs::path(const BackupFolders&, const fs::path& target)> failedAt;
        std::u16string cause;
        bool overwrite;  // the project folder is there: the restore asks first
        bool modesBind;  // run with the mode bits binding for root
    };
    const auto destination = [](const BackupFolders&, const fs::path& target) { return target / "Demo"; };
    const Case cases[] = {
        {"a file of the project's name",
         [](const BackupFolders&, BackupKind, const fs::path& target, std::optional<KilledAtEnd>&) {
             WriteBytes(target / "Demo", "a file");
         },
         destination, u"同名的文件已存在", false, false},
        {"another restore of it into that folder running",
         [](const BackupFolders& folders, BackupKind kind, const fs::path& target, std::optional<KilledAtEnd>& running) {
             std::string staging;
             running.emplace(StartStoppedRestore(folders, kind, target, 0, staging));
             ASSERT_FALSE(staging.empty()) << "the child's restore ended before it copied";
         },
         destination, u"另一个还原正在写入同一项目", false, false},
        {"the project folder cannot be moved aside",
         [](const BackupFolders&, BackupKind, const fs::path& target, std::optional<KilledAtEnd>&) {
             fs::permissions(target, fs::perms::all | fs::perms::sticky_bit);
             fs::create_directories(target / "Demo" / "Demo");
             WriteBytes(target / "Demo" / "Demo" / "main.t", "theirs");
             for (const fs::path& path :
                  {target, target / "Demo", target / "Demo" / "Demo", target / "Demo" / "Demo" / "main.t"})
                 ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         },
         destination, u"没有权限", true, true},
        {"the records cannot be written",
         [](const BackupFolders& folders, BackupKind, const fs::path&, std::optional<KilledAtEnd>&) {
             fs::create_directories(folders.manualBase() / ".restores");
             fs::permissions(folders.manualBase() / ".restores", fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const BackupFolders& folders, const fs::path&) { return folders.manualBase() / ".restores"; }, u"没有权限",
         false, true},
    };
    for (const BackupKind kind : {BackupKind::Manual, BackupKind::Automatic}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (kind == BackupKind::Manual ? " (manual)" : " (automatic)"));
            BackupFolders folders;
            const BackupProject project{U16(folders.project()), u"Demo"};
            if (kind == BackupKind::Manual) {
                SilentManualReport report;
                ASSERT_EQ(MakeManualBackup(project, U16(folders.manualRoot()), u"Demo_bak_20251213010000", u"", report),
                          ManualBackupResult::Done);
            } else {
                SilentAutoReport report;
                std::atomic<bool> on{true};
                ASSERT_EQ(RunAutoBackup(project, U16(folders.autoRoot()), [] { return std::u16string(u"20251213010000"); },
                                        on, report),
                          AutoBackupResult::Done);
            }
            const fs::path target = folders.path() / "restored";
            fs::create_directories(target);
            std::optional<KilledAtEnd> running;
            c.prepare(folders, kind, target, running);
            const std::map<std::string, std::string> before = Contents(target);
            ScriptedBackupPrompts prompts;
            if (c.overwrite)
                prompts.answers = {true};
            {
                std::optional<supporttest::PermissionChecksForRoot> checks;
                if (c.modesBind) {
                    checks.emplace();
                    ASSERT_TRUE(checks->active()) << "could not make the modes hold";
                }
                BackupListPage page(kind, folders.Locations(), prompts, [] { return std::u16string(u"Demo"); });
                page.Refresh();
                page.Select(0);
                page.RestoreTo(U16(target));
            }
            EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{FailedAt(c.failedAt(folders, target), c.cause)}));
            EXPECT_EQ(Contents(target), before);
        }
    }
}
