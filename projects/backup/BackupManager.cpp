/*
 * Builds both list pages over the same locations, prompts and callbacks, and keeps the switch and
 * minutes as they stood at opening. Those kept values feed the controls' first values and let
 * Close tell whether the minutes text was changed.
 */
#include "projects/backup/BackupManager.h"

BackupManager::BackupManager(BackupLocations locations, IBackupPrompts& prompts,
                             std::function<std::u16string()> openProjectName, AutoBackupSettingsTarget settings,
                             std::function<std::u16string()> restoreStartFolder)
    : m_manual(BackupKind::Manual, locations, prompts, openProjectName, restoreStartFolder),
      m_automatic(BackupKind::Automatic, locations, prompts, openProjectName, restoreStartFolder),
      m_settings(std::move(settings)), m_shownRun(m_settings.run), m_shownMinutes(m_settings.minutes)
{
    m_manual.Refresh();
    m_automatic.Refresh();
}

std::u16string BackupManager::InitialMinutes() const
{
    // std::to_string gives only ASCII digits and a sign, so widening each char keeps the text: 15
    // becomes u"15".
    const std::string digits = std::to_string(m_shownMinutes);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string BackupManager::OffNotice() const
{
    const std::u16string cause = m_settings.stop ? m_settings.stop->Cause() : std::u16string();
    // An empty cause yields an empty notice, not the bare prefix.
    return cause.empty() ? cause : std::u16string(kAutoBackupOffNotice) + cause;
}

std::optional<std::u16string> BackupManager::Close(std::optional<bool> run, std::u16string_view minutesText)
{
    // Text that does not parse compares unequal to the shown minutes, so it counts as changed and
    // is passed on.
    const bool minutesChanged = ParseBackupMinutes(minutesText) != std::optional<int32_t>(m_shownMinutes);
    return SaveAutoBackupSettings(run, minutesChanged ? std::optional<std::u16string_view>(minutesText) : std::nullopt,
                                  m_settings);
}
