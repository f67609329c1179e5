/*
 * Parses and saves the automatic backup switch and interval, and keeps the cause that stopped
 * backups for this run. SaveAutoBackupSettings applies the given values to the target first, then
 * writes both keys in one profile rewrite, and joins every problem into one message, or returns
 * nullopt when there was none.
 */
#include "projects/backup/AutoBackupSettings.h"

#include "support/text/FileErrorCause.h"
#include "support/text/PathHelpers.h"

#include "platform/profile/ProfileStore.h"

#include <cerrno>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::u16string_view kSection = u"BakManager";
constexpr std::u16string_view kRunKey = u"Run";
constexpr std::u16string_view kTimeKey = u"Time";

// Trims the same blanks as the profile reader, so a value with spaces around it parses the same
// either way.
std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<int32_t> ParseBackupMinutes(std::u16string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : text) {
        // Signs and any other characters are refused: "+5" and "5m" give nullopt.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Clamping on each digit keeps the sum from overflowing: "99999999999" gives 2147483647.
        value = std::min<int64_t>(value * 10 + (c - u'0'), std::numeric_limits<int32_t>::max());
    }
    // "0" and "000" parse to zero and are refused as non-positive.
    if (value < 1)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void AutoBackupStop::Set(std::u16string_view cause)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cause = cause;
}

void AutoBackupStop::Clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cause.clear();
}

std::u16string AutoBackupStop::Cause() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_cause;
}

std::u16string AutoBackupSwitchedOffMessage(std::u16string_view cause)
{
    return std::u16string(cause) + u"\n" + std::u16string(kAutoBackupOffForThisRun);
}

std::u16string SettingNotStoredMessage(std::u16string_view file, int error)
{
    return u"设置保存失败！请检查文件" + std::u16string(file) + u" (" + support::FileErrorCause(error) +
           u")，此设置在下次启动后不再生效";
}

std::optional<std::u16string> SaveAutoBackupSettings(std::optional<bool> run,
                                                     std::optional<std::u16string_view> minutesText,
                                                     AutoBackupSettingsTarget target)
{
    std::vector<std::u16string> messages;
    std::vector<std::pair<std::u16string, std::u16string>> stored;
    if (run) {
        // The user's own choice replaces the one an error made for this run.
        if (target.stop)
            target.stop->Clear();
        // Applied even if the file write below fails, so the setting holds for this run.
        target.run = *run;
        stored.emplace_back(kRunKey, *run ? u"true" : u"false");
    }
    if (minutesText) {
        const std::optional<int32_t> parsed = ParseBackupMinutes(*minutesText);
        if (!parsed)
            messages.emplace_back(kIntervalMustBePositive);
        // An unparsable interval becomes 1 minute, which is also stored, and adds a message saying
        // so.
        target.minutes = parsed.value_or(1);
        const std::string digits = std::to_string(target.minutes.load());
        stored.emplace_back(kTimeKey, std::u16string(digits.begin(), digits.end()));
    }
    // Both keys in one rewrite: a kill leaves both or neither.
    if (!stored.empty() && !target.settingsFile.empty() &&
        !platform::ProfileStore::WriteKeys(ToFileSystemPath(target.settingsFile), kSection, stored, false))
        messages.push_back(SettingNotStoredMessage(target.settingsFile, errno));
    if (messages.empty())
        return std::nullopt;
    std::u16string text = messages.front();
    // Messages are joined by line breaks, interval problem first, then the file problem.
    for (std::size_t i = 1; i < messages.size(); ++i)
        text.append(u"\n").append(messages[i]);
    return text;
}
