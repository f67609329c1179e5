// The HTTP client against a scripted loopback peer: caps, redirects,
// broken and stalled replies, cancel.

#include "LoopbackPeer.h"

#include "services/web/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace servicetest;

namespace {

// The cap defaults to 64 KiB. All other request fields keep their defaults: no user agent, no
// cancel callback, and the default redirect setting.
HttpRequest get(const std::string& url, std::size_t cap = 64 * 1024)
{
    HttpRequest request;
    request.url = url;
    request.bodyCap = cap;
    return request;
}

} // namespace

TEST(HttpClientTest, GetSendsUserAgentAndAsksPastCaches)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("hello"); });
    HttpRequest request = get(peer.Base() + "/index.php?index/softnotice");
    request.userAgent = "KXNEWS";
    const HttpResponse response = HttpClient::Perform(request);
    ASSERT_EQ(response.outcome, HttpResponse::Outcome::Ok);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.contentLength, 5);
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/index.php?index/softnotice");
    // Header names are looked up in lower case, whatever case the client sent them in.
    EXPECT_EQ(log[0].Header("user-agent"), "KXNEWS");
    EXPECT_EQ(log[0].Header("cache-control"), "no-cache");
}

TEST(HttpClientTest, BodyOverTheCapIsRefusedWhateverTheHeaderSays)
{
    struct Case {
        const char* name;
        std::size_t bodySize;
        bool sendLength;
        HttpResponse::Outcome expected;
    };
    // The cap is 1000 here. The third case sends no Content-Length, so the client must count bytes
    // while it reads rather than trust the header.
    const Case cases[] = {
        {"exactly the cap", 1000, true, HttpResponse::Outcome::Ok},
        {"one byte over", 1001, true, HttpResponse::Outcome::TooLarge},
        {"over, no Content-Length", 5000, false, HttpResponse::Outcome::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer([&c](const PeerRequest&) {
            PeerReply reply = PeerReply::Text(std::string(c.bodySize, 'x'));
            reply.sendContentLength = c.sendLength;
            return reply;
        });
        const HttpResponse response = HttpClient::Perform(get(peer.Base() + "/", 1000));
        EXPECT_EQ(response.outcome, c.expected);
        // A refused reply keeps no partial body.
        if (c.expected != HttpResponse::Outcome::Ok) {
            EXPECT_TRUE(response.body.empty());
        }
    }
}

TEST(HttpClientTest, PeerAnnouncingAHugeLengthGetsNoHugeBuffer)
{
    LoopbackPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::Text("short");
        reply.sendContentLength = false;
        // The announced length is far above the cap of 1000, but only five bytes arrive before the
        // cut. The client must neither size a buffer from the header nor report success.
        reply.headers.push_back({"Content-Length", "4000000000"});
        reply.mode = PeerReply::Mode::CutShort;
        return reply;
    });
    const HttpResponse response = HttpClient::Perform(get(peer.Base() + "/", 1000));
    EXPECT_FALSE(response.Ok());
    EXPECT_TRUE(response.body.empty());
}

TEST(HttpClientTest, ConnectionClosedMidBodyIsAFailureNotAReply)
{
    LoopbackPeer peer([](const PeerRequest&) {
        // 400 bytes fit easily under the default cap, so the failure can only come from the early
        // close, not from the size.
        PeerReply reply = PeerReply::Text(std::string(400, 'y'));
        reply.mode = PeerReply::Mode::CutShort;
        return reply;
    });
    const HttpResponse response = HttpClient::Perform(get(peer.Base() + "/"));
    EXPECT_EQ(response.outcome, HttpResponse::Outcome::Failed);
    EXPECT_TRUE(response.body.empty());
}

TEST(HttpClientTest, StalledReplyEndsSoonAfterCancel)
{
    LoopbackPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::Text(std::string(100, 'z'));
        reply.mode = PeerReply::Mode::Stall;
        return reply;
    });
    // The flag is atomic because the canceller thread writes it while Perform polls it through the
    // cancelled callback.
    std::atomic<bool> cancel{false};
    HttpRequest request = get(peer.Base() + "/slow");
    request.cancelled = [&cancel] { return cancel.load(); };
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse response = HttpClient::Perform(request);
    const auto took = std::chrono::steady_clock::now() - start;
    // The thread is joined before any check, so it never outlives the flag it writes.
    canceller.join();
    EXPECT_EQ(response.outcome, HttpResponse::Outcome::Cancelled);
    // Ended by the cancel, not by the 60 s stall limit.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(HttpClientTest, RedirectsStayOnHttpAndHttps)
{
    // The target peer lives across the whole loop, so its address can appear in the case table.
    LoopbackPeer target([](const PeerRequest&) { return PeerReply::Text("moved here"); });
    struct Case {
        const char* name;
        std::string location;
        bool follow;
        HttpResponse::Outcome outcome;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"http to http is followed", target.Base() + "/new", true, HttpResponse::Outcome::Ok, 200, "moved here"},
        {"not followed when asked not to", target.Base() + "/new", false, HttpResponse::Outcome::Ok, 302, ""},
        {"file: is refused", "file:///etc/passwd", true, HttpResponse::Outcome::BadAddress, 0, ""},
        {"ftp: is refused", "ftp://127.0.0.1/x", true, HttpResponse::Outcome::BadAddress, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer([&c](const PeerRequest&) {
            PeerReply reply = PeerReply::Text("");
            reply.status = 302;
            reply.headers.push_back({"Location", c.location});
            return reply;
        });
        HttpRequest request = get(peer.Base() + "/old");
        request.followRedirects = c.follow;
        const HttpResponse response = HttpClient::Perform(request);
        EXPECT_EQ(response.outcome, c.outcome);
        if (c.outcome == HttpResponse::Outcome::Ok) {
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.body);
        }
    }
}

TEST(HttpClientTest, OnlyWebAddressesAreAsked)
{
    // The list covers other schemes, web schemes with no host, and an empty string. Perform
    // refuses each of them as BadAddress.
    for (const char* address : {"file:///etc/passwd", "ftp://host/x", "gopher://host/", "http://", "https:///x",
                                "javascript:alert(1)", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(HttpClient::IsWebAddress(address));
        EXPECT_EQ(HttpClient::Perform(get(address)).outcome, HttpResponse::Outcome::BadAddress);
    }
    // The scheme is matched regardless of case.
    EXPECT_TRUE(HttpClient::IsWebAddress("HTTP://Host/x"));
    EXPECT_TRUE(HttpClient::IsWebAddress("https://host"));
}

TEST(HttpClientTest, NobodyListeningIsAConnectFailure)
{
    int port = 0;
    {
        // The peer closes when this block ends. Its port then has no listener, and the request
        // below ends as CannotConnect rather than as a failed reply.
        LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(""); });
        port = peer.Port();
    }
    const HttpResponse response = HttpClient::Perform(get("http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(response.outcome, HttpResponse::Outcome::CannotConnect);
}
