// The backup manager's pages: the rows read from the folders, the sort, the
// restore (which replaces the destination only after a complete copy), the
// delete with its guard (look-alike folders, links), the note edit, and the
// automatic-backup settings with their checks.

#include "projects/BackupTestUtil.h"

#include "projects/backup/BackupManager.h"

#include "platform/profile/ProfileStore.h"

#include "support/PermissionChecks.h"
#include "support/text/FolderHandle.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <new>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace backuptest;
namespace fs = std::filesystem;

namespace {

class BackupPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BackupListPage::SortState(BackupKind::Manual) = {};
        BackupListPage::SortState(BackupKind::Automatic) = {};
    }
    // A manual backup of the demo project with a note.
    fs::path AddManual(const std::string& name, const std::string& noteBytes)
    {
        const fs::path folder = folders.manualRoot() / name;
        fs::create_directories(folder / "Demo");
        WriteBytes(folder / "Demo.lmvproj", "<?xml?>backup of " + name);
        WriteBytes(folder / "Demo" / "main.t", "backup " + name);
        WriteBytes(folders.manualRoot() / (name + ".txt"), noteBytes);
        return folder;
    }
    std::vector<std::string> Column(const BackupListPage& page, int column) const
    {
        std::vector<std::string> cells;
        for (const BackupRow& row : page.Rows())
            cells.push_back(Utf8(row.Cell(column)));
        return cells;
    }
    BackupListPage Page(BackupKind kind)
    {
        BackupListPage page(kind, folders.Locations(), prompts, [] { return std::u16string(u"Demo"); });
        page.Refresh();
        return page;
    }

    BackupFolders folders;
    ScriptedBackupPrompts prompts;
};

} // namespace

TEST_F(BackupPageTest, ManualRowsCarryTheirNoteUpToAStarAndSkipWhatIsNoBackup)
{
    AddManual("Demo_bak_20250102030405", "\xb1\xb8\xd7\xa2");             // GBK "备注"
    AddManual("my_bak_x_bak_20250202030405", "\xd6\xdc\xb1\xa8*\xb2\xdd\xb8\xe5"); // GBK "周报*草稿"
    AddManual("Demo_bak_20250302030405", "");
    fs::create_directory(folders.manualRoot() / "Demo_copy");
    WriteBytes(folders.manualRoot() / "Other_bak_20250402030405", "a file named like a backup");

    const BackupListPage page = Page(BackupKind::Manual);
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(page, 1), (std::vector<std::string>{"Demo", "Demo", "my_bak_x"}));
    EXPECT_EQ(Column(page, 2),
              (std::vector<std::string>{"2025-01-02 03:04:05", "2025-03-02 03:04:05", "2025-02-02 03:04:05"}));
    EXPECT_EQ(Column(page, 3), (std::vector<std::string>{"Lumivaret", "Lumivaret", "Lumivaret"}));
    EXPECT_EQ(Column(page, 4), (std::vector<std::string>{"备注", "", "周报"}));
    EXPECT_EQ(page.ColumnTitles().size(), 5u);
    EXPECT_EQ(page.ColumnWidth(0), 50);
    EXPECT_EQ(page.ColumnWidth(1), 120);
    EXPECT_EQ(Utf8(page.NoteTip(0, 4)), "备注");
    EXPECT_EQ(page.NoteTip(0, 3), u"");
    EXPECT_EQ(page.NoteTip(std::nullopt, 4), u"");
}

TEST_F(BackupPageTest, AutomaticRowsHaveNoNoteColumn)
{
    fs::create_directory(folders.autoRoot() / "Demo_autobak_20250102030405");
    fs::create_directory(folders.autoRoot() / "Demo_bak_20250102030405");
    const BackupListPage page = Page(BackupKind::Automatic);
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(Utf8(page.Rows()[0].time), "2025-01-02 03:04:05");
    EXPECT_EQ(page.ColumnTitles().size(), 4u);
    EXPECT_EQ(page.ColumnWidth(2), 150);
    EXPECT_EQ(page.NoteTip(0, 4), u"");
}

TEST_F(BackupPageTest, HeaderClicksSortAsTextIgnoringCaseAndFlipOnTheSameColumn)
{
    for (const char* name : {"beta_bak_20250101000000", "Alpha_bak_20250301000000", "gamma_bak_20250201000000"})
        AddManual(name, "");
    for (int i = 0; i < 7; ++i)
        AddManual("z_bak_2025050100000" + std::to_string(i), "");
    BackupListPage page = Page(BackupKind::Manual);

    page.OnColumnClick(0); // the first click on "序号" sorts descending, as text
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "10", "1"}));
    page.OnColumnClick(0);
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));

    page.OnColumnClick(1);
    EXPECT_EQ(Column(page, 1)[0], "Alpha");
    EXPECT_EQ(Column(page, 1)[1], "beta");
    EXPECT_EQ(Column(page, 1)[2], "gamma");
    page.OnColumnClick(2);
    EXPECT_EQ(Column(page, 2)[0], "2025-01-01 00:00:00");
    page.OnColumnClick(2);
    EXPECT_EQ(Column(page, 2)[0], "2025-05-01 00:00:06");

    // The sort state outlives the page; the other list keeps its own.
    BackupListPage again = Page(BackupKind::Manual);
    again.OnColumnClick(2);
    EXPECT_EQ(Column(again, 2)[0], "2025-01-01 00:00:00");
    EXPECT_EQ(BackupListPage::SortState(BackupKind::Automatic).column, 0);
}

TEST_F(BackupPageTest, RestoreCopiesTheBackupIntoANewProjectFolder)
{
    AddManual("Demo_bak_20250102030405", "");
    BackupListPage page = Page(BackupKind::Manual);
    const fs::path target = folders.path() / "restored";
    fs::create_directory(target);
    prompts.folderAnswer = U16(target);
    page.Select(0);
    page.OnRestore();
    EXPECT_EQ(prompts.folderTitles, (std::vector<std::u16string>{u"请选择文件夹"}));
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！"}));
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));
    EXPECT_EQ(ReadBytes(target / "Demo" / "Demo" / "main.t"), "backup Demo_bak_20250102030405");
    // The note file is not part of the backup.
    EXPECT_EQ(Names(target / "Demo"), (std::vector<std::string>{"Demo", "Demo.lmvproj"}));

    prompts.messages.clear();
    prompts.folderAnswer.reset(); // a cancelled chooser restores nothing
    page.OnRestore();
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(BackupPageTest, RestoreOverAProjectAsksAndReplacesItOnlyWhenTheCopyIsComplete)
{
    const fs::path backup = AddManual("Demo_bak_20250102030405", "");
    BackupListPage page = Page(BackupKind::Manual);
    page.Select(0);
    const fs::path target = folders.path() / "work";
    WriteBytes(folders.project() / "Demo" / "main.t", "current work");

    prompts.answers = {false}; // Cancel: nothing copied
    page.RestoreTo(U16(target));
    EXPECT_EQ(prompts.questions, (std::vector<std::u16string>{u"存在同名工程 Demo ,是否覆盖？"}));
    EXPECT_EQ(ReadBytes(folders.project() / "Demo" / "main.t"), "current work");
    EXPECT_TRUE(prompts.messages.empty());

    // A copy that fails halfway (a pipe cannot be copied) leaves the
    // project as it was and no staging folder behind.
    ASSERT_EQ(mkfifo((backup / "Demo" / "zz-pipe").c_str(), 0600), 0);
    prompts.answers = {true};
    page.RestoreTo(U16(target));
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 失败！" + U16(backup / "Demo" / "zz-pipe") +
                                           u"：不是普通文件（管道或设备），未读取");
    EXPECT_EQ(ReadBytes(folders.project() / "Demo" / "main.t"), "current work");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));

    fs::remove(backup / "Demo" / "zz-pipe");
    prompts.answers = {true};
    page.RestoreTo(U16(target));
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 成功！");
    EXPECT_EQ(ReadBytes(folders.project() / "Demo" / "main.t"), "backup Demo_bak_20250102030405");
    EXPECT_EQ(ReadBytes(folders.project() / "Demo.lmvproj"), "<?xml?>backup of Demo_bak_20250102030405");
    // What the backup does not hold stays.
    EXPECT_EQ(ReadBytes(folders.project() / "Demo" / "资源" / "logo.png"), "png");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));
}

// A downloaded project may hold links: a ".t" linked to a file elsewhere
// and a folder linked out. The restore replaces them with the backup's
// files and writes nothing where they point; the project folder keeps its
// permission bits and every restore reports the folder it restored.
TEST_F(BackupPageTest, RestoreNeverWritesThroughLinksAndKeepsTheFolderMode)
{
    AddManual("Demo_bak_20250102030405", "");
    fs::create_directories(folders.manualRoot() / "Demo_bak_20250102030405" / "out");
    WriteBytes(folders.manualRoot() / "Demo_bak_20250102030405" / "out" / "new.t", "from the backup");
    const fs::path elsewhere = folders.path() / "elsewhere";
    fs::create_directory(elsewhere);
    WriteBytes(elsewhere / "main.t", "someone else's file");
    fs::remove(folders.project() / "Demo" / "main.t");
    fs::create_symlink(elsewhere / "main.t", folders.project() / "Demo" / "main.t");
    fs::create_directory_symlink(elsewhere, folders.project() / "out");
    fs::permissions(folders.project(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                           | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::u16string> restored;
    BackupListPage page = Page(BackupKind::Manual);
    page.SetRestoredHandler([&](std::u16string_view folder) { restored.emplace_back(folder); });
    page.Select(0);
    prompts.answers = {true};
    page.RestoreTo(U16(folders.project().parent_path()));

    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！"}));
    EXPECT_EQ(restored, (std::vector<std::u16string>{U16(folders.project())}));
    EXPECT_EQ(ReadBytes(elsewhere / "main.t"), "someone else's file");
    EXPECT_EQ(Names(elsewhere), (std::vector<std::string>{"main.t"}));
    EXPECT_FALSE(fs::is_symlink(folders.project() / "Demo" / "main.t"));
    EXPECT_EQ(ReadBytes(folders.project() / "Demo" / "main.t"), "backup Demo_bak_20250102030405");
    EXPECT_FALSE(fs::is_symlink(folders.project() / "out"));
    EXPECT_EQ(ReadBytes(folders.project() / "out" / "new.t"), "from the backup");
    EXPECT_EQ(fs::status(folders.project()).permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
}

// A backup folder replaced by a link to a folder of secrets after it was
// listed, for a new
// project folder and over the open project: the restore says so and copies
// nothing; the project stays as it was.
TEST_F(BackupPageTest, ABackupFolderThatIsALinkIsRefusedAndNothingIsRestored)
{
    const fs::path secrets = folders.path() / "home" / ".ssh";
    fs::create_directories(secrets);
    WriteBytes(secrets / "id_rsa", "PRIVATE KEY");
    for (const bool overTheProject : {false, true}) {
        SCOPED_TRACE(overTheProject ? "over the project" : "into a new folder");
        fs::remove_all(folders.autoRoot());
        fs::create_directories(folders.autoRoot());
        const fs::path backup = folders.autoRoot() / "Demo_autobak_20250102030405";
        fs::create_directory(backup);
        const fs::path target = overTheProject ? folders.project().parent_path() : folders.path() / "restored";
        fs::create_directories(target);
        BackupListPage page = Page(BackupKind::Automatic);
        ASSERT_EQ(page.Rows().size(), 1u);
        page.Select(0);
        // Replaced while the folder chooser was open.
        fs::remove(backup);
        fs::create_directory_symlink(secrets, backup);
        prompts.messages.clear();
        prompts.answers = {true};
        EXPECT_FALSE(page.RestoreTo(U16(target)));
        EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 失败，备份文件夹是链接，不能还原:" +
                                                                 U16(backup)}));
        if (overTheProject) {
            EXPECT_EQ(Names(target), (std::vector<std::string>{"Demo"}));
            EXPECT_EQ(Names(target / "Demo"), (std::vector<std::string>{"Demo", "Demo.lmvproj"}));
            EXPECT_EQ(ReadBytes(target / "Demo" / "Demo" / "main.t"), "function main() end");
        } else {
            EXPECT_TRUE(Names(target).empty());
        }
        EXPECT_EQ(Names(secrets), (std::vector<std::string>{"id_rsa"}));
    }
}

TEST_F(BackupPageTest, RestoreOfABackupThatWentAwaySaysSoCopiesNothingAndListsTheBackupsAnew)
{
    const fs::path target = folders.path() / "restored";
    fs::create_directory(target);
    // Gone before the click (no folder is asked for) and gone while the
    // folder chooser was open.
    for (const bool whileChoosing : {false, true}) {
        SCOPED_TRACE(whileChoosing ? "while choosing" : "before the click");
        fs::remove_all(folders.autoRoot());
        fs::create_directories(folders.autoRoot());
        const fs::path backup = folders.autoRoot() / "Demo_autobak_20250102030405";
        fs::create_directory(backup);
        BackupListPage page = Page(BackupKind::Automatic);
        page.Select(0);
        prompts.messages.clear();
        prompts.folderTitles.clear();
        fs::rename(backup, folders.autoRoot() / "Demo_autobak_20250103030405"); // the next automatic backup
        prompts.folderAnswer = U16(target);
        // RestoreTo is what follows the chooser.
        const bool listedAnew = whileChoosing ? page.RestoreTo(U16(target)) : page.OnRestore();
        EXPECT_TRUE(prompts.folderTitles.empty());
        EXPECT_TRUE(listedAnew);
        EXPECT_EQ(prompts.messages,
                  (std::vector<std::u16string>{u"还原项目 Demo 失败，2025-01-02 03:04:05 的备份已不存在！"}));
        EXPECT_TRUE(Names(target).empty());
        ASSERT_EQ(page.Rows().size(), 1u);
        EXPECT_EQ(Utf8(page.Rows()[0].time), "2025-01-03 03:04:05");
        EXPECT_FALSE(page.HasSelection());
    }
}

TEST_F(BackupPageTest, DeleteRemovesTheFolderAndItsNoteAfterAskingAndRefreshes)
{
    AddManual("Demo_bak_20250102030405", "note");
    AddManual("Demo_bak_20250202030405", "");
    BackupListPage page = Page(BackupKind::Manual);
    page.Select(0);
    prompts.answers = {false};
    page.OnDelete();
    EXPECT_EQ(prompts.questions, (std::vector<std::u16string>{u"确定要删除备份项目 Demo 吗！"}));
    EXPECT_EQ(Names(folders.manualRoot()).size(), 4u);

    prompts.answers = {true};
    page.Select(0);
    page.OnDelete();
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"删除备份项目 Demo 成功！"}));
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20250202030405", "Demo_bak_20250202030405.txt"}));
    EXPECT_EQ(page.Rows().size(), 1u);
    EXPECT_FALSE(page.HasSelection());
    page.OnDelete(); // nothing selected: nothing asked
    EXPECT_EQ(prompts.questions.size(), 2u);
}

TEST_F(BackupPageTest, DeleteRefusesALookAlikeFolderAndLinksAndKeepsTheirNote)
{
    // The manual root lies in "bakery", which only looks like "bak".
    BackupLocations lookAlike = folders.Locations();
    lookAlike.manualRoot = U16(folders.data() / "bakery");
    fs::create_directories(folders.data() / "bakery" / "Demo_bak_20250102030405");
    WriteBytes(folders.data() / "bakery" / "Demo_bak_20250102030405.txt", "note");
    BackupListPage page(BackupKind::Manual, lookAlike, prompts, [] { return std::u16string(); });
    page.Refresh();
    page.Select(0);
    prompts.answers = {true};
    page.OnDelete();
    const std::u16string refused = u"删除备份项目 Demo 失败，路径非法:" + U16(folders.data() / "bakery" / "Demo_bak_20250102030405") + u"！";
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{refused}));
    EXPECT_TRUE(fs::is_directory(folders.data() / "bakery" / "Demo_bak_20250102030405"));
    // The note goes only with its backup.
    EXPECT_EQ(ReadBytes(folders.data() / "bakery" / "Demo_bak_20250102030405.txt"), "note");

    // A backup that has become a link to a folder elsewhere: the link's
    // target is never entered.
    AddManual("Demo_bak_20250302030405", "");
    BackupListPage manual = Page(BackupKind::Manual);
    manual.Select(0);
    const fs::path outside = folders.path() / "precious";
    fs::create_directory(outside);
    WriteBytes(outside / "keep.txt", "keep");
    fs::remove_all(folders.manualRoot() / "Demo_bak_20250302030405");
    fs::create_directory_symlink(outside, folders.manualRoot() / "Demo_bak_20250302030405");
    prompts.answers = {true};
    manual.OnDelete();
    EXPECT_NE(prompts.messages.back().find(u"路径非法"), std::u16string::npos);
    EXPECT_EQ(ReadBytes(outside / "keep.txt"), "keep");

    // The whole root reached through a link out of the backup folder.
    const fs::path elsewhere = folders.path() / "elsewhere";
    fs::create_directories(elsewhere / "Demo_bak_20250402030405");
    fs::remove_all(folders.manualRoot());
    fs::create_directory_symlink(elsewhere, folders.manualRoot());
    BackupListPage linked = Page(BackupKind::Manual);
    ASSERT_EQ(linked.Rows().size(), 1u);
    linked.Select(0);
    prompts.answers = {true};
    linked.OnDelete();
    EXPECT_NE(prompts.messages.back().find(u"路径非法"), std::u16string::npos);
    EXPECT_TRUE(fs::is_directory(elsewhere / "Demo_bak_20250402030405"));
}

TEST_F(BackupPageTest, DeletingAnAutomaticBackupNeedsItsOwnBaseFolder)
{
    fs::create_directory(folders.autoRoot() / "Demo_autobak_20250102030405");
    BackupListPage page = Page(BackupKind::Automatic);
    page.Select(0);
    prompts.answers = {true};
    page.OnDelete();
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"删除备份项目 Demo 成功！"}));
    EXPECT_TRUE(Names(folders.autoRoot()).empty());
    EXPECT_TRUE(fs::is_directory(folders.autoRoot()));
}

TEST(DeletableBackupTest, OnlyRealBackupFoldersInsideTheBaseComponentWise)
{
    BackupFolders folders;
    const fs::path inside = folders.manualRoot() / "Demo_bak_20250102030405";
    fs::create_directory(inside);
    fs::create_directories(folders.data() / "bakery" / "Demo_bak_20250102030405");
    fs::create_directory(folders.manualRoot() / "Demo_copy");
    const std::u16string base = U16(folders.manualBase());
    EXPECT_TRUE(IsDeletableBackup(U16(inside), base, BackupKind::Manual));
    EXPECT_TRUE(IsDeletableBackup(U16(folders.manualRoot() / ".." / "Lumivaret" / "Demo_bak_20250102030405"), base,
                                  BackupKind::Manual));
    EXPECT_FALSE(IsDeletableBackup(U16(inside), base, BackupKind::Automatic));
    EXPECT_FALSE(IsDeletableBackup(U16(folders.data() / "bakery" / "Demo_bak_20250102030405"), base, BackupKind::Manual));
    EXPECT_FALSE(IsDeletableBackup(U16(folders.manualRoot() / "Demo_copy"), base, BackupKind::Manual));
    EXPECT_FALSE(IsDeletableBackup(U16(folders.manualRoot()) + u"/", base, BackupKind::Manual));
    EXPECT_FALSE(IsDeletableBackup(U16(folders.manualRoot() / "Demo_bak_20990102030405"), base, BackupKind::Manual));
}

TEST_F(BackupPageTest, TheNoteDialogEditsTheNoteOfTheDoubleClickedRow)
{
    AddManual("Demo_bak_20250102030405", "old");
    BackupListPage page = Page(BackupKind::Manual);
    prompts.noteAnswer.reset(); // cancelled: nothing written
    page.OnEditNote(0);
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20250102030405.txt"), "old");
    prompts.noteAnswer = u"备注";
    page.OnEditNote(0);
    EXPECT_EQ(prompts.noteTitles.back(), u"设置备份项目 Demo 备注");
    EXPECT_EQ(prompts.initialNotes.back(), u"old");
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20250102030405.txt"), "\xb1\xb8\xd7\xa2");
    EXPECT_EQ(Utf8(page.Rows()[0].note), "备注");

    BackupListPage automatic = Page(BackupKind::Automatic);
    automatic.OnEditNote(0); // no note on the automatic page
    EXPECT_EQ(prompts.noteTitles.size(), 2u);
}

TEST(AutoBackupSettingsTest, TheSwitchAndMinutesAreAppliedAndStoredWithTheirChecks)
{
    supporttest::TemporaryFolder temp;
    const fs::path settings = temp / "MainSettings.ini";
    struct Case {
        const char16_t* text;
        int32_t minutes;
        bool message;
    };
    const Case cases[] = {
        {u"15", 15, false},       {u" 30 ", 30, false}, {u"0", 1, true},   {u"", 1, true},
        {u"abc", 1, true},        {u"-5", 1, true},     {u"000", 1, true}, {u"99999999999", 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        std::atomic<bool> run{true};
        std::atomic<int32_t> minutes{60};
        const std::optional<std::u16string> message
            = SaveAutoBackupSettings(false, c.text, {run, minutes, U16(settings)});
        EXPECT_EQ(message.has_value(), c.message);
        if (message) {
            EXPECT_EQ(*message, u"间隔时间必须大于0");
        }
        EXPECT_FALSE(run.load());
        EXPECT_EQ(minutes.load(), c.minutes);
        const std::string digits = std::to_string(c.minutes);
        EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Time").value_or(u""),
                  std::u16string(digits.begin(), digits.end()));
        EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Run").value_or(u""), u"false");
    }
    std::atomic<bool> run{false};
    std::atomic<int32_t> minutes{60};
    BackupFolders folders;
    ScriptedBackupPrompts prompts;
    BackupManager manager(folders.Locations(), prompts, {}, {run, minutes, U16(settings)});
    EXPECT_FALSE(manager.InitialRun());
    EXPECT_EQ(manager.InitialMinutes(), u"60");
    EXPECT_FALSE(manager.Close(true, u"5"));
    EXPECT_TRUE(run.load());
    EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Run").value_or(u""), u"true");
}

// The manager stores what the user changed, never what it showed: the
// switch never clicked, clicked on or clicked off, with the automatic
// backup on, switched off by a folder error before the manager opened, or
// switched off by one while it was open. A switch left alone keeps the
// backup as the thread left it (off for this run after an error, with
// its cause, and the same box at the next interval) and writes nothing;
// a click is the user's choice for good.
TEST(AutoBackupSettingsTest, TheManagerStoresWhatTheUserChangedNotWhatItShowed)
{
    enum class Error { None, BeforeOpening, WhileOpen };
    const struct {
        const char* what;
        Error error;
        std::optional<bool> click;
        bool run;
        const char16_t* storedRun;
        bool offNotice;
    } cases[] = {
        {"untouched, no error", Error::None, std::nullopt, true, u"true", false},
        {"clicked off, no error", Error::None, false, false, u"false", false},
        {"clicked off and on again, no error", Error::None, true, true, u"true", false},
        {"untouched, off by an error before it opened", Error::BeforeOpening, std::nullopt, false, u"true", true},
        {"clicked on, off by an error before it opened", Error::BeforeOpening, true, true, u"true", false},
        {"clicked on and off again, off by an error before it opened", Error::BeforeOpening, false, false, u"false",
         false},
        {"untouched, an error while it was open", Error::WhileOpen, std::nullopt, false, u"true", true},
        {"clicked off, an error while it was open", Error::WhileOpen, false, false, u"false", false},
        {"clicked off and on again, an error while it was open", Error::WhileOpen, true, true, u"true", false},
    };
    const std::u16string cause = u"自动备份异常！请检查目录/data/autobak/Lumivaret (没有权限)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        supporttest::TemporaryFolder temp;
        const fs::path settings = temp / "MainSettings.ini";
        ASSERT_TRUE(platform::ProfileStore::Write(settings, u"BakManager", u"Run", u"true"));
        ASSERT_TRUE(platform::ProfileStore::Write(settings, u"BakManager", u"Time", u"60"));
        const std::string storedBefore = ReadBytes(settings);
        std::atomic<bool> run{true};
        std::atomic<int32_t> minutes{60};
        AutoBackupStop stop;
        // What the backup thread does on a folder error.
        const auto folderError = [&] {
            run = false;
            stop.Set(cause);
        };
        if (c.error == Error::BeforeOpening)
            folderError();
        BackupFolders folders;
        ScriptedBackupPrompts prompts;
        BackupManager manager(folders.Locations(), prompts, {}, {run, minutes, U16(settings), &stop});
        EXPECT_EQ(manager.InitialRun(), c.error != Error::BeforeOpening);
        if (c.error == Error::WhileOpen)
            folderError();
        EXPECT_EQ(manager.Close(c.click, manager.InitialMinutes()), std::nullopt);
        EXPECT_EQ(run.load(), c.run);
        EXPECT_EQ(minutes.load(), 60);
        EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Run").value_or(u""), c.storedRun);
        EXPECT_EQ(platform::ProfileStore::Read(settings, u"BakManager", u"Time").value_or(u""), u"60");
        if (!c.click) {
            EXPECT_EQ(ReadBytes(settings), storedBefore) << "nothing changed, nothing written";
        }
        EXPECT_EQ(stop.Cause().empty(), !c.offNotice);
    }
}

// A setting of the automatic backup that cannot be stored (the settings
// file read-only, its folder not writable) applies for this run, and the
// manager says which file and why, whichever of the settings changed; the
// file stays as it was. Nothing changed, nothing is written and nothing
// said.
TEST(AutoBackupSettingsTest, ASettingThatCannotBeStoredIsSaid)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& settings)> lock;
    } files[] = {
        {"a read-only settings file", [](const fs::path& settings) { fs::permissions(settings, fs::perms::owner_read); }},
        {"a settings folder that cannot be written",
         [](const fs::path& settings) {
             fs::permissions(settings.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    const struct {
        const char* what;
        std::optional<bool> click;
        const char16_t* minutesText;
        bool run;
        int32_t minutes;
        const char16_t* extraMessage;
    } changes[] = {
        {"the switch clicked off", false, u"60", false, 60, nullptr},
        {"the minutes changed", std::nullopt, u"5", true, 5, nullptr},
        {"both changed", false, u"5", false, 5, nullptr},
        {"a bad interval", std::nullopt, u"0", true, 1, u"间隔时间必须大于0"},
        {"nothing changed", std::nullopt, u"60", true, 60, nullptr},
    };
    for (const auto& file : files) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(file.what) + ", " + change.what);
            supporttest::TemporaryFolder temp;
            const fs::path folder = temp / "data";
            fs::create_directory(folder);
            const fs::path settings = folder / "MainSettings.ini";
            ASSERT_TRUE(platform::ProfileStore::Write(settings, u"BakManager", u"Run", u"true"));
            ASSERT_TRUE(platform::ProfileStore::Write(settings, u"BakManager", u"Time", u"60"));
            const std::string storedBefore = ReadBytes(settings);
            std::atomic<bool> run{true};
            std::atomic<int32_t> minutes{60};
            BackupFolders folders;
            ScriptedBackupPrompts prompts;
            BackupManager manager(folders.Locations(), prompts, {}, {run, minutes, U16(settings)});
            std::optional<std::u16string> message;
            {
                const supporttest::PermissionChecksForRoot checks;
                ASSERT_TRUE(checks.active()) << "could not make the modes hold";
                file.lock(settings);
                message = manager.Close(change.click, change.minutesText);
                fs::permissions(folder, fs::perms::owner_all);
                fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
            }
            EXPECT_EQ(run.load(), change.run);
            EXPECT_EQ(minutes.load(), change.minutes);
            EXPECT_EQ(ReadBytes(settings), storedBefore);
            const bool changed = change.click || std::u16string_view(change.minutesText) != u"60";
            std::u16string expected;
            if (change.extraMessage)
                expected = std::u16string(change.extraMessage) + u"\n";
            if (changed)
                expected += u"设置保存失败！请检查文件" + U16(settings) + u" (没有权限)，此设置在下次启动后不再生效";
            EXPECT_EQ(message.value_or(u""), expected);
        }
    }
}

// A backup leaves the list before its deletion begins: a deletion that
// fails on a file, or that a kill stops midway, never leaves a row that
// restores what remains as the project, and the note goes only with its
// backup. What the deletion left aside goes at a later listing.
TEST_F(BackupPageTest, ABackupLeavesTheListBeforeItsDeletionBeginsWithItsNote)
{
    const struct {
        const char* what;
        // Makes the deletion of the backup fail or stop; false: cannot here.
        std::function<bool(const fs::path& backup, BackupListPage& page)> deleteBadly;
    } cases[] = {
        {"a file that cannot be deleted",
         [this](const fs::path& backup, BackupListPage& page) {
             // A folder of another user's that root may not change while
             // its permission checks hold.
             if (::geteuid() != 0)
                 return false;
             const fs::path locked = backup / "Demo" / "locked";
             fs::create_directory(locked);
             WriteBytes(locked / "kept.t", "kept");
             if (::chown(locked.c_str(), 65534, 65534) != 0 || ::chmod(locked.c_str(), 0555) != 0)
                 return false;
             prompts.answers = {true};
             const supporttest::PermissionChecksForRoot checks;
             if (!checks.active())
                 return false;
             page.OnDelete();
             return true;
         }},
        {"the program killed during the deletion",
         [this](const fs::path& backup, BackupListPage& page) {
             // Enough folders that the deletion takes a while.
             for (int i = 0; i < 1000; ++i) {
                 fs::create_directories(backup / "Demo" / ("f" + std::to_string(i)) / "sub");
                 WriteBytes(backup / "Demo" / ("f" + std::to_string(i)) / "sub" / "a.t", "a");
             }
             prompts.answers = {true};
             const pid_t child = ::fork();
             if (child == 0) {
                 page.OnDelete();
                 std::_Exit(0);
             }
             // Killed as soon as the deletion shows: the backup gone from
             // its name or a folder of it moved up for its deletion.
             const auto started = [&backup] {
                 std::error_code error;
                 if (!fs::exists(backup, error))
                     return true;
                 for (const auto& entry : fs::directory_iterator(backup, error)) {
                     if (entry.path().filename().string().starts_with(".deleting."))
                         return true;
                 }
                 return false;
             };
             const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             while (!started() && std::chrono::steady_clock::now() < deadline)
                 std::this_thread::yield();
             ::kill(child, SIGKILL);
             int status = 0;
             ::waitpid(child, &status, 0);
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path backup = AddManual("Demo_bak_20250102030405", "note");
        AddManual("Demo_bak_20250202030405", "other note");
        BackupListPage page = Page(BackupKind::Manual);
        page.Select(0);
        prompts.messages.clear();
        if (!c.deleteBadly(backup, page)) {
            // Only root can make a folder that its own deletion cannot change.
            if (::geteuid() == 0)
                ADD_FAILURE() << "the case could not be set up";
            fs::remove_all(folders.manualRoot());
            fs::create_directories(folders.manualRoot());
            continue;
        }
        // Listed anew, as after a restart: only the other backup, with its
        // note; nothing of the deleted one, nor its note, nor a folder put aside.
        const BackupListPage again = Page(BackupKind::Manual);
        EXPECT_EQ(Column(again, 2), (std::vector<std::string>{"2025-02-02 03:04:05"}));
        EXPECT_EQ(Column(again, 4), (std::vector<std::string>{"other note"}));
        std::vector<std::string> left = Names(folders.manualRoot());
        if (::geteuid() == 0 && std::string(c.what) == "a file that cannot be deleted") {
            EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"删除备份项目 Demo 失败！"}));
            // The files that could not go wait aside (this process still
            // runs), never under the backup's name.
            ASSERT_EQ(left.size(), 3u);
            EXPECT_TRUE(left[0].starts_with(".partial-"));
            left.erase(left.begin());
        }
        EXPECT_EQ(left, (std::vector<std::string>{"Demo_bak_20250202030405", "Demo_bak_20250202030405.txt"}));
        // Clean for the next case.
        const support::FolderHandle root = support::FolderHandle::Open(folders.manualRoot());
        EXPECT_TRUE(support::EmptyFolderAt(root));
    }
}

// What a deletion left aside in a process that has ended goes at the next
// listing.
TEST_F(BackupPageTest, WhatADeletionLeftAsideGoesAtTheNextListing)
{
    const pid_t ended = ::fork();
    if (ended == 0)
        std::_Exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path aside = folders.manualRoot() / (".partial-" + std::to_string(ended) + "-Demo_bak_20250102030405-1");
    fs::create_directories(aside / "Demo");
    WriteBytes(aside / "Demo.lmvproj", "<?xml?>");
    WriteBytes(aside / "backup-note.txt", "note");
    AddManual("Demo_bak_20250202030405", "");
    const BackupListPage page = Page(BackupKind::Manual);
    EXPECT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(Names(folders.manualRoot()),
              (std::vector<std::string>{"Demo_bak_20250202030405", "Demo_bak_20250202030405.txt"}));
}

// A backup that lacks its project file or its source folder (a deletion
// stopped midway by an older version moved its folders up under
// ".deleting." names) is never restored as the project.
TEST_F(BackupPageTest, ABackupWithoutItsProjectFileOrSourceFolderIsNotRestored)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& backup)> damage;
        std::string message; // after "还原项目 Demo 失败，"
        std::string missing;
    } cases[] = {
        {"no project file", [](const fs::path& backup) { fs::remove(backup / "Demo.lmvproj"); }, "备份中没有项目文件:",
         "Demo.lmvproj"},
        {"the project file is a folder",
         [](const fs::path& backup) {
             fs::remove(backup / "Demo.lmvproj");
             fs::create_directory(backup / "Demo.lmvproj");
         },
         "备份中没有项目文件:", "Demo.lmvproj"},
        {"no source folder", [](const fs::path& backup) { fs::remove_all(backup / "Demo"); }, "备份中没有源文件夹:",
         "Demo"},
        {"the source folder moved up by a deletion stopped midway",
         [](const fs::path& backup) { fs::rename(backup / "Demo", backup / ".deleting.Ab12Cd"); }, "备份中没有源文件夹:",
         "Demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path backup = AddManual("Demo_bak_20250102030405", "");
        c.damage(backup);
        const fs::path target = folders.path() / "restored";
        fs::create_directories(target);
        BackupListPage page = Page(BackupKind::Manual);
        page.Select(0);
        prompts.messages.clear();
        page.RestoreTo(U16(target));
        EXPECT_EQ(Utf8(prompts.messages.at(0)), "还原项目 Demo 失败，" + c.message + (backup / c.missing).string());
        EXPECT_TRUE(Names(target).empty());
        fs::remove_all(backup);
    }
}

// A command of the manager that throws on the way (memory short) ends with
// its failure message and the reason; the manager goes on.
TEST_F(BackupPageTest, ACommandThatThrowsEndsWithItsFailureMessage)
{
    AddManual("Demo_bak_20250102030405", "");
    BackupListPage page = Page(BackupKind::Manual);
    page.Select(0);
    prompts.chooserFails = [] { throw std::bad_alloc(); };
    EXPECT_NO_THROW(page.OnRestore());
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 失败！内存不足"}));

    prompts.chooserFails = {};
    prompts.folderAnswer = U16(folders.path() / "restored");
    fs::create_directory(folders.path() / "restored");
    page.OnRestore();
    EXPECT_EQ(prompts.messages.back(), u"还原项目 Demo 成功！");
}
