#pragma once

// The three background threads the main frame starts: the automatic
// backup, the version check and news poll, and the catalogue update. Each
// waits on a stop signal rather than sleeping, so shut-down wakes them at
// once; every thread is told to stop and joined before the frame goes.
// Their work is handed in as tasks; a task must not touch a window: it
// reaches the UI by queueing an event to it. A task that throws ends that
// run of it: the reason goes to BackgroundTasks::failed and the thread goes
// on with its next run.

#include "shell/api/BackgroundTasks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The marked row of a task that threw: ">错误:后台任务出错,已停止:<reason>".
std::u16string BackgroundTaskFailedRow(std::u16string_view reason);

// Set when the application shuts down; the workers' loops end on it.
extern std::atomic<bool> g_bStopThreads;

class StopSignal {
public:
    // Waits up to the duration; true when a stop was requested (before or
    // during the wait).
    bool WaitFor(std::chrono::milliseconds duration);
    void RequestStop();
    bool StopRequested() const;
    // Makes the signal usable again after a stop (a new start).
    void Reset();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopped = false;
};

struct BackgroundSchedule {
    std::chrono::milliseconds pollInterval{1000};
    std::chrono::milliseconds versionCheckDelay{3000};
    std::chrono::milliseconds newsInterval{60000};
    std::chrono::milliseconds catalogInterval{3600000};
};

class BackgroundThreads {
public:
    BackgroundThreads() = default;
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // Starts the three threads (a second call while they run does nothing).
    void Start(BackgroundTasks tasks, BackgroundSchedule schedule = {});
    // Sets g_bStopThreads, wakes the threads and joins every one of them.
    void StopAndJoin();
    // Threads started and not yet joined.
    std::size_t ThreadCount() const { return m_threads.size(); }
    // Background threads of the whole process still running their loop.
    static std::size_t LiveThreadCount();

private:
    static void AutoBackupThreadProc(StopSignal& stop, const BackgroundTasks& tasks, BackgroundSchedule schedule);
    static void VersionNewsThreadProc(StopSignal& stop, const BackgroundTasks& tasks, BackgroundSchedule schedule);
    static void CatalogUpdateThreadProc(StopSignal& stop, const BackgroundTasks& tasks, BackgroundSchedule schedule);

    StopSignal m_stop;
    BackgroundTasks m_tasks;
    std::vector<std::thread> m_threads;
};
