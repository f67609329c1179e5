#pragma once

// The backup manager "Lumivaret项目备份管理": its two pages ("手动备份管理",
// "自动备份管理") and the automatic-backup settings the second page holds.
// The window (projects/ui/BackupManagerDialog) shows the pages' rows and
// hands back the settings' controls when it closes.

#include "projects/backup/AutoBackupSettings.h"
#include "projects/backup/BackupListPage.h"

#include <array>
#include <optional>
#include <string>

inline constexpr std::u16string_view kBackupManagerTitle = u"Lumivaret项目备份管理";
inline constexpr std::array<std::u16string_view, 2> kBackupManagerTabs{u"手动备份管理", u"自动备份管理"};
inline constexpr std::u16string_view kAutoBackupCheckLabel = u"开启自动备份";
inline constexpr std::u16string_view kAutoBackupIntervalLabel = u"自动备份项目的间隔时间:";
inline constexpr std::u16string_view kAutoBackupMinutesLabel = u"分钟";
inline constexpr std::u16string_view kAutoBackupOffNotice = u"本次运行中自动备份已关闭：";

class BackupManager {
public:
    BackupManager(BackupLocations locations, IBackupPrompts& prompts, std::function<std::u16string()> openProjectName,
                  AutoBackupSettingsTarget settings, std::function<std::u16string()> restoreStartFolder = {});

    BackupListPage& Manual() { return m_manual; }
    // Called with the restored folder after a restore from either page.
    void SetRestoredHandler(const std::function<void(std::u16string_view folder)>& restored)
    {
        m_manual.SetRestoredHandler(restored);
        m_automatic.SetRestoredHandler(restored);
    }
    BackupListPage& Automatic() { return m_automatic; }

    // The controls' first values, as they were when the manager opened:
    // the switch and the minutes as a number. A backup switched off for
    // this run by an error shows off.
    bool InitialRun() const { return m_shownRun; }
    std::u16string InitialMinutes() const;
    // The line under the switch while the automatic backup is off for
    // this run by an error: "本次运行中自动备份已关闭：" and the cause;
    // empty otherwise.
    std::u16string OffNotice() const;

    // The manager closes: what the user changed is applied and stored
    // (SaveAutoBackupSettings). run is the switch as left when the user
    // clicked it, nullopt when it was never clicked; the minutes count as
    // changed when their text no longer gives the minutes shown. The
    // messages are returned for showing (a bad interval, replaced by 1; a
    // setting that could not be stored).
    std::optional<std::u16string> Close(std::optional<bool> run, std::u16string_view minutesText);

private:
    BackupListPage m_manual;
    BackupListPage m_automatic;
    AutoBackupSettingsTarget m_settings;
    bool m_shownRun;
    int32_t m_shownMinutes;
};
