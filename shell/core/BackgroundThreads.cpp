#include "shell/core/BackgroundThreads.h"

#include "support/text/JobGuard.h"

std::atomic<bool> g_bStopThreads{false};

namespace {

std::atomic<std::size_t> g_liveThreads{0};

// Counts a thread procedure while it runs.
template <typename Procedure>
auto counted(Procedure procedure)
{
    return [procedure](StopSignal& stop, const BackgroundTasks& tasks, BackgroundSchedule schedule) {
        ++g_liveThreads;
        procedure(stop, tasks, schedule);
        --g_liveThreads;
    };
}

// One run of a task: what it throws ends this run, never the thread (an
// exception leaving a thread's function ends the whole program).
void runTask(const std::function<void()>& task, const BackgroundTasks& tasks)
{
    if (!task)
        return;
    support::RunCatching(task, [&tasks](std::u16string_view reason) {
        if (tasks.failed)
            tasks.failed(reason);
    });
}

} // namespace

std::u16string BackgroundTaskFailedRow(std::u16string_view reason)
{
    return u">错误:后台任务出错,已停止:" + std::u16string(reason);
}

std::size_t BackgroundThreads::LiveThreadCount()
{
    return g_liveThreads.load();
}

bool StopSignal::WaitFor(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, duration, [this] { return m_stopped; });
}

void StopSignal::RequestStop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

bool StopSignal::StopRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopped;
}

void StopSignal::Reset()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = false;
}

BackgroundThreads::~BackgroundThreads()
{
    StopAndJoin();
}

void BackgroundThreads::Start(BackgroundTasks tasks, BackgroundSchedule schedule)
{
    if (!m_threads.empty())
        return;
    g_bStopThreads = false;
    m_stop.Reset();
    m_tasks = std::move(tasks);
    m_threads.emplace_back(counted(AutoBackupThreadProc), std::ref(m_stop), std::cref(m_tasks), schedule);
    m_threads.emplace_back(counted(VersionNewsThreadProc), std::ref(m_stop), std::cref(m_tasks), schedule);
    m_threads.emplace_back(counted(CatalogUpdateThreadProc), std::ref(m_stop), std::cref(m_tasks), schedule);
}

void BackgroundThreads::StopAndJoin()
{
    g_bStopThreads = true;
    m_stop.RequestStop();
    if (!m_threads.empty() && m_tasks.stopping)
        m_tasks.stopping();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    m_threads.clear();
}

void BackgroundThreads::AutoBackupThreadProc(StopSignal& stop, const BackgroundTasks& tasks,
                                             BackgroundSchedule schedule)
{
    // The task decides on every poll whether a backup is due (it reads the
    // switch and the interval then, so the backup manager's changes apply
    // at once); a stop wakes the wait at once.
    while (!stop.WaitFor(schedule.pollInterval)) {
        runTask(tasks.autoBackup, tasks);
    }
}

void BackgroundThreads::VersionNewsThreadProc(StopSignal& stop, const BackgroundTasks& tasks,
                                              BackgroundSchedule schedule)
{
    if (stop.WaitFor(schedule.versionCheckDelay))
        return;
    runTask(tasks.versionCheck, tasks);
    while (!stop.WaitFor(schedule.newsInterval))
        runTask(tasks.newsPoll, tasks);
}

void BackgroundThreads::CatalogUpdateThreadProc(StopSignal& stop, const BackgroundTasks& tasks,
                                                BackgroundSchedule schedule)
{
    do {
        runTask(tasks.catalogUpdate, tasks);
    } while (!stop.WaitFor(schedule.catalogInterval));
}
