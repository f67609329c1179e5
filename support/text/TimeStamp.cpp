/*
 * Turns the clock, or a given count of seconds, into a local stamp; GetTimeStamp only reads
 * std::time and hands the count to FormatTimeStamp.
 */
#include "support/text/TimeStamp.h"

#include <ctime>

std::u16string GetTimeStamp()
{
    return FormatTimeStamp(static_cast<int64_t>(std::time(nullptr)));
}

std::u16string FormatTimeStamp(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (!localtime_r(&time, &local))
        return {};
    // Four-digit years only, so that every stamp has 14 digits.
    if (local.tm_year < -1900 || local.tm_year > 9999 - 1900)
        return {};
    // Fourteen digits and a terminator fit easily; strftime would return 0 if they did not, giving
    // an empty stamp.
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return std::u16string(buffer, buffer + length);
}
