#pragma once

// When the next automatic backup is due. The backup thread polls every
// second; a backup is due once the switch has been on and a project open
// for the whole interval since the last backup (or since the switch came
// on, or a project was opened). Switching off or having no project open
// starts the interval again. The clock is handed in, so tests step time
// instead of waiting.

#include <chrono>
#include <cstdint>
#include <functional>

class AutoBackupScheduler {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit AutoBackupScheduler(Clock clock);

    // One poll with the current switch, interval (minutes; below 1 counts
    // as 1) and whether a project is open; true when a backup is due.
    bool Poll(bool run, int32_t minutes, bool projectOpen);
    // Starts the interval again (after a backup ended).
    void Restart();

private:
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start;
};
