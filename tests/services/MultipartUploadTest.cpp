// The multipart upload: the exact body, the request's headers, the
// address rules and the result codes, against a loopback peer.

#include "LoopbackPeer.h"

#include "services/upload/UploadPackage.h"
#include "services/web/MultipartUpload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace servicetest;
using namespace std::string_literals;

namespace {

// Each test gets its own folder, named from the process id and the test's name, so concurrent test
// processes and tests never share files. TearDown removes the folder together with any links and
// pipes the test made in it.
class MultipartUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path()
                   / ("lumivaret-upload-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Binary mode keeps CR LF pairs and zero bytes unchanged. The temporary stream is flushed and
    // closed at the end of the statement, before the path is returned.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path m_folder;
};

// The body written out by hand from the wire format.
const std::string kExpectedBody = "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"username\"\r\n"
                                  "\r\n"
                                  "%E5%BC%A0+%E4%B8%89\r\n"
                                  "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"password\"\r\n"
                                  "\r\n"
                                  "a&b=c\r\n"
                                  "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"appid\"\r\n"
                                  "\r\n"
                                  "1001\r\n"
                                  "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"isrestart\"\r\n"
                                  "\r\n"
                                  "1\r\n"
                                  "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"isbak\"\r\n"
                                  "\r\n"
                                  "1\r\n"
                                  "-------------------------------67491722032265\r\n"
                                  "Content-Disposition: form-data; name=\"file\"; filename=\"Demo.lmv\"\r\n"
                                  "Content-Type: application/octet-stream\r\n"
                                  "\r\n"
                                  "PK\x01\x02\x00\xff"
                                  "\r\n"
                                  "-------------------------------67491722032265--"s;

} // namespace

// The form's fields appear in a fixed order: username, password, appid, isrestart, isbak, then the
// file. isrestart and isbak carry "1" even though the request never sets them. The username goes
// out as given, already encoded, and the password goes out raw inside its part.
TEST_F(MultipartUploadTest, ExactBodyAndHeaders)
{
    // The Content-Type header carries the 43-character boundary, while each delimiter line in the
    // body adds two leading dashes.
    EXPECT_EQ(kMultipartBoundary.size(), 43u);
    // The explicit length of 6 is needed because the bytes include a zero; without it the string
    // would stop after four bytes.
    const std::string package = WriteFile("Demo.lmv", std::string("PK\x01\x02\x00\xff", 6));
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("云应用更新安装成功，重启成功"); });
    UploadRequest request;
    request.url = peer.Base() + "/cloudapi/Cloudapp_update";
    request.packagePath = package;
    request.encodedUserName = "%E5%BC%A0+%E4%B8%89";
    request.password = "a&b=c";
    request.appId = "1001";
    std::string reply;
    // The empty third argument passes no cancellation check.
    EXPECT_EQ(PostUpload(request, reply, {}), kPostSent);
    EXPECT_EQ(reply, "云应用更新安装成功，重启成功");

    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 1u);
    const PeerRequest& sent = log[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/cloudapi/Cloudapp_update");
    EXPECT_EQ(sent.body, kExpectedBody);
    // Content-Length must equal the exact body size, which ends at the closing delimiter without a
    // CR LF after it.
    EXPECT_EQ(sent.Header("content-length"), std::to_string(kExpectedBody.size()));
    EXPECT_EQ(sent.Header("content-type"),
              "multipart/form-data; boundary=-----------------------------67491722032265");
    EXPECT_EQ(sent.Header("accept"), "*/*");
    EXPECT_FALSE(sent.HasHeader("expect"));
    // headText keeps the request line, so this checks the protocol version the client sends.
    EXPECT_NE(sent.headText.find("HTTP/1.1"), std::string::npos);
}

// The service reads the head in the system's code page (GBK): a Chinese
// project name goes out as GBK bytes, in the field values too.
TEST_F(MultipartUploadTest, HeadAndTailGoOutInTheAnsiCodePage)
{
    // The name is written to disk in UTF-8, but the form must carry it, and the field value, as
    // code-page bytes.
    const std::string package = WriteFile("演示app.lmv", "PK");
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("ok"); });
    std::string reply;
    // The second argument is the file part's field name and path, and the third is the text
    // fields, which come before the file part.
    ASSERT_EQ(HttpPostMultipart(peer.Base() + "/u", {"file", package}, {{"appname", "演示"}}, reply), kPostSent);
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 1u);
    const std::string expected = "-------------------------------67491722032265\r\n"
                                 "Content-Disposition: form-data; name=\"appname\"\r\n"
                                 "\r\n"
                                 "\xd1\xdd\xca\xbe\r\n"
                                 "-------------------------------67491722032265\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\""
                                 "\xd1\xdd\xca\xbe\x61\x70\x70\x2e\x6c\x6d\x76\"\r\n"
                                 "Content-Type: application/octet-stream\r\n"
                                 "\r\n"
                                 "PK\r\n"
                                 "-------------------------------67491722032265--";
    EXPECT_EQ(log[0].body, expected);
    // The length counts the code-page bytes that were sent, not the UTF-8 bytes of the names.
    EXPECT_EQ(log[0].Header("content-length"), std::to_string(expected.size()));
}

// A name GBK has no form for is refused before anything is sent, and the
// upload says why at once instead of trying again.
TEST_F(MultipartUploadTest, ANameTheCodePageCannotHoldIsRefusedBeforeSending)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("ok"); });
    std::string reply;
    // One name has a character outside the Basic Multilingual Plane and the other has two Hangul
    // syllables. The test expects the code page to hold neither.
    for (const char* name : {"🙂app.lmv", "가나.lmv"}) {
        SCOPED_TRACE(name);
        const std::string package = WriteFile(name, "PK");
        EXPECT_EQ(HttpPostMultipart(peer.Base() + "/u", {"file", package}, {}, reply), kPostNotInCodePage);
        UploadRequest request;
        request.url = peer.Base() + "/u";
        request.packagePath = package;
        UploadHooks hooks;
        hooks.post = [](const UploadRequest& r, std::string& text) { return PostUpload(r, text, {}); };
        hooks.pause = [](std::chrono::milliseconds) { return false; };
        // The same refusal has to come out of the retrying wrapper, after a single attempt and
        // with the result's text.
        const UploadOutcome outcome = UploadPackage(request, hooks);
        EXPECT_EQ(outcome.result, kPostNotInCodePage);
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(outcome.text, MultipartResultText(kPostNotInCodePage));
    }
    // Neither path opened a connection, for either name.
    EXPECT_EQ(peer.RequestCount(), 0u);
}

// Both '/' and '\\' count as separators, and a bare name comes back unchanged.
TEST_F(MultipartUploadTest, FileNameIsThePartAfterTheLastSeparator)
{
    EXPECT_EQ(UploadFileName("/home/u/out/App.lmv"), "App.lmv");
    EXPECT_EQ(UploadFileName("C:\\out\\App.lmv"), "App.lmv");
    EXPECT_EQ(UploadFileName("App.lmv"), "App.lmv");
}

// From this table: http with no port gets 82, and so does https. Ports 0 and 70000 and a port with
// a non-digit are refused. A missing path gives a bad-address code for the scheme, and any other
// scheme gets the https code. An empty host fails as unresolvable. Port and path are checked only
// on success.
TEST_F(MultipartUploadTest, AddressRules)
{
    struct Case {
        const char* url;
        int result;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://host.example/cloudapi/up", kPostSent, 82, "/cloudapi/up"},
        {"http://host.example:8080/up", kPostSent, 8080, "/up"},
        {"https://host.example/up", kPostSent, 82, "/up"},
        {"http://host.example:0/up", kPostBadPort, 0, ""},
        {"http://host.example:70000/up", kPostBadPort, 0, ""},
        {"http://host.example:8x/up", kPostBadPort, 0, ""},
        {"http://host.example", kPostBadHttpAddress, 0, ""},
        {"https://host.example", kPostBadHttpsAddress, 0, ""},
        {"ftp://host.example/up", kPostBadHttpsAddress, 0, ""},
        {"http:///up", kPostCannotResolve, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        PostTarget target;
        EXPECT_EQ(ParsePostAddress(c.url, target), c.result);
        if (c.result == kPostSent) {
            EXPECT_EQ(target.port, c.port);
            EXPECT_EQ(target.path, c.path);
        }
    }
    PostTarget secure;
    ASSERT_EQ(ParsePostAddress("https://host.example/up", secure), kPostSent);
    // Url() rebuilds the address with its port written out.
    EXPECT_EQ(secure.Url(), "https://host.example:82/up");
}

TEST_F(MultipartUploadTest, ResultCodesBeforeAndAfterTheTransfer)
{
    const std::string package = WriteFile("p.lmv", "data");
    const std::string empty = WriteFile("empty.lmv", "");
    // reply starts non-empty, which shows that even an early refusal clears it.
    std::string reply = "stale";
    EXPECT_EQ(HttpPostMultipart("", {"file", package}, {}, reply), kPostEmptyArgument);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1/x", {"file", ""}, {}, reply), kPostEmptyArgument);
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1/x", {"file", (m_folder / "missing").string()}, {}, reply),
              kPostFileNotOpened);
    // A zero-byte package has its own code, apart from a file that cannot be opened.
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1/x", {"file", empty}, {}, reply), kPostEmptyFile);
    // A link in the package's place is not read through, nor is a pipe.
    const std::filesystem::path linked = m_folder / "linked.lmv";
    // The link points at a readable package and is still refused, so the check looks at the link
    // itself and not at its target.
    std::filesystem::create_symlink(package, linked);
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1/x", {"file", linked.string()}, {}, reply), kPostFileNotOpened);
    const std::filesystem::path pipe = m_folder / "pipe.lmv";
    // A FIFO is not a regular file; it gets the same code as a missing file instead of being read.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1/x", {"file", pipe.string()}, {}, reply), kPostFileNotOpened);
    // A name under .invalid is reserved and never resolves.
    EXPECT_EQ(HttpPostMultipart("http://no-such-host.invalid/x", {"file", package}, {}, reply), kPostCannotResolve);
    // Nothing normally listens on port 1 of the loopback address, so the connection is refused.
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1:1/x", {"file", package}, {}, reply), kPostCannotConnect);
    // A header line without its CR LF, or with a line break inside, is refused.
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1:1/x", {"file", package}, {}, reply, "X-A: 1"), kPostHeaderRefused);
    EXPECT_EQ(HttpPostMultipart("http://127.0.0.1:1/x", {"file", package}, {}, reply, "X-A: 1\nX-B: 2\r\n"),
              kPostHeaderRefused);
}

// When extra lines are given, they are sent as headers and the default Accept line is left out.
TEST_F(MultipartUploadTest, ExtraHeaderLinesReplaceAccept)
{
    const std::string package = WriteFile("p.lmv", "data");
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("ok"); });
    std::string reply;
    ASSERT_EQ(HttpPostMultipart(peer.Base() + "/u", {"file", package}, {}, reply, "X-One: 1\r\nX-Two: 2\r\n"),
              kPostSent);
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Header("x-one"), "1");
    EXPECT_EQ(log[0].Header("x-two"), "2");
    EXPECT_FALSE(log[0].HasHeader("accept"));
}

// The peer announces the full text but sends only half of it. The result is a send failure, and
// reply stays empty rather than holding the partial text.
TEST_F(MultipartUploadTest, ReplyCutShortIsASendFailureNotSuccess)
{
    const std::string package = WriteFile("p.lmv", "data");
    LoopbackPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::Text("云应用更新安装成功，重启成功");
        reply.mode = PeerReply::Mode::CutShort;
        return reply;
    });
    std::string reply;
    EXPECT_EQ(HttpPostMultipart(peer.Base() + "/u", {"file", package}, {}, reply), kPostSendFailed);
    EXPECT_TRUE(reply.empty());
}

// A 307 reply is taken as the final answer: its body becomes the reply, and the second peer, which
// would receive the password field, is never contacted.
TEST_F(MultipartUploadTest, RedirectIsNotFollowedWithThePassword)
{
    const std::string package = WriteFile("p.lmv", "data");
    LoopbackPeer elsewhere([](const PeerRequest&) { return PeerReply::Text("took it"); });
    LoopbackPeer peer([&elsewhere](const PeerRequest&) {
        PeerReply reply = PeerReply::Text("moved");
        reply.status = 307;
        reply.headers.push_back({"Location", elsewhere.Base() + "/steal"});
        return reply;
    });
    std::string reply;
    EXPECT_EQ(HttpPostMultipart(peer.Base() + "/u", {"file", package}, {{"password", "secret"}}, reply), kPostSent);
    EXPECT_EQ(reply, "moved");
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
}

// Codes 0 and 16 map to no text, while 14 and 15 have texts.
TEST_F(MultipartUploadTest, ResultTexts)
{
    EXPECT_EQ(MultipartResultText(1), u"网站或者上传文件路径为空！");
    EXPECT_EQ(MultipartResultText(6), u"域名解析失败！");
    EXPECT_EQ(MultipartResultText(12), u"向服务器发送数据失败！");
    EXPECT_EQ(MultipartResultText(13), u"网络初始化失败！");
    EXPECT_TRUE(MultipartResultText(0).empty());
    EXPECT_FALSE(MultipartResultText(14).empty());
    EXPECT_EQ(MultipartResultText(15), u"安装包或它所在的文件夹是链接，未上传！请重新生成安装包。");
    EXPECT_TRUE(MultipartResultText(16).empty());
}
