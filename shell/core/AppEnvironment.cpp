#include "shell/core/AppEnvironment.h"

#include "shell/core/AppState.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"

#include "platform/profile/ProfileStore.h"
#include "shell/core/AppState.h"
#include "support/text/PathHelpers.h"

#include <scrivcore/GlobalRunTime.h>

#include <cstdlib>
#include <filesystem>

namespace {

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

void show(const EnvironmentHooks& hooks, std::u16string_view text)
{
    if (hooks.showMessage)
        hooks.showMessage(text);
}

bool makeBackupFolders(const EnvironmentHooks& hooks)
{
    const struct {
        std::u16string* path;
        std::u16string_view parent;
        std::u16string_view name;
        std::u16string_view failure;
    } folders[] = {
        {&g_App.BackupBaseDir, g_App.strAppDir, u"bak", kBackupFolderFailedText},
        {&g_App.ManualBackupRoot, {}, kProductName, kProductBackupFolderFailedText},
        {&g_App.AutoBackupBaseDir, g_App.strAppDir, u"autobak", kBackupFolderFailedText},
        {&g_App.AutoBackupRoot, {}, kProductName, kProductBackupFolderFailedText},
    };
    const std::u16string* previous = nullptr;
    for (const auto& folder : folders) {
        // The product folders go below the folder made just before them.
        const std::u16string_view parent = folder.parent.empty() && previous ? std::u16string_view(*previous)
                                                                              : folder.parent;
        *folder.path = JoinPath(parent, folder.name);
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
    g_App.strSettingsFile = JoinPath(g_App.strAppDir, u"MainSettings.ini");
    if (pathExists(g_App.strSettingsFile))
        return;
    if (!platform::ProfileStore::ReplaceFileAtomically(ToFileSystemPath(g_App.strSettingsFile), "\xFF\xFE"))
        show(hooks, kSettingsFileFailedText);
}

} // namespace

EnvironmentOutcome InitAppEnvironment(const EnvironmentHooks& hooks)
{
    GlobalRunTime::initialize();
    if (g_App.strAppDir.empty())
        InitAppDirFromExecutable();

    if (hooks.steps.loadTables)
        hooks.steps.loadTables(g_App.strAppDir);
    const std::u16string catalogPath = JoinPath(g_App.strAppDir, u"api.json");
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
    LoadEditorSettings();
    LoadStartupSettings();
    SavedAccount::LoadLogin();
    return EnvironmentOutcome::Ready;
}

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

EnvironmentOutcome InitAppEnvironmentOrExit(const EnvironmentHooks& hooks)
{
    const EnvironmentOutcome outcome = InitAppEnvironment(hooks);
    if (IsFatal(outcome))
        std::exit(ExitCodeFor(outcome));
    return outcome;
}
