// The version check and the news poll against a loopback peer, with the
// waits recorded instead of slept.

#include "LoopbackPeer.h"

#include "services/news/AlertLink.h"
#include "services/news/VersionNewsService.h"

#include <gtest/gtest.h>

using namespace servicetest;

namespace {

// Stands in for the service's hooks. lastId is what readLastNewsId returns, alerts collects every
// posted alert, and waits collects every pause asked for, so nothing is shown and nothing sleeps.
struct Recorder {
    std::u16string lastId = u"0";
    std::vector<DesktopAlertRecord> alerts;
    std::vector<std::chrono::milliseconds> waits;
};

// Points both the web host and the client endpoint at the peer, so every request either check
// makes reaches the loopback peer; "1.12" is the version that ends up in the check's path.
VersionNewsService MakeService(const LoopbackPeer& peer, Recorder& recorder)
{
    ServiceAddresses addresses;
    addresses.webHost = peer.Base();
    addresses.clientEndpoint = peer.Base();
    VersionNewsHooks hooks;
    hooks.readLastNewsId = [&recorder] { return recorder.lastId; };
    hooks.postAlert = [&recorder](DesktopAlertRecord record) { recorder.alerts.push_back(std::move(record)); };
    // Returning false is what lets PollNews come back after its first pause: the new-item test
    // sees exactly one request and one recorded wait.
    hooks.wait = [&recorder](std::chrono::milliseconds d) {
        recorder.waits.push_back(d);
        return false;
    };
    return VersionNewsService(addresses, u"1.12", hooks);
}

// A well-formed news reply: opening marker, id, title, text, link and closing marker, joined by
// five <br/> separators; the broken cases below drop a separator or change the closing marker.
const std::string kNews = "Lumivaret新闻<br/>17<br/>标题<br/>正文<br/>http://news.example/17<br/>Lumivaret新闻结束";

} // namespace

TEST(VersionCheckTest, RepliesAndTheirAlerts)
{
    struct Case {
        const char* name;
        PeerReply reply;
        bool alert;
    };
    // A valid link with status 500 still gives no alert, so the status is checked and not only the
    // body.
    PeerReply server500 = PeerReply::Text("http://dl.example/new.zip", 500);
    // A body of over 70 KiB that starts like a link is refused.
    PeerReply oversized = PeerReply::Text("http://dl.example/" + std::string(70 * 1024, 'a'));
    PeerReply cut = PeerReply::Text("http://dl.example/new.zip");
    // CutShort makes the peer close the connection before the whole body is sent.
    cut.mode = PeerReply::Mode::CutShort;
    const Case cases[] = {
        {"null", PeerReply::Text("null"), false},
        {"blank null", PeerReply::Text(" null \r\n"), false},
        {"download link", PeerReply::Text("http://dl.example/new.zip\r\n"), true},
        {"garbage", PeerReply::Text("<html>oops</html>"), false},
        {"empty", PeerReply::Text(""), false},
        {"server error", server500, false},
        {"oversized", oversized, false},
        {"cut short", cut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer([&c](const PeerRequest&) { return c.reply; });
        Recorder recorder;
        // A stored id of 23 shows that the version alert takes its id from the stored news id
        // (checked below as alert.id).
        recorder.lastId = u"23";
        MakeService(peer, recorder).CheckVersion();
        ASSERT_EQ(peer.RequestCount(), 1u);
        // The path is /index/check/version/ followed by the version given in MakeService.
        EXPECT_EQ(peer.Log()[0].target, "/index/check/version/1.12");
        ASSERT_EQ(recorder.alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            const DesktopAlertRecord& alert = recorder.alerts[0];
            EXPECT_EQ(alert.id, 23);
            EXPECT_EQ(alert.title, u"Lumivaret更新提示");
            EXPECT_EQ(alert.text, u"Lumivaret发布最新版本,点击下载最新版本!");
            // The reply's trailing \r\n is not part of the link.
            EXPECT_EQ(alert.link, u"http://dl.example/new.zip");
        }
    }
}

TEST(NewsPollTest, NewItemRaisesAnAlertThenPausesTwoMinutes)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(kNews); });
    Recorder recorder;
    recorder.lastId = u"16";
    MakeService(peer, recorder).PollNews();
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 1u);
    // The news poll uses a different path from the version check and sends its own user-agent.
    EXPECT_EQ(log[0].target, "/index.php?index/softnotice");
    EXPECT_EQ(log[0].Header("user-agent"), "KXNEWS");
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0].id, 17);
    EXPECT_EQ(recorder.alerts[0].title, u"标题");
    EXPECT_EQ(recorder.alerts[0].text, u"正文");
    EXPECT_EQ(recorder.alerts[0].link, u"http://news.example/17");
    // After a new item the poll asks for one pause of 120000 ms, which is two minutes.
    EXPECT_EQ(recorder.waits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(120000)}));
}

TEST(NewsPollTest, NothingShownForTheSameIdOrABrokenReply)
{
    struct Case {
        const char* name;
        std::u16string lastId;
        PeerReply reply;
    };
    // Without a Content-Length header the news reply is refused, even though its body is well
    // formed.
    PeerReply noLength = PeerReply::Text(kNews);
    noLength.sendContentLength = false;
    PeerReply cut = PeerReply::Text(kNews);
    cut.mode = PeerReply::Mode::CutShort;
    PeerReply oversized = PeerReply::Text(kNews + std::string(70 * 1024, ' '));
    // "17abc" reads as 17 (see ReadNewsId below), so it counts as the same id, and the item is not
    // shown again.
    const Case cases[] = {
        {"same id", u"17", PeerReply::Text(kNews)},
        {"same id with text after it", u"17abc", PeerReply::Text(kNews)},
        {"four separators", u"0", PeerReply::Text("Lumivaret新闻<br/>17<br/>t<br/>x<br/>Lumivaret新闻结束")},
        {"other closing", u"0", PeerReply::Text("Lumivaret新闻<br/>17<br/>t<br/>x<br/>l<br/>完")},
        {"no Content-Length", u"0", noLength},
        {"cut short", u"0", cut},
        {"oversized", u"0", oversized},
        {"server error", u"0", PeerReply::Text(kNews, 503)},
        {"starts with a zero byte", u"0", PeerReply::Text(std::string("\0\0", 2) + kNews)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackPeer peer([&c](const PeerRequest&) { return c.reply; });
        Recorder recorder;
        recorder.lastId = c.lastId;
        MakeService(peer, recorder).PollNews();
        EXPECT_TRUE(recorder.alerts.empty());
        // When no item is shown, no pause is asked for either.
        EXPECT_TRUE(recorder.waits.empty());
    }
}

TEST(NewsPollTest, AfterTheCatalogueAlertTheLastItemShowsAgain)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(kNews); });
    Recorder recorder;
    // The stored 1001 is higher than the item's 17, yet item 17 is shown, so the check is not a
    // plain greater-than against the stored id.
    recorder.lastId = u"1001";
    MakeService(peer, recorder).PollNews();
    EXPECT_EQ(recorder.alerts.size(), 1u);
}

// ReadNewsId takes the leading number only: empty or non-digit text gives 0, a minus sign is kept
// ("-5x" gives -5), and a value past the int range is clamped to INT32_MAX.
TEST(NewsIdTest, StoredIdReadsAsItsLeadingNumber)
{
    EXPECT_EQ(VersionNewsService::ReadNewsId(u"42"), 42);
    EXPECT_EQ(VersionNewsService::ReadNewsId(u""), 0);
    EXPECT_EQ(VersionNewsService::ReadNewsId(u"abc"), 0);
    EXPECT_EQ(VersionNewsService::ReadNewsId(u"-5x"), -5);
    EXPECT_EQ(VersionNewsService::ReadNewsId(u"99999999999"), INT32_MAX);
}

// http and https links open the browser whatever their letter case. Text starting with http that
// is no whole link, or that holds a space or a line break, does nothing. The catalogue text and
// the file: link both show the update log.
TEST(AlertLinkTest, WhatAClickOpens)
{
    struct Case {
        std::u16string link;
        AlertLinkAction action;
    };
    const Case cases[] = {
        {u"http://news.example/1", AlertLinkAction::OpenBrowser},
        {u"HTTP://NEWS.EXAMPLE/1", AlertLinkAction::OpenBrowser},
        {u"https://news.example/1", AlertLinkAction::OpenBrowser},
        {u"查看更新详情", AlertLinkAction::ShowUpdateLog},
        {u"", AlertLinkAction::Nothing},
        {u"httpfoo", AlertLinkAction::Nothing},
        {u"http://", AlertLinkAction::Nothing},
        {u"http://a.example/x y", AlertLinkAction::Nothing},
        {u"http://a.example/\n--arg", AlertLinkAction::Nothing},
        {u"file:///etc/passwd", AlertLinkAction::ShowUpdateLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link.begin(), c.link.end()));
        EXPECT_EQ(DecideAlertLinkAction(c.link), c.action);
    }
}
