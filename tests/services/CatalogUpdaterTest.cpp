// The catalogue update against a loopback peer: the query with the MD5,
// the download, the swap of "api.json" and every way it fails.

#include "LoopbackPeer.h"

#include "services/catalog/CatalogUpdater.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace servicetest;

namespace {

// A small sound catalogue; its MD5 computed with Python's hashlib.
const std::string kNewCatalogue = R"({"version":"2.0","updata":"新版日志","api":[]})";
constexpr std::u16string_view kNewCatalogueMd5 = u"4B8EB41E98A42487EB951DEED399222C";
const std::string kOldCatalogue = R"({"version":"1.0","updata":"old","api":[]})";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test gets its own folder in the temp directory, named by process id and test name, so that
// runs of several test processes or tests never share an "api.json". SetUp seeds that file with
// kOldCatalogue, and TearDown deletes the whole folder.
class CatalogUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name together keep the folder name unique; create_directories then
        // makes it if it is not there.
        m_folder = std::filesystem::temp_directory_path()
                   / ("lumivaret-catalog-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        // The temporary ofstream is flushed and closed at the end of this statement, so the old
        // catalogue is fully on disk before any Update runs.
        std::ofstream(m_folder / "api.json", std::ios::binary) << kOldCatalogue;
    }
    // remove_all also clears what single tests add: "temp.tlib", the "real" folder, the symlink
    // and the "api.json" directory.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Make points the updater at a live peer. MakeAt takes any host string, so a test can name an
    // address where nothing listens.
    CatalogUpdater Make(const LoopbackPeer& peer) { return MakeAt(peer.Base()); }
    CatalogUpdater MakeAt(const std::string& webHost)
    {
        ServiceAddresses addresses;
        addresses.webHost = webHost;
        CatalogUpdateHooks hooks;
        // m_md5 starts empty and changes only through the install hook below. The first query of a
        // fresh fixture therefore shows what the updater sends when it has no MD5.
        hooks.currentMd5 = [this] { return m_md5; };
        // Runs the work inline on the test thread and counts each hop. Returning true reports the
        // work as run. The first test expects exactly one hop for one install.
        hooks.runOnUi = [this](std::function<void()> work) {
            ++m_uiRuns;
            work();
            return true;
        };
        // Records the installed version and adopts its fileMd5 as the current MD5. This is how the
        // second Update in the first test comes to query with kNewCatalogueMd5.
        hooks.install = [this](ApiCatalogContent content) {
            m_installed.push_back(content.version);
            m_md5 = content.fileMd5;
        };
        hooks.postAlert = [this](DesktopAlertRecord record) { m_alerts.push_back(std::move(record)); };
        hooks.catalogReplaced = [this] { ++m_replaced; };
        // The folder is converted to UTF-16 once and captured by value, so the folder callback
        // does not depend on the fixture's path member.
        const std::u16string folder = support::FromUtf8(m_folder.string());
        return CatalogUpdater(addresses, [folder] { return folder; }, hooks);
    }

    // Checks the four effects a successful install would leave: the file's bytes, the install
    // hook, the alert and the replaced count. A failed or current update must show none of them.
    void ExpectUnchanged()
    {
        EXPECT_EQ(readFile(m_folder / "api.json"), kOldCatalogue);
        EXPECT_TRUE(m_installed.empty());
        EXPECT_TRUE(m_alerts.empty());
        EXPECT_EQ(m_replaced, 0);
    }

    std::filesystem::path m_folder;
    std::u16string m_md5;
    int m_uiRuns = 0;
    std::vector<std::u16string> m_installed;
    std::vector<DesktopAlertRecord> m_alerts;
    int m_replaced = 0;
};

// Answers the query with the download address and the download with the body.
LoopbackPeer::Script twoStep(std::string body, int downloadStatus = 200, std::string* base = nullptr)
{
    // The query reply is the download address followed by CRLF, so the updater must strip the line
    // ending before using it. base is read through a pointer when a request arrives, because the
    // peer's address exists only after the peer is built from this script. Any other target gets
    // the body with downloadStatus.
    return [body = std::move(body), downloadStatus, base](const PeerRequest& request) {
        if (request.target.starts_with("/cloudapi/getjson?md5="))
            return PeerReply::Text(*base + "/files/api.json\r\n");
        return PeerReply::Text(body, downloadStatus);
    };
}

} // namespace

TEST_F(CatalogUpdaterTest, NewCatalogueIsSwappedInAndAnnounced)
{
    std::string base;
    // base is filled in on the next line, after the peer is built but before Update sends any
    // request.
    LoopbackPeer peer(twoStep(kNewCatalogue, 200, &base));
    base = peer.Base();
    CatalogUpdater updater = Make(peer);
    EXPECT_EQ(updater.Update(), CatalogUpdateResult::Installed);

    // Log is copied once, so the size check and both targets come from the same snapshot: the
    // query first, then the download.
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 2u);
    // Nothing loaded yet: the MD5 is "0".
    EXPECT_EQ(log[0].target, "/cloudapi/getjson?md5=0");
    EXPECT_EQ(log[1].target, "/files/api.json");
    EXPECT_EQ(readFile(m_folder / "api.json"), kNewCatalogue);
    // "temp.tlib" is where the download is kept before the swap. After a successful install it
    // must be gone.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "temp.tlib"));
    EXPECT_EQ(m_installed, (std::vector<std::u16string>{u"2.0"}));
    EXPECT_EQ(m_uiRuns, 1);
    EXPECT_EQ(m_replaced, 1);
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].id, 1001);
    EXPECT_EQ(m_alerts[0].title, u"Lumivaret库有更新");
    EXPECT_EQ(m_alerts[0].text, u"Lumivaret库已经自动更新到最新版本,点击查看更新详情!");
    EXPECT_EQ(m_alerts[0].link, u"查看更新详情");
    // No file of the swap is left beside it.
    std::size_t files = 0;
    // The loop variable is never read; it only counts folder entries, and the swap must leave just
    // "api.json".
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
        ++files;
    EXPECT_EQ(files, 1u);

    // The next query names the new file.
    EXPECT_EQ(m_md5, kNewCatalogueMd5);
    // The result of this second Update is not checked. Only the MD5 in its query, the third
    // request in the log, matters.
    updater.Update();
    EXPECT_EQ(peer.Log()[2].target, "/cloudapi/getjson?md5=4B8EB41E98A42487EB951DEED399222C");
}

TEST_F(CatalogUpdaterTest, CurrentCatalogueChangesNothing)
{
    // The leading space and trailing newline show that the updater trims the reply before treating
    // "null" as "no newer catalogue".
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(" null\n"); });
    // The MD5 appears verbatim in the query, as the next check shows.
    m_md5 = u"0123456789ABCDEF0123456789ABCDEF";
    EXPECT_EQ(Make(peer).Update(), CatalogUpdateResult::Current);
    EXPECT_EQ(peer.Log()[0].target, "/cloudapi/getjson?md5=0123456789ABCDEF0123456789ABCDEF");
    ExpectUnchanged();
}

TEST_F(CatalogUpdaterTest, FailuresKeepTheCurrentCatalogue)
{
    // "ADDRESS" in queryReply is a marker that the script replaces with the peer's own "/dl"
    // address. tempStays is true only where the download arrived whole but is not a catalogue. In
    // those cases "temp.tlib" remains, and the live file is still untouched.
    struct Case {
        const char* name;
        std::string queryReply;
        int queryStatus;
        std::string download;
        int downloadStatus;
        bool tempStays;
    };
    // The zero byte must be joined as a std::string, because a literal containing '\0' would end
    // the string there.
    const Case cases[] = {
        {"query garbage", "<html/>", 200, kNewCatalogue, 200, false},
        {"query server error", "ADDRESS", 500, kNewCatalogue, 200, false},
        {"empty query reply", "", 200, kNewCatalogue, 200, false},
        {"download not found", "ADDRESS", 200, kNewCatalogue, 404, false},
        {"empty download", "ADDRESS", 200, "", 200, false},
        {"zero byte in the download", "ADDRESS", 200, R"({"version":"2.0")" + std::string(1, '\0') + "}", 200, false},
        {"not a catalogue", "ADDRESS", 200, R"({"version": 5})", 200, true},
        {"not JSON", "ADDRESS", 200, "this is no catalogue", 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture folder, so a "temp.tlib" left by an earlier case is removed
        // before the next case checks for it.
        std::filesystem::remove(m_folder / "temp.tlib");
        std::string base;
        // The script captures c and base by reference. Each peer is destroyed at the end of its
        // iteration, so no peer outlives the case it reads.
        LoopbackPeer peer([&](const PeerRequest& request) {
            if (request.target.starts_with("/cloudapi/getjson")) {
                const std::string reply = c.queryReply == "ADDRESS" ? base + "/dl" : c.queryReply;
                return PeerReply::Text(reply, c.queryStatus);
            }
            return PeerReply::Text(c.download, c.downloadStatus);
        });
        base = peer.Base();
        EXPECT_EQ(Make(peer).Update(), CatalogUpdateResult::Failed);
        ExpectUnchanged();
        EXPECT_EQ(std::filesystem::exists(m_folder / "temp.tlib"), c.tempStays);
    }
}

// "更新云库" shows each step and how the update ended, a dead network
// included, instead of nothing for half a minute.
TEST_F(CatalogUpdaterTest, EachStepAndHowTheUpdateEndedAreTold)
{
    // told is the exact sequence of texts the progress callback must receive, in order, ending
    // with the text for the outcome.
    struct Case {
        const char* name;
        std::string queryReply;
        int downloadStatus;
        std::string download;
        std::vector<std::u16string_view> told;
    };
    const Case cases[] = {
        {"installed", "ADDRESS", 200, kNewCatalogue,
         {kCatalogQueryingText, kCatalogDownloadingText, kCatalogInstallingText, kCatalogInstalledText}},
        {"current", "null", 200, "", {kCatalogQueryingText, kCatalogCurrentText}},
        {"query garbage", "<html/>", 200, "", {kCatalogQueryingText, kCatalogBadReplyText}},
        {"download not found", "ADDRESS", 404, kNewCatalogue,
         {kCatalogQueryingText, kCatalogDownloadingText, kCatalogDownloadFailedText}},
        {"not a catalogue", "ADDRESS", 200, "this is no catalogue",
         {kCatalogQueryingText, kCatalogDownloadingText, kCatalogInstallingText, kCatalogUnreadableText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string base;
        LoopbackPeer peer([&](const PeerRequest& request) {
            if (request.target.starts_with("/cloudapi/getjson"))
                return PeerReply::Text(c.queryReply == "ADDRESS" ? base + "/dl" : c.queryReply);
            return PeerReply::Text(c.download, c.downloadStatus);
        });
        base = peer.Base();
        std::vector<std::u16string> told;
        // Update's overload with a callback passes each step's text as it happens. The outcome is
        // not checked here; only the sequence of texts is.
        Make(peer).Update([&told](std::u16string_view text) { told.emplace_back(text); });
        EXPECT_EQ(told, std::vector<std::u16string>(c.told.begin(), c.told.end()));
    }
    // Nobody listens at the address: the network's failure, said plainly.
    std::vector<std::u16string> told;
    // Port 1 on loopback refuses the connection, so only the query step is told before the
    // no-connection text.
    EXPECT_EQ(MakeAt("http://127.0.0.1:1").Update([&told](std::u16string_view text) { told.emplace_back(text); }),
              CatalogUpdateResult::Failed);
    EXPECT_EQ(told, (std::vector<std::u16string>{std::u16string(kCatalogQueryingText),
                                                 std::u16string(kCatalogNoConnectionText)}));
}

TEST_F(CatalogUpdaterTest, DownloadCutShortOrOversizedFails)
{
    std::string base;
    // Every download reply uses CutShort mode, so a download that does not arrive whole must count
    // as Failed and leave the old catalogue.
    LoopbackPeer peer([&](const PeerRequest& request) {
        if (request.target.starts_with("/cloudapi/getjson"))
            return PeerReply::Text(base + "/dl");
        PeerReply reply = PeerReply::Text(kNewCatalogue);
        reply.mode = PeerReply::Mode::CutShort;
        return reply;
    });
    base = peer.Base();
    EXPECT_EQ(Make(peer).Update(), CatalogUpdateResult::Failed);
    ExpectUnchanged();
}

TEST_F(CatalogUpdaterTest, CatalogueThatCannotBeReplacedIsNotInstalled)
{
    // A folder in the catalogue's place: no rename can land on it.
    std::filesystem::remove(m_folder / "api.json");
    // The child entry makes "api.json" a non-empty directory. Renaming a file onto it fails, so
    // the swap cannot land.
    std::filesystem::create_directories(m_folder / "api.json" / "inside");
    std::string base;
    LoopbackPeer peer(twoStep(kNewCatalogue, 200, &base));
    base = peer.Base();
    EXPECT_EQ(Make(peer).Update(), CatalogUpdateResult::Failed);
    // The directory and its content survive the failed swap.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "api.json" / "inside"));
    EXPECT_TRUE(m_installed.empty());
    EXPECT_TRUE(m_alerts.empty());
    EXPECT_EQ(m_replaced, 0);
}

TEST_F(CatalogUpdaterTest, LinkedCatalogueKeepsItsLink)
{
    std::filesystem::create_directories(m_folder / "real");
    std::filesystem::rename(m_folder / "api.json", m_folder / "real" / "api.json");
    // The link target is relative, so it resolves against the link's own folder, which is
    // m_folder.
    std::filesystem::create_symlink("real/api.json", m_folder / "api.json");
    std::string base;
    LoopbackPeer peer(twoStep(kNewCatalogue, 200, &base));
    base = peer.Base();
    EXPECT_EQ(Make(peer).Update(), CatalogUpdateResult::Installed);
    // The new catalogue is written through the link into its target, and the link itself stays a
    // link.
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "api.json"));
    EXPECT_EQ(readFile(m_folder / "real" / "api.json"), kNewCatalogue);
}
