// The readers of the service's replies: version and catalogue answers,
// the news frame and the application list.

#include "services/web/ServiceAddresses.h"
#include "services/web/ServiceReplies.h"

#include <gtest/gtest.h>

TEST(AddressReplyTest, NullLinkOrIgnored)
{
    struct Case {
        const char* reply;
        AddressReply::Kind kind;
        const char* address;
    };
    const Case cases[] = {
        {"null", AddressReply::Kind::Current, ""},
        {" null \r\n", AddressReply::Kind::Current, ""},
        {"NULL", AddressReply::Kind::Ignored, ""},
        {"http://dl.example/ide.zip\n", AddressReply::Kind::Address, "http://dl.example/ide.zip"},
        {"  https://dl.example/api.json", AddressReply::Kind::Address, "https://dl.example/api.json"},
        {"HTTP://dl.example/x", AddressReply::Kind::Ignored, ""},
        {"ftp://dl.example/x", AddressReply::Kind::Ignored, ""},
        {"<html>error</html>", AddressReply::Kind::Ignored, ""},
        {"", AddressReply::Kind::Ignored, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const AddressReply reply = ParseAddressReply(c.reply);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.address, c.address);
    }
    // Bytes after a zero byte are not part of the text.
    EXPECT_EQ(ParseAddressReply(std::string("null\0garbage", 12)).kind, AddressReply::Kind::Current);
}

// A frame is the opening piece, then id, title, text and link, then the closing piece, split by
// five "<br/>" markers. Each field is trimmed of spaces, and whitespace around the whole reply,
// including the final CR LF, is allowed.
TEST(NewsFrameTest, WellFormedItem)
{
    const auto item = ParseNewsFrame(" Lumivaret新闻 <br/> 42 <br/>新功能<br/> 现在可以上传了 <br/>"
                                     "http://news.example/42<br/>Lumivaret新闻结束\r\n");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, 42);
    EXPECT_EQ(item->title, u"新功能");
    EXPECT_EQ(item->text, u"现在可以上传了");
    EXPECT_EQ(item->link, u"http://news.example/42");
}

// A frame is refused unless it has exactly five "<br/>" markers, the exact opening and closing
// pieces and nothing after the closing piece. Bytes that are not valid UTF-8 are refused too.
TEST(NewsFrameTest, BrokenFramesAreRefused)
{
    const char* broken[] = {
        "Lumivaret新闻<br/>1<br/>t<br/>x<br/>Lumivaret新闻结束",        // four separators
        "Lumivaret新闻<br/>1<br/>t<br/>x<br/>l<br/>Lumivaret新闻结",     // wrong closing piece
        "Lumivaret<br/>1<br/>t<br/>x<br/>l<br/>Lumivaret新闻结束",       // wrong opening piece
        "Lumivaret新闻<br/>1<br/>t<br/>x<br/>l<br/>Lumivaret新闻结束<br/>", // more after the closing
        "Lumivaret新闻<br>1<br>t<br>x<br>l<br>Lumivaret新闻结束",        // other separators
        "",
        "\xff\xfe\xfd",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseNewsFrame(text));
    }
}

TEST(NewsFrameTest, IdsAndLongFields)
{
    struct Case {
        const char* id;
        int32_t expected;
    };
    // The id is the number at the start of the field: "12abc" gives 12, "abc" gives 0, and a value
    // above the 32-bit range is clamped to INT32_MAX.
    const Case ids[] = {{"7", 7}, {"-3", -3}, {"12abc", 12}, {"abc", 0}, {"99999999999", INT32_MAX}};
    for (const Case& c : ids) {
        SCOPED_TRACE(c.id);
        const auto item = ParseNewsFrame(std::string("Lumivaret新闻<br/>") + c.id
                                         + "<br/>t<br/>x<br/>l<br/>Lumivaret新闻结束");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->id, c.expected);
    }
    const std::string title(100, 'T');
    const std::string text(300, 'X');
    const std::string link = "http://e.example/" + std::string(300, 'a');
    const auto item = ParseNewsFrame("Lumivaret新闻<br/>5<br/>" + title + "<br/>" + text + "<br/>" + link
                                     + "<br/>Lumivaret新闻结束");
    ASSERT_TRUE(item);
    // The title is cut to 63 UTF-16 units and the text to 255. The 317-character link is longer
    // than its limit and comes back empty.
    EXPECT_EQ(item->title.size(), 63u);
    EXPECT_EQ(item->text.size(), 255u);
    // A cut address would lead elsewhere: it is dropped.
    EXPECT_TRUE(item->link.empty());
}

TEST(NewsFrameTest, CutNeverSplitsASurrogatePair)
{
    // 62 letters, then U+1F600 (two units) across the 63-unit limit.
    const std::string title = std::string(62, 'a') + "\xF0\x9F\x98\x80";
    const auto item = ParseNewsFrame("Lumivaret新闻<br/>5<br/>" + title + "<br/>x<br/>l<br/>Lumivaret新闻结束");
    ASSERT_TRUE(item);
    // The emoji would take units 62 and 63, so a plain cut at 63 would keep a lone high surrogate.
    // Both units are dropped instead, which leaves 62.
    EXPECT_EQ(item->title, std::u16string(62, u'a'));
}

TEST(AppListTest, ObjectOfStrings)
{
    // Each entry becomes an id and name pair converted from UTF-8 to UTF-16, read here in the
    // order they appear in the text.
    const AppListReply reply = ParseAppList(R"({"1001":"我的应用","1002":"Shop"})");
    ASSERT_EQ(reply.kind, AppListReply::Kind::List);
    ASSERT_EQ(reply.apps.size(), 2u);
    EXPECT_EQ(reply.apps[0].first, u"1001");
    EXPECT_EQ(reply.apps[0].second, u"我的应用");
    EXPECT_EQ(reply.apps[1].first, u"1002");
    EXPECT_EQ(reply.apps[1].second, u"Shop");
    // An empty object is still a List, with no apps, not the Empty kind.
    EXPECT_EQ(ParseAppList("{}").kind, AppListReply::Kind::List);
    // Names are UTF-8 too.
    const AppListReply named = ParseAppList(R"({"应用一":"x"})");
    ASSERT_EQ(named.kind, AppListReply::Kind::List);
    EXPECT_EQ(named.apps[0].first, u"应用一");
}

TEST(AppListTest, AnythingElseIsMalformedNeverAnException)
{
    // 100000 levels of nesting must come back as Malformed, neither throwing nor exhausting the
    // stack, whether the nesting is at the top level or inside a value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string cases[] = {
        R"(["a","b"])",       R"({"1":1})",       R"({"1":null})", R"({"1":{"x":"y"}})",
        R"("just text")",     "null",             "not json",      R"({"1":"a"} trailing)",
        R"({"1":"a",})",      "{\"1\":\"a\"",     deep,            "{\"a\":" + deep + "}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(ParseAppList(text).kind, AppListReply::Kind::Malformed);
    }
    // Only an empty reply is Empty, which lets the caller tell "no answer" apart from "bad
    // answer".
    EXPECT_EQ(ParseAppList("").kind, AppListReply::Kind::Empty);
}

// The version is added as a path segment, and an empty hash is sent as md5=0. The list query goes
// to the client endpoint, with a space sent as "+".
TEST(ServiceAddressesTest, PathsAndEncodedQuery)
{
    ServiceAddresses addresses;
    addresses.webHost = "http://web.example";
    addresses.clientEndpoint = "http://client.example:82";
    EXPECT_EQ(addresses.VersionCheck("1.12"), "http://web.example/index/check/version/1.12");
    EXPECT_EQ(addresses.News(), "http://web.example/index.php?index/softnotice");
    EXPECT_EQ(addresses.CatalogQuery(""), "http://web.example/cloudapi/getjson?md5=0");
    EXPECT_EQ(addresses.CatalogQuery("ABCDEF0123"), "http://web.example/cloudapi/getjson?md5=ABCDEF0123");
    // "张" and "三" are E5 BC A0 and E4 B8 89 in UTF-8; "&" and "=" in the
    // password cannot end its value.
    EXPECT_EQ(addresses.AppList("张 三", "p&w=d"),
              "http://client.example:82/cloudapi/GetAppInfo?username=%E5%BC%A0+%E4%B8%89&password=p%26w%3Dd");
    EXPECT_EQ(addresses.Upload(), "http://client.example:82/cloudapi/Cloudapp_update");
}

// One address sets both bases, with its trailing slash dropped. Two addresses, split by ';' here
// and by a space further below, set the web host and then the client endpoint. Text with no http
// or https address, or nullptr, keeps the built-in bases.
TEST(ServiceAddressesTest, EnvironmentReplacesTheBuiltInBases)
{
    const ServiceAddresses builtIn;
    EXPECT_TRUE(builtIn.webHost.starts_with("http://"));
    EXPECT_TRUE(builtIn.clientEndpoint.ends_with(":82"));

    const ServiceAddresses one = ServiceAddresses::FromEnvironmentText("http://127.0.0.1:5000/");
    EXPECT_EQ(one.webHost, "http://127.0.0.1:5000");
    EXPECT_EQ(one.clientEndpoint, "http://127.0.0.1:5000");
    const ServiceAddresses two = ServiceAddresses::FromEnvironmentText("https://a.example;http://b.example:82");
    EXPECT_EQ(two.webHost, "https://a.example");
    EXPECT_EQ(two.clientEndpoint, "http://b.example:82");
    const ServiceAddresses bad = ServiceAddresses::FromEnvironmentText("file:///tmp ftp://x");
    EXPECT_EQ(bad.webHost, builtIn.webHost);
    EXPECT_EQ(bad.clientEndpoint, builtIn.clientEndpoint);
    EXPECT_EQ(ServiceAddresses::FromEnvironmentText(nullptr).webHost, builtIn.webHost);
}
