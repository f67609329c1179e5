// One upload with its retries, against a loopback peer that fails a
// scripted number of times; and the upload thread's cancel.

#include "LoopbackPeer.h"

#include "services/upload/UploadJob.h"
#include "services/upload/UploadPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

using namespace servicetest;

namespace {

class UploadPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file name carries the process id so test runs in parallel processes each write and
        // delete their own package file.
        m_package = std::filesystem::temp_directory_path() / ("lumivaret-pkg-" + std::to_string(::getpid()) + ".lmv");
        std::ofstream(m_package, std::ios::binary) << "package bytes";
    }
    void TearDown() override { std::filesystem::remove(m_package); }

    UploadRequest Request(const std::string& base) const
    {
        UploadRequest request;
        request.url = base + "/cloudapi/Cloudapp_update";
        request.packagePath = m_package.string();
        request.encodedUserName = "user";
        request.password = "secret-pw";
        request.appId = "7";
        return request;
    }

    // The pause hook records each requested delay and returns false without sleeping, so the retry
    // tests run at full speed; the vectors are captured by reference and must outlive the returned
    // hooks.
    static UploadHooks Hooks(std::vector<std::chrono::milliseconds>& pauses, std::vector<int>& progress)
    {
        UploadHooks hooks;
        // Posts for real through PostUpload, so every attempt reaches the loopback peer and is
        // counted there.
        hooks.post = [](const UploadRequest& r, std::string& reply) { return PostUpload(r, reply, {}); };
        hooks.pause = [&pauses](std::chrono::milliseconds d) {
            pauses.push_back(d);
            return false;
        };
        hooks.progress = [&progress](int value) { progress.push_back(value); };
        return hooks;
    }

    std::filesystem::path m_package;
};

} // namespace

TEST_F(UploadPackageTest, RetriesAfterEmptyRepliesUpToThreeMoreTimes)
{
    struct Case {
        int failures;         // empty replies before the success text
        int attempts;
        std::size_t pauses;
        std::u16string text;
    };
    // Read from the rows: a first retry follows at once, and each later failed attempt records a
    // 1000 ms pause, even after the last one; for example, 3 failures give 4 attempts and 2
    // pauses, while 4 failures stop at 4 attempts with 3 pauses and the failure text.
    const Case cases[] = {
        {0, 1, 0, u"云应用更新安装成功，重启成功"},
        {1, 2, 0, u"云应用更新安装成功，重启成功"},
        {3, 4, 2, u"云应用更新安装成功，重启成功"},
        {4, 4, 3, u"网络异常，请重新上传！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        std::atomic<int> seen{0};
        LoopbackPeer peer([&](const PeerRequest&) {
            // The counter makes the first c.failures requests get an empty body; with failures =
            // 3, requests 0, 1 and 2 are empty and request 3 gets the success text.
            return PeerReply::Text(seen++ < c.failures ? "" : "云应用更新安装成功，重启成功");
        });
        std::vector<std::chrono::milliseconds> pauses;
        std::vector<int> progress;
        const UploadOutcome outcome = UploadPackage(Request(peer.Base()), Hooks(pauses, progress));
        EXPECT_EQ(outcome.attempts, c.attempts);
        EXPECT_EQ(peer.RequestCount(), static_cast<std::size_t>(c.attempts));
        EXPECT_EQ(pauses.size(), c.pauses);
        for (const auto pause : pauses)
            EXPECT_EQ(pause, std::chrono::milliseconds(1000));
        EXPECT_EQ(outcome.text, c.text);
        // Progress is expected to be 60 then 90 however many attempts were made.
        EXPECT_EQ(progress, (std::vector<int>{60, 90}));
    }
}

TEST_F(UploadPackageTest, ServiceTextIsTheFailureReasonAndNotRetried)
{
    // A trailing space makes the reply differ from the success text, so it must come back as the
    // failure reason after one attempt.
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("云应用更新安装成功，重启成功 "); });
    std::vector<std::chrono::milliseconds> pauses;
    std::vector<int> progress;
    const UploadOutcome outcome = UploadPackage(Request(peer.Base()), Hooks(pauses, progress));
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.text, u"云应用更新安装成功，重启成功 ");
    EXPECT_NE(outcome.text, kUploadSuccessText);
}

TEST_F(UploadPackageTest, NetworkFailureGivesItsTextAndNeverThePassword)
{
    int port = 0;
    {
        // The peer is closed when this scope ends, leaving a port that is expected to refuse
        // connections.
        LoopbackPeer gone([](const PeerRequest&) { return PeerReply::Text(""); });
        port = gone.Port();
    }
    std::vector<std::chrono::milliseconds> pauses;
    std::vector<int> progress;
    const UploadOutcome outcome
        = UploadPackage(Request("http://127.0.0.1:" + std::to_string(port)), Hooks(pauses, progress));
    EXPECT_EQ(outcome.result, kPostCannotConnect);
    EXPECT_EQ(outcome.attempts, 4);
    EXPECT_EQ(outcome.text, u"连接服务器失败！");
    // The reported text must not leak any part of the request's password.
    EXPECT_EQ(outcome.text.find(u"secret"), std::u16string::npos);

    UploadHooks unknown;
    // An unrecognised post result, with no pause or progress hooks set, must map to the generic
    // failure text; the url is never contacted.
    unknown.post = [](const UploadRequest&, std::string&) { return 99; };
    EXPECT_EQ(UploadPackage(Request("http://x"), unknown).text, u"未知异常，请重新上传！");
}

TEST_F(UploadPackageTest, CancelEndsAStalledUploadAtOnceAndReportsNothing)
{
    LoopbackPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::Text("云应用更新安装成功，重启成功");
        reply.mode = PeerReply::Mode::Stall;
        return reply;
    });
    std::atomic<bool> finished{false};
    {
        UploadJob job;
        job.Start(Request(peer.Base()), [&finished](std::u16string) { finished = true; }, {});
        // Waiting until the peer has the request makes the cancel land while the post is stalled,
        // not before it starts.
        while (peer.RequestCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto start = std::chrono::steady_clock::now();
        job.Cancel();
        job.Join();
        // The stalled reply never ends by itself: the cancel ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_FALSE(job.Running());
    }
    // A cancelled job must not call the finish callback, and the single request shows no retry
    // followed the cancel.
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(peer.RequestCount(), 1u);
}

TEST_F(UploadPackageTest, JobReportsTheResultText)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("云应用更新安装成功，重启成功"); });
    std::promise<std::u16string> result;
    UploadJob job;
    // The callback runs on the job's thread, so the promise hands the text back to this one.
    job.Start(Request(peer.Base()), [&result](std::u16string text) { result.set_value(std::move(text)); }, {});
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(future.get(), kUploadSuccessText);
    job.Join();
}
