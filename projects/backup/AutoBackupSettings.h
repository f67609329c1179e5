#pragma once

// The two settings of the automatic backup as the backup manager edits
// them: the switch ("开启自动备份") and the minutes between backups. Applying
// them updates the process-wide values at once (the backup thread reads
// them on every poll) and writes [BakManager] Run and Time. A minutes text
// that is not a number above zero stores 1 and says "间隔时间必须大于0";
// a number beyond 32 bits is held at the largest one.
//
// A backup folder that the automatic backup cannot make switches it off
// for the rest of this run of the program, in memory only (AutoBackupStop
// keeps why): the user is told so in a box, and the manager shows the
// switch off with the cause under it. Closing the manager with the switch
// left off then keeps the stored [BakManager] Run as it was, so the next
// start tries again; switching it on applies and stores it as always.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kIntervalMustBePositive = u"间隔时间必须大于0";
inline constexpr std::u16string_view kAutoBackupOffForThisRun =
    u"本次运行中自动备份已关闭，可在“备份管理”中勾选“开启自动备份”重新开启";

// Why the automatic backup switched itself off for this run (empty: it
// did not). Set by the backup thread, read by the manager on the UI thread.
class AutoBackupStop {
public:
    void Set(std::u16string_view cause);
    void Clear();
    std::u16string Cause() const;

private:
    mutable std::mutex m_mutex;
    std::u16string m_cause;
};

// The box that tells the user: the cause, then that the backup is off for
// this run and how to switch it on again.
std::u16string AutoBackupSwitchedOffMessage(std::u16string_view cause);

struct AutoBackupSettingsTarget {
    std::atomic<bool>& run;
    std::atomic<int32_t>& minutes;
    std::u16string settingsFile; // "MainSettings.ini"; nothing is written while empty
    AutoBackupStop* stop = nullptr; // why the backup is off for this run, when it is
};

// The minutes of the text (blanks around digits allowed); nullopt when it
// is not a whole number above zero.
std::optional<int32_t> ParseBackupMinutes(std::u16string_view text);

// Applies and stores the two values; returns the message to show, if any.
// With the backup off for this run (target.stop) and run false, Run is
// neither changed in memory nor stored; run true clears the stop.
std::optional<std::u16string> SaveAutoBackupSettings(bool run, std::u16string_view minutesText,
                                                     AutoBackupSettingsTarget target);
