#pragma once

// Reads and outlines the files of a project on a thread of its own, so
// that the window shows the project and answers while a project of large
// sources is read: each file's outline is made here and handed to the UI
// thread in chunks (through the shell's bridge in the IDE), where the
// project tree takes it into the symbol tables and its nodes. A new run
// replaces the one going on: that one stops after its current file, and
// nothing it made after the new run began is handed over. One thread, one
// file at a time, so one file's outline is the most memory it holds.

#include "projects/tree/OutlineBudget.h"
#include "projects/tree/ProjectTreeModel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One file to outline: a ".t" source or a ".tll" module, and its node.
struct OutlineJob {
    std::u16string root; // the project folder the reader keeps to
    TreeNodeId node = kNoNode;
    std::u16string path;
    bool module = false;
    // The file's digest when it was last outlined: the same digest is
    // Unchanged, without outlining it again.
    std::u16string previousMd5;
};

// What outlining one file gave.
struct FileOutline {
    enum class Outcome {
        Outlined,    // text (and, for a module, description) hold its outline
        Unchanged,   // its digest is the one it had; nothing was outlined
        OverBudget,  // its symbols did not fit in the project's outline
        OutOfMemory, // memory could not be had for it
    };
    OutlineJob job;
    Outcome outcome = Outcome::Unchanged;
    bool read = false;
    int refusal = 0; // the reader's errno when it refused the file (not for a missing one)
    std::u16string md5;
    std::u16string text;
    std::u16string description;
    std::size_t symbols = 0;
};

// Outlines one file, the budget deciding whether its symbols fit.
using FileOutliner = std::function<FileOutline(const OutlineJob& job, OutlineBudget& budget)>;

class OutlineWorker {
public:
    // Hands work to the UI thread; it runs there later, in posting order.
    using PostToUi = std::function<void(std::function<void()> work)>;
    // Runs on the UI thread with each chunk of outlines; last is true with
    // the run's final chunk (which may be empty).
    using ChunkHandler = std::function<void(std::vector<FileOutline> chunk, bool last)>;

    OutlineWorker(PostToUi postToUi, FileOutliner outliner);
    // Stops the thread once its current file is done.
    ~OutlineWorker();
    OutlineWorker(const OutlineWorker&) = delete;
    OutlineWorker& operator=(const OutlineWorker&) = delete;

    // Outlines the jobs in order against budget; the run going on stops.
    void Start(std::vector<OutlineJob> jobs, OutlineBudget budget, ChunkHandler handler);
    // The run going on stops after its current file; nothing more of it
    // is handed over.
    void Cancel();

private:
    struct Run {
        std::uint64_t id = 0;
        std::vector<OutlineJob> jobs;
        OutlineBudget budget;
        ChunkHandler handler;
    };

    void Loop();
    void Execute(Run& run);
    bool Current(const Run& run) const { return m_latest.load() == run.id; }
    void Hand(const Run& run, std::vector<FileOutline> chunk, bool last);

    PostToUi m_postToUi;
    FileOutliner m_outliner;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Run> m_pending;
    bool m_stopping = false;
    std::atomic<std::uint64_t> m_latest{0};
    std::thread m_thread;
};
