#include "projects/backup/AutoBackupSettings.h"

#include "support/text/PathHelpers.h"

#include "platform/profile/ProfileStore.h"

#include <limits>
#include <string>

namespace {

constexpr std::u16string_view kSection = u"BakManager";
constexpr std::u16string_view kRunKey = u"Run";
constexpr std::u16string_view kTimeKey = u"Time";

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
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min<int64_t>(value * 10 + (c - u'0'), std::numeric_limits<int32_t>::max());
    }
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

std::optional<std::u16string> SaveAutoBackupSettings(bool run, std::u16string_view minutesText,
                                                     AutoBackupSettingsTarget target)
{
    std::optional<std::u16string> message;
    const std::optional<int32_t> parsed = ParseBackupMinutes(minutesText);
    if (!parsed)
        message = std::u16string(kIntervalMustBePositive);
    const int32_t minutes = parsed.value_or(1);
    // Off for this run by an error, and left off: the stored choice stays
    // the user's, not the error's.
    const bool offForThisRun = !run && target.stop && !target.stop->Cause().empty();
    if (run && target.stop)
        target.stop->Clear();
    target.run = run;
    target.minutes = minutes;
    if (!target.settingsFile.empty()) {
        const std::filesystem::path file = ToFileSystemPath(target.settingsFile);
        if (!offForThisRun)
            platform::ProfileStore::Write(file, kSection, kRunKey, run ? u"true" : u"false");
        const std::string digits = std::to_string(minutes);
        platform::ProfileStore::Write(file, kSection, kTimeKey, std::u16string(digits.begin(), digits.end()));
    }
    return message;
}
