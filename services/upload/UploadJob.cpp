/*
 * Runs one UploadPackage call on a worker thread. Start first cancels and joins any earlier run,
 * then resets the flags and builds the hooks around one cancel check that reads both the job's own
 * flag and the program's optional stop flag. The destructor cancels before joining, so it waits
 * only until the running transfer notices the flag.
 */
#include "services/upload/UploadJob.h"

#include "support/text/JobGuard.h"

#include <chrono>

UploadJob::~UploadJob()
{
    Cancel();
    Join();
}

void UploadJob::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void UploadJob::Start(UploadRequest request, Finished finished, Progress progress,
                      const std::atomic<bool>* stopRequested,
                      std::function<int(const UploadRequest&, std::string&, const std::function<bool()>&)> post)
{
    Cancel();
    Join();
    m_cancelled = false;
    m_running = true;
    m_thread = std::thread([this, request = std::move(request), finished = std::move(finished),
                            progress = std::move(progress), stopRequested, post = std::move(post)] {
        const std::function<bool()> cancelled = [this, stopRequested] {
            // A null stopRequested is allowed; only the job's own flag is read then.
            return m_cancelled.load() || (stopRequested && stopRequested->load());
        };
        UploadHooks hooks;
        hooks.post = [&post, &cancelled](const UploadRequest& r, std::string& reply) {
            // post is captured by reference, which holds because hooks is used only inside this
            // thread function.
            return post ? post(r, reply, cancelled) : PostUpload(r, reply, cancelled);
        };
        hooks.pause = [&cancelled](std::chrono::milliseconds duration) {
            // Pausing in 50 ms steps lets a cancel end a 1000 ms pause within about 50 ms.
            constexpr std::chrono::milliseconds step{50};
            for (std::chrono::milliseconds waited{0}; waited < duration; waited += step) {
                if (cancelled())
                    return true;
                std::this_thread::sleep_for(step);
            }
            return cancelled();
        };
        hooks.cancelled = cancelled;
        hooks.progress = progress;
        // What the upload throws (memory short) ends it with its reason as
        // the result text, never the program.
        UploadOutcome outcome;
        support::RunCatching([&] { outcome = UploadPackage(request, hooks); },
                             [&outcome](std::u16string_view reason) {
                                 outcome.text = std::u16string(kUploadUnknownText) + std::u16string(reason);
                             });
        // m_running drops before the finish call, and a cancelled run never calls finished.
        m_running = false;
        if (!cancelled() && finished)
            finished(std::move(outcome.text));
    });
}
