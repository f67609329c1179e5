/*
 * Tests InitAppEnvironment, which loads the API catalogue, makes the backup folders, creates or
 * reads MainSettings.ini and loads the saved account, all in the temporary program and config
 * folders that ShellFixture provides. The hooks collect messages and count symbol-table clears
 * instead of showing them. In the exit-on-failure variant, a missing or unreadable catalogue ends
 * the process with its own exit code, which is checked in death tests. A backup folder that cannot
 * be made stops the run before the settings and the symbol tables. The helpers that choose the
 * data folder and the catalogue path are tested as plain functions.
 */
#include "ShellTestUtil.h"

#include "shell/core/AppState.h"
#include "shell/core/AppEnvironment.h"
#include "shell/core/SavedAccount.h"

#include "editors/catalog/ApiCatalog.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <vector>

using shelltest::ShellFixture;
using supporttest::ReadBytes;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// The smallest catalogue that loads: one function with its parameters, so the catalogue's name
// list is that one name followed by a space.
constexpr const char* kSmallCatalogue
    = R"json({"version": "1", "api": [{"a_name": "c", "data": [{"a_namespace": "g",
       "data": [{"a_funName": "打印", "b_pram": "(x)"}]}]}]})json";

// The program's catalogue step, as the code editors wire it in.
bool loadCatalog(std::u16string_view path)
{
    return g_ApiCatalog.Load(path);
}

class AppEnvironmentTest : public ShellFixture {
protected:
    // Collects each message and counts symbol-table clears; the catalogue step is the program's
    // own.
    EnvironmentOutcome run()
    {
        EnvironmentHooks hooks;
        hooks.showMessage = [this](std::u16string_view text) { m_messages.push_back(Utf8(text)); };
        hooks.steps.clearSymbolTables = [this] { ++m_symbolClears; };
        hooks.steps.loadCatalog = loadCatalog;
        return InitAppEnvironment(hooks);
    }
    std::vector<std::string> m_messages;
    int m_symbolClears = 0;
};

// What the program runs: messages go to standard error here.
void runOrExit()
{
    EnvironmentHooks hooks;
    hooks.showMessage = [](std::u16string_view text) { std::cerr << Utf8(text) << std::endl; };
    hooks.steps.loadCatalog = loadCatalog;
    InitAppEnvironmentOrExit(hooks);
}

// runOrExit in a death test's child process, which ends in std::exit with
// no destructor of the test run: the child's own temporary folders are
// removed as it exits.
void runOrExitRemoving(std::vector<std::filesystem::path> folders)
{
    // Static because atexit takes only a function with no captures; the folders are kept here for
    // it.
    static std::vector<std::filesystem::path> left;
    left = std::move(folders);
    std::atexit([] {
        for (const std::filesystem::path& folder : left) {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        }
    });
    runOrExit();
}

} // namespace

TEST_F(AppEnvironmentTest, AMissingCatalogueEndsTheProcessWithItsMessageAndANonZeroStatus)
{
    // The threadsafe style runs the test binary again for the child. The child's fixture makes its
    // own folders, and runOrExitRemoving deletes them as it exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOrExitRemoving({m_programFolder.path(), m_configFolder.path()}),
                ::testing::ExitedWithCode(kExitCatalogMissing),
                "无法定位api.json文件,可能文件被破坏,请重新安装,或者联系官方");
    EXPECT_FALSE(std::filesystem::exists(m_programFolder / "bak"));
}

TEST_F(AppEnvironmentTest, AnUnreadableCatalogueEndsTheProcessWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty file, text that is not JSON and an "api" that is not a list all end with the
    // unreadable-catalogue code.
    for (const char* content : {"", "not json", R"({"api": 5})"}) {
        WriteBytes(m_programFolder / "api.json", content);
        EXPECT_EXIT(runOrExitRemoving({m_programFolder.path(), m_configFolder.path()}),
                    ::testing::ExitedWithCode(kExitCatalogUnreadable), "初始化API管理对象失败!")
            << content;
    }
}

TEST_F(AppEnvironmentTest, AFirstStartMakesTheFoldersAndAnEmptySettingsFile)
{
    WriteBytes(m_programFolder / "api.json", kSmallCatalogue);
    ASSERT_EQ(run(), EnvironmentOutcome::Ready);
    EXPECT_TRUE(m_messages.empty());
    for (const char* folder : {"bak", "bak/Lumivaret", "autobak", "autobak/Lumivaret"})
        EXPECT_TRUE(std::filesystem::is_directory(m_programFolder / folder)) << folder;
    // A new settings file holds only the two bytes FF FE, the UTF-16LE byte-order mark.
    EXPECT_EQ(ReadBytes(m_programFolder / "MainSettings.ini"), "\xFF\xFE");
    EXPECT_EQ(Utf8(g_App.AutoBackupRoot), (m_programFolder / "autobak" / "Lumivaret").string());
    EXPECT_EQ(Utf8(g_App.ManualBackupRoot), (m_programFolder / "bak" / "Lumivaret").string());
    EXPECT_EQ(Utf8(g_App.strSettingsFile), (m_programFolder / "MainSettings.ini").string());
    EXPECT_EQ(m_symbolClears, 1);
    EXPECT_EQ(g_App.Settings.colours[kColourKeywords], 0xFF0000u); // settings were loaded
    EXPECT_EQ(Utf8(g_ApiCatalog.GetFunctionNames()), "打印 ");
}

TEST_F(AppEnvironmentTest, AnExistingSettingsFileIsReadAndNeverRewritten)
{
    WriteBytes(m_programFolder / "api.json", kSmallCatalogue);
    // The existing file is UTF-16LE. The run must leave its bytes as they were while reading
    // Show=False and Time=5 from it.
    const std::string settings = shelltest::Utf16LeFile(u"[StartPage]\r\nShow=False\r\n[BakManager]\r\nTime=5\r\n");
    WriteBytes(m_programFolder / "MainSettings.ini", settings);
    ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Settings", u"lmvName", u"li"));
    ASSERT_EQ(run(), EnvironmentOutcome::Ready);
    EXPECT_EQ(ReadBytes(m_programFolder / "MainSettings.ini"), settings);
    EXPECT_FALSE(g_App.Settings.startPageShow);
    EXPECT_EQ(g_App.nAutoBakMinutes, 5);
    EXPECT_EQ(Utf8(g_App.strAccountName), "li");
}

TEST_F(AppEnvironmentTest, ABackupFolderThatCannotBeMadeSkipsTheSettings)
{
    WriteBytes(m_programFolder / "api.json", kSmallCatalogue);
    // A plain file named bak blocks that folder. The run stops with one message, autobak is never
    // made, the settings file stays unset and the symbol tables are not cleared.
    WriteBytes(m_programFolder / "bak", "a file where the folder belongs");
    WriteBytes(m_programFolder / "MainSettings.ini", shelltest::Utf16LeFile(u"[StartPage]\r\nShow=False\r\n"));
    ASSERT_EQ(run(), EnvironmentOutcome::BackupFolderFailed);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "创建Lumivaret备份文件夹失败");
    EXPECT_FALSE(std::filesystem::exists(m_programFolder / "autobak"));
    EXPECT_TRUE(g_App.strSettingsFile.empty());
    EXPECT_TRUE(g_App.Settings.startPageShow); // defaults stay
    EXPECT_EQ(m_symbolClears, 0);
}

namespace {

TEST(DataFolderTest, AnInstalledCopyWritesItsDataUnderTheUsersDataFolder)
{
    // When the flag is true, the program folder is used as it is. When it is false, a subfolder
    // named after the program is put under the user's data folder.
    EXPECT_EQ(ChooseDataFolder(u"/opt/ide", u"/home/u/.local/share", true), u"/opt/ide");
    EXPECT_EQ(ChooseDataFolder(u"/usr/lib/lumivaret", u"/home/u/.local/share", false),
              u"/home/u/.local/share/Lumivaret");
}

TEST_F(AppEnvironmentTest, ADownloadedCatalogueInTheDataFolderIsPreferred)
{
    supporttest::TemporaryFolder data;
    const std::u16string program = supporttest::U16(m_programFolder.path());
    const std::u16string dataFolder = supporttest::U16(data.path());
    // An api.json in the data folder wins over the program's own. When both folders are the same,
    // the program path comes back. A folder that does not exist counts as not writable.
    EXPECT_EQ(CatalogFilePath(program, dataFolder), program + u"/api.json");
    WriteBytes(data.path() / "api.json", kSmallCatalogue);
    EXPECT_EQ(CatalogFilePath(program, dataFolder), dataFolder + u"/api.json");
    EXPECT_EQ(CatalogFilePath(program, program), program + u"/api.json");
    EXPECT_TRUE(IsFolderWritable(dataFolder));
    EXPECT_FALSE(IsFolderWritable(dataFolder + u"/missing"));
}

// Root may write into an installed program folder; the copy still keeps
// its data in the user's data folder, told by the install's marker file.
TEST_F(AppEnvironmentTest, AnInstalledCopyKeepsItsDataUnderTheUsersDataFolderEvenWhenItMayWriteBesideItself)
{
    supporttest::TemporaryFolder dataHome;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is restored before the ASSERT below, which would return early and leave it
    // changed.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    WriteBytes(m_programFolder.path() / "api.json", kSmallCatalogue);
    // The empty marker file alone makes KeepsDataBesideProgram false, even though the folder can
    // be written.
    WriteBytes(m_programFolder.path() / "lumivaret-installed", "");
    const std::u16string program = supporttest::U16(m_programFolder.path());
    EXPECT_TRUE(IsFolderWritable(program));
    EXPECT_FALSE(KeepsDataBesideProgram(program));
    const EnvironmentOutcome outcome = run();
    if (previous)
        ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(outcome, EnvironmentOutcome::Ready);
    const std::u16string data = supporttest::U16(dataHome.path() / "Lumivaret");
    EXPECT_EQ(g_App.strDataDir, data);
    EXPECT_EQ(g_App.strSettingsFile, data + u"/MainSettings.ini");
    EXPECT_TRUE(std::filesystem::exists(dataHome.path() / "Lumivaret" / "bak"));
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.path() / "MainSettings.ini"));
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.path() / "bak"));
}

TEST_F(AppEnvironmentTest, AWritableProgramFolderKeepsSettingsAndBackupsBesideTheProgram)
{
    WriteBytes(m_programFolder.path() / "api.json", kSmallCatalogue);
    ASSERT_EQ(run(), EnvironmentOutcome::Ready);
    const std::u16string program = supporttest::U16(m_programFolder.path());
    // Without the marker, a writable program folder is the data folder itself, and backups go
    // under its bak folder.
    EXPECT_EQ(g_App.strDataDir, program);
    EXPECT_EQ(g_App.strSettingsFile, program + u"/MainSettings.ini");
    EXPECT_EQ(g_App.BackupBaseDir, program + u"/bak");
}

} // namespace
