/*
 * Prepares the process before the main frame exists. It finds the program folder, chooses a data
 * folder, and loads the function catalogue, preferring a downloaded copy. It then creates the
 * backup folders and the settings file, and reads the editor settings, the start-up settings and
 * the saved login. Each step of EnvironmentHooks is optional and is skipped when empty. Results go
 * into g_App, and each later step reads the paths stored by the earlier ones. A missing or
 * unreadable catalogue stops initialisation.
 */
#include "shell/core/AppEnvironment.h"

#include "shell/core/AppState.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"

#include "platform/desktop/FileTypeRegistration.h"
#include "platform/profile/ProfileStore.h"
#include "shell/core/AppState.h"
#include "support/text/PathHelpers.h"

#include <scrivcore/GlobalRunTime.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Errors such as a denied permission count as absent, because the error code is swallowed and
// exists then returns false.
bool pathExists(std::u16string_view path)
{
    std::error_code error;
    return std::filesystem::exists(ToFileSystemPath(path), error);
}

// An existing entry of any kind counts; otherwise one folder level is made.
bool ensureFolder(std::u16string_view path)
{
    std::error_code error;
    return pathExists(path) || std::filesystem::create_directory(ToFileSystemPath(path), error);
}

// Without a showMessage hook, the text is dropped and the caller still returns its outcome.
void show(const EnvironmentHooks& hooks, std::u16string_view text)
{
    if (hooks.showMessage)
        hooks.showMessage(text);
}

bool makeBackupFolders(const EnvironmentHooks& hooks)
{
    // Order matters: a product row has an empty parent and goes below the row before it, so
    // ManualBackupRoot becomes BackupBaseDir joined with kProductName.
    const struct {
        std::u16string* path;
        std::u16string_view parent;
        std::u16string_view name;
        std::u16string_view failure;
    } folders[] = {
        {&g_App.BackupBaseDir, g_App.strDataDir, u"bak", kBackupFolderFailedText},
        {&g_App.ManualBackupRoot, {}, kProductName, kProductBackupFolderFailedText},
        {&g_App.AutoBackupBaseDir, g_App.strDataDir, u"autobak", kBackupFolderFailedText},
        {&g_App.AutoBackupRoot, {}, kProductName, kProductBackupFolderFailedText},
    };
    const std::u16string* previous = nullptr;
    for (const auto& folder : folders) {
        // The product folders go below the folder made just before them.
        const std::u16string_view parent = folder.parent.empty() && previous ? std::u16string_view(*previous)
                                                                              : folder.parent;
        *folder.path = JoinPath(parent, folder.name);
        // The first folder that cannot be made stops the loop, and the later paths keep whatever
        // they held before.
        if (!ensureFolder(*folder.path)) {
            show(hooks, folder.failure);
            return false;
        }
        previous = folder.path;
    }
    return true;
}

// A missing settings file starts as a UTF-16LE byte-order mark alone.
void ensureSettingsFile(const EnvironmentHooks& hooks)
{
    g_App.strSettingsFile = JoinPath(g_App.strDataDir, u"MainSettings.ini");
    if (pathExists(g_App.strSettingsFile))
        return;
    // A failure is reported but not returned, so initialisation goes on without the file.
    if (!platform::ProfileStore::ReplaceFileAtomically(ToFileSystemPath(g_App.strSettingsFile), "\xFF\xFE"))
        show(hooks, kSettingsFileFailedText);
}

} // namespace

bool IsInstalledCopy(std::u16string_view programFolder)
{
    return pathExists(JoinPath(programFolder, kInstalledMarkerName));
}

std::u16string ChooseDataFolder(std::u16string_view programFolder, std::u16string_view dataHome,
                                bool dataBesideProgram)
{
    if (dataBesideProgram)
        return std::u16string(programFolder);
    return JoinPath(dataHome, kProductName);
}

// Asks for both write and search permission, since files must be created inside the folder; a
// missing folder also gives false.
bool IsFolderWritable(std::u16string_view folder)
{
    return ::access(ToFileSystemPath(folder).c_str(), W_OK | X_OK) == 0;
}

bool KeepsDataBesideProgram(std::u16string_view programFolder)
{
    return !IsInstalledCopy(programFolder) && IsFolderWritable(programFolder);
}

// When both folders are the same, only the program's api.json is checked.
std::u16string CatalogFilePath(std::u16string_view programFolder, std::u16string_view dataFolder)
{
    if (dataFolder != programFolder) {
        const std::u16string downloaded = JoinPath(dataFolder, u"api.json");
        if (pathExists(downloaded))
            return downloaded;
    }
    return JoinPath(programFolder, u"api.json");
}

EnvironmentOutcome InitAppEnvironment(const EnvironmentHooks& hooks)
{
    GlobalRunTime::initialize();
    // A strAppDir that is already set is kept; only an empty one is filled.
    if (g_App.strAppDir.empty())
        InitAppDirFromExecutable();

    if (hooks.steps.loadTables)
        hooks.steps.loadTables(g_App.strAppDir);
    g_App.strDataDir = ChooseDataFolder(g_App.strAppDir,
                                        FromFileSystemPath(platform::FileTypeRegistration::DataFolder()),
                                        KeepsDataBesideProgram(g_App.strAppDir));
    // The program folder already exists; a separate data folder is created with its missing
    // parents, and a failure here only shows later, when ensureFolder cannot make the backup
    // folders.
    if (g_App.strDataDir != g_App.strAppDir) {
        std::error_code error;
        std::filesystem::create_directories(ToFileSystemPath(g_App.strDataDir), error);
    }
    const std::u16string catalogPath = CatalogFilePath(g_App.strAppDir, g_App.strDataDir);
    // Existence is checked first so the two fatal outcomes differ; with no loadCatalog hook, an
    // existing file is enough.
    if (!pathExists(catalogPath)) {
        show(hooks, kCatalogMissingText);
        return EnvironmentOutcome::CatalogMissing;
    }
    if (hooks.steps.loadCatalog && !hooks.steps.loadCatalog(catalogPath)) {
        show(hooks, kCatalogUnreadableText);
        return EnvironmentOutcome::CatalogUnreadable;
    }

    if (!makeBackupFolders(hooks))
        return EnvironmentOutcome::BackupFolderFailed;
    ensureSettingsFile(hooks);

    if (hooks.steps.clearSymbolTables)
        hooks.steps.clearSymbolTables();
    // These run after ensureSettingsFile has set strSettingsFile.
    LoadEditorSettings();
    LoadStartupSettings();
    SavedAccount::LoadLogin();
    return EnvironmentOutcome::Ready;
}

// BackupFolderFailed is not fatal here; it goes back to the caller.
bool IsFatal(EnvironmentOutcome outcome)
{
    return outcome == EnvironmentOutcome::CatalogMissing || outcome == EnvironmentOutcome::CatalogUnreadable;
}

int ExitCodeFor(EnvironmentOutcome outcome)
{
    switch (outcome) {
    case EnvironmentOutcome::CatalogMissing:
        return kExitCatalogMissing;
    case EnvironmentOutcome::CatalogUnreadable:
        return kExitCatalogUnreadable;
    default:
        return 0;
    }
}

// Exits with the outcome's code after its message was shown; any other outcome, including
// BackupFolderFailed, is returned.
EnvironmentOutcome InitAppEnvironmentOrExit(const EnvironmentHooks& hooks)
{
    const EnvironmentOutcome outcome = InitAppEnvironment(hooks);
    if (IsFatal(outcome))
        std::exit(ExitCodeFor(outcome));
    return outcome;
}
