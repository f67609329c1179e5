/*
 * Decides when an automatic backup is due by comparing the time since m_start against the
 * interval. m_start is reset whenever the switch is off or no project is open, and by Restart
 * after a backup, so only time with both conditions true counts.
 */
#include "projects/backup/AutoBackupScheduler.h"

#include <algorithm>

// m_clock is declared before m_start, so it is set up before m_start calls it.
AutoBackupScheduler::AutoBackupScheduler(Clock clock) : m_clock(std::move(clock)), m_start(m_clock()) {}

bool AutoBackupScheduler::Poll(bool run, int32_t minutes, bool projectOpen)
{
    const auto now = m_clock();
    if (!run || !projectOpen) {
        m_start = now;
        return false;
    }
    // Compared in 64-bit milliseconds: the largest interval (2^31 minutes)
    // would overflow the clock's nanoseconds.
    const std::chrono::milliseconds interval{int64_t{std::max<int32_t>(minutes, 1)} * 60000};
    // With minutes 0 the interval is 60000 ms, so a poll one minute after the last reset reports
    // due.
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start) >= interval;
}

void AutoBackupScheduler::Restart()
{
    m_start = m_clock();
}
