#pragma once

// The two settings of the automatic backup as the backup manager edits
// them: the switch ("开启自动备份") and the minutes between backups. Applying
// them updates the process-wide values at once (the backup thread reads
// them on every poll) and writes [BakManager] Run and Time. A minutes text
// that is not a number above zero stores 1 and says "间隔时间必须大于0";
// a number beyond 32 bits is held at the largest one.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kIntervalMustBePositive = u"间隔时间必须大于0";

struct AutoBackupSettingsTarget {
    std::atomic<bool>& run;
    std::atomic<int32_t>& minutes;
    std::u16string settingsFile; // "MainSettings.ini"; nothing is written while empty
};

// The minutes of the text (blanks around digits allowed); nullopt when it
// is not a whole number above zero.
std::optional<int32_t> ParseBackupMinutes(std::u16string_view text);

// Applies and stores the two values; returns the message to show, if any.
std::optional<std::u16string> SaveAutoBackupSettings(bool run, std::u16string_view minutesText,
                                                     AutoBackupSettingsTarget target);
