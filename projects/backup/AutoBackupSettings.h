#pragma once

// The two settings of the automatic backup as the backup manager edits
// them: the switch ("开启自动备份") and the minutes between backups. The
// manager applies and stores what the user changed, never what it merely
// showed: a switch left as it was shown and minutes left as they were keep
// both the process-wide values (the backup thread reads them on every
// poll, and may have switched itself off meanwhile) and [BakManager] Run
// and Time as they are. A minutes text that is not a number above zero
// stores 1 and says "间隔时间必须大于0"; a number beyond 32 bits is held at
// the largest one.
//
// A backup folder that the automatic backup cannot make switches it off
// for the rest of this run of the program, in memory only (AutoBackupStop
// keeps why): the user is told so in a box, and the manager shows the
// switch off with the cause under it. The stored Run stays as it was, so
// the next start tries again, unless the user clicks the switch: on
// applies and stores it (and the cause goes), off stores off.
//
// Settings that cannot be stored (the settings file read-only, immutable,
// its folder not writable) still apply for this run, and the user is told
// which file and why: "设置保存失败！请检查文件<file> (<cause>)，此设置在下次
// 启动后不再生效".

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kIntervalMustBePositive = u"间隔时间必须大于0";
inline constexpr std::u16string_view kAutoBackupOffForThisRun =
    u"本次运行中自动备份已关闭，可在“备份管理”中勾选“开启自动备份”重新开启";

// The message of a setting that could not be written to file (errno
// error).
std::u16string SettingNotStoredMessage(std::u16string_view file, int error);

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

// Applies and stores what the user changed: run when the switch was
// clicked (its value as left), minutesText when it no longer shows the
// minutes it opened with; nullopt leaves that value alone, in memory and
// in the file. Returns the messages to show, if any, one a line.
std::optional<std::u16string> SaveAutoBackupSettings(std::optional<bool> run,
                                                     std::optional<std::u16string_view> minutesText,
                                                     AutoBackupSettingsTarget target);
