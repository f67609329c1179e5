#include "projects/tree/OutlineWorker.h"

#include <chrono>
#include <new>

namespace {

// A chunk goes to the UI thread when it holds this many files or symbols,
// or this long after the last one, and the run's first file (the entry
// file) goes at once: the tree fills as the files come, and each turn of
// the UI thread takes a bounded amount of work.
constexpr std::size_t kChunkFiles = 32;
constexpr std::size_t kChunkSymbols = 10'000;
constexpr auto kChunkWait = std::chrono::milliseconds(100);

} // namespace

OutlineWorker::OutlineWorker(PostToUi postToUi, FileOutliner outliner)
    : m_postToUi(std::move(postToUi)), m_outliner(std::move(outliner))
{
}

OutlineWorker::~OutlineWorker()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
        m_pending.reset();
        ++m_latest;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void OutlineWorker::Start(std::vector<OutlineJob> jobs, OutlineBudget budget, ChunkHandler handler)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Run run;
        run.id = ++m_latest;
        run.jobs = std::move(jobs);
        run.budget = std::move(budget);
        run.handler = std::move(handler);
        m_pending = std::move(run);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_all();
}

void OutlineWorker::Cancel()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.reset();
    ++m_latest;
}

void OutlineWorker::Loop()
{
    while (true) {
        Run run;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_stopping || m_pending.has_value(); });
            if (m_stopping)
                return;
            run = std::move(*m_pending);
            m_pending.reset();
        }
        try {
            Execute(run);
        } catch (const std::bad_alloc&) {
            // No chunk could be handed over: the run ends here, its last
            // (empty) chunk telling the tree that nothing more comes.
            try {
                if (Current(run))
                    Hand(run, {}, true);
            } catch (const std::bad_alloc&) {
            }
        }
    }
}

void OutlineWorker::Execute(Run& run)
{
    std::vector<FileOutline> chunk;
    std::size_t chunkSymbols = 0;
    bool first = true;
    auto lastHanded = std::chrono::steady_clock::now();
    for (const OutlineJob& job : run.jobs) {
        if (!Current(run))
            return;
        FileOutline outline;
        try {
            outline = m_outliner(job, run.budget);
        } catch (const std::bad_alloc&) {
            outline = FileOutline{};
            outline.job = job;
            outline.outcome = FileOutline::Outcome::OutOfMemory;
        }
        chunkSymbols += outline.symbols;
        chunk.push_back(std::move(outline));
        if (first || chunk.size() >= kChunkFiles || chunkSymbols >= kChunkSymbols ||
            std::chrono::steady_clock::now() - lastHanded >= kChunkWait) {
            Hand(run, std::move(chunk), false);
            chunk = {};
            chunkSymbols = 0;
            first = false;
            lastHanded = std::chrono::steady_clock::now();
        }
    }
    if (Current(run))
        Hand(run, std::move(chunk), true);
}

void OutlineWorker::Hand(const Run& run, std::vector<FileOutline> chunk, bool last)
{
    // The handler belongs to the run; the tree checks on the UI thread
    // that the run is still its latest.
    m_postToUi([handler = run.handler, chunk = std::move(chunk), last]() mutable { handler(std::move(chunk), last); });
}
