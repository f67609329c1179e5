#pragma once

// The upload thread of the confirmation dialog: one UploadPackage run on
// a thread of its own. Cancel is cooperative: it stops the transfer
// through curl's progress callback and ends the pauses between attempts,
// so the dialog closes at once and the thread ends within moments; the
// thread is joined before the next start, on Join and on destruction,
// never killed. The finish callback gets the result text on the thread;
// a cancelled run reports nothing.

#include "services/upload/UploadPackage.h"

#include <atomic>
#include <functional>
#include <thread>

class UploadJob {
public:
    using Finished = std::function<void(std::u16string text)>;
    using Progress = std::function<void(int)>;

    UploadJob() = default;
    ~UploadJob();
    UploadJob(const UploadJob&) = delete;
    UploadJob& operator=(const UploadJob&) = delete;

    // post: one attempt (PostUpload when empty, tests pass their own);
    // stopRequested: the program's stop flag, may be null.
    void Start(UploadRequest request, Finished finished, Progress progress,
               const std::atomic<bool>* stopRequested = nullptr,
               std::function<int(const UploadRequest&, std::string&, const std::function<bool()>&)> post = {});
    void Cancel() { m_cancelled = true; }
    void Join();
    bool Running() const { return m_running; }

private:
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_running{false};
};
