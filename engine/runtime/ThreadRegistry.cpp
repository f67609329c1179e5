/*
 * Keeps a fixed table of script threads, guarded by one process-wide mutex. BeginThread only
 * checks whether another thread may start. addNewThreadInfor appends an entry, Endthread marks a
 * matching entry to stop, and removeThreadInfor deletes an entry by shifting the later ones down.
 * Used entries therefore stay packed at the front of fThreadManager, and g_CurrentThreadCount
 * counts them.
 */
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/TRunManager.h>

#include <algorithm>
#include <mutex>

CMyThreadsNode GlobalRunTime::fThreadManager[GlobalRunTime::kThreadSlots] = {};
int32_t GlobalRunTime::g_CurrentThreadCount = 0;
int32_t GlobalRunTime::g_MaxThreadCount = 4;

namespace {

// Exists from first use on, whether or not the engine was initialised.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// The number of entries that may be used: the host may raise the maximum,
// but never past the registry's slots.
int32_t usableSlots()
{
    return std::clamp(GlobalRunTime::g_MaxThreadCount, 0, GlobalRunTime::kThreadSlots);
}

} // namespace

int32_t GlobalRunTime::BeginThread(TRunManager* runManager, const char16_t*, const TValue*)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    // Only grants permission with 1; the entry itself is recorded by addNewThreadInfor.
    if (!runManager || !runManager->getOpenThread() || g_CurrentThreadCount >= usableSlots())
        return 0;
    return 1;
}

void GlobalRunTime::addNewThreadInfor(int32_t threadId)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    if (g_CurrentThreadCount < 0 || g_CurrentThreadCount >= usableSlots())
        return;
    CMyThreadsNode& entry = fThreadManager[g_CurrentThreadCount++];
    entry.threadId = threadId;
    entry.state = 0;
    entry.stopRequested = false;
}

bool GlobalRunTime::Endthread(int32_t threadId, bool)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    // Clamped so that a count outside 0..kThreadSlots never indexes past the table.
    const int32_t used = std::clamp(g_CurrentThreadCount, 0, kThreadSlots);
    for (int32_t i = 0; i < used; ++i) {
        if (fThreadManager[i].threadId == threadId) {
            fThreadManager[i].stopRequested = true;
            fThreadManager[i].state = 0;
            return true;
        }
    }
    return false;
}

void GlobalRunTime::removeThreadInfor(int32_t threadId)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    const int32_t used = std::clamp(g_CurrentThreadCount, 0, kThreadSlots);
    for (int32_t i = 0; i < used; ++i) {
        if (fThreadManager[i].threadId != threadId)
            continue;
        // Later entries move one down. With 3 used and a match at 0, entries 1 and 2 move to 0 and
        // 1, and the last slot is cleared.
        std::copy(fThreadManager + i + 1, fThreadManager + used, fThreadManager + i);
        fThreadManager[used - 1] = CMyThreadsNode{};
        g_CurrentThreadCount = used - 1;
        return;
    }
}
