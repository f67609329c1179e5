#pragma once

// What the IDE prepares before its main window exists: the engine, the
// program folder, the function catalogue "api.json" (without which the IDE
// does not run), the backup folders, the settings file "MainSettings.ini",
// and the settings and saved account read from it.

#include "shell/api/IShell.h"

#include <functional>
#include <string_view>

enum class EnvironmentOutcome {
    Ready,
    CatalogMissing,     // "api.json" is not in the program folder
    CatalogUnreadable,  // "api.json" cannot be read or is not a sound catalogue
    BackupFolderFailed, // a backup folder could not be made; settings keep their defaults
};

// Process exit codes of the two fatal outcomes.
inline constexpr int kExitCatalogMissing = 2;
inline constexpr int kExitCatalogUnreadable = 3;

struct EnvironmentHooks {
    // Shows a message box with an OK button.
    std::function<void(std::u16string_view text)> showMessage;
    // The features' steps: loading the catalogue, emptying the symbol
    // tables. Without a catalogue loader the catalogue only has to exist.
    StartupSteps steps;
};

inline constexpr std::u16string_view kCatalogMissingText
    = u"无法定位api.json文件,可能文件被破坏,请重新安装,或者联系官方";
inline constexpr std::u16string_view kCatalogUnreadableText = u"初始化API管理对象失败!";
inline constexpr std::u16string_view kBackupFolderFailedText = u"创建备份文件夹失败";
inline constexpr std::u16string_view kProductBackupFolderFailedText = u"创建Lumivaret备份文件夹失败";
inline constexpr std::u16string_view kSettingsFileFailedText
    = u"无法创建设置文件MainSettings.ini,本次修改的设置不会被保存";

// The file "cmake --install" puts beside the installed program. Its
// presence, not the folder's permissions, tells an installed copy from a
// build tree or a portable copy: root may write anywhere.
inline constexpr std::u16string_view kInstalledMarkerName = u"lumivaret-installed";
bool IsInstalledCopy(std::u16string_view programFolder);

// The folder for the IDE's writable data: the program folder when the data
// stays beside the program, else <dataHome>/Lumivaret.
std::u16string ChooseDataFolder(std::u16string_view programFolder, std::u16string_view dataHome,
                                bool dataBesideProgram);
// A build tree or a portable copy keeps its data beside the program when
// it may write there; an installed copy never does.
bool KeepsDataBesideProgram(std::u16string_view programFolder);
// True when the process may create files in the folder.
bool IsFolderWritable(std::u16string_view folder);
// The catalogue to load: a downloaded "api.json" in the data folder when
// there is one (and the data folder is not the program folder), else the
// one shipped in the program folder.
std::u16string CatalogFilePath(std::u16string_view programFolder, std::u16string_view dataFolder);

// Runs the set-up. The program folder is the one already set through
// SetAppDir, else the running executable's folder. Each failure shows its
// message through the hooks; a catalogue failure ends the set-up at once,
// a backup-folder failure skips the settings file and the settings, which
// keep their defaults.
EnvironmentOutcome InitAppEnvironment(const EnvironmentHooks& hooks);

// True for the outcomes that end the program.
bool IsFatal(EnvironmentOutcome outcome);
int ExitCodeFor(EnvironmentOutcome outcome);

// Runs the set-up and ends the process with ExitCodeFor when the outcome
// is fatal.
EnvironmentOutcome InitAppEnvironmentOrExit(const EnvironmentHooks& hooks);
