#pragma once

// 14-digit local time stamps ("%Y%m%d%H%M%S"), used in backup folder names.

#include <cstdint>
#include <string>

// The current local time as a stamp.
std::u16string GetTimeStamp();

// The time (seconds since 1970-01-01 00:00:00 UTC) in local time as a
// stamp; empty when the time cannot be shown as a local date of years 0 to
// 9999.
std::u16string FormatTimeStamp(int64_t seconds);
