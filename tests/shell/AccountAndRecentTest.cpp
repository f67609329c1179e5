/*
 * Tests the saved account and the recent-projects list against the config store that ShellFixture
 * sets up. The account tests check that SaveLogin writes the name into the config file but never
 * the password, and that LoadLogin brings both back into g_App. The password is read back by name
 * from platform::SecretStore, which TearDown clears. The recent-list tests drive RecentFileList
 * and AddRecentProject against the "Recent File List" key. RewriteCounter watches the store's
 * folder with inotify, so a test can count how many times the store file is replaced by one save.
 */
#include "ShellTestUtil.h"

#include "shell/core/AppState.h"
#include "shell/core/RecentProjects.h"
#include "shell/core/SavedAccount.h"

#include <sys/inotify.h>
#include <unistd.h>

using platform::ConfigStore;
using shelltest::ShellFixture;
using supporttest::ReadBytes;
using supporttest::Utf8;

namespace {

// Removes the secret saved for "zhang" before the fixture's own cleanup, so it does not carry over
// into later tests.
class SavedAccountTest : public ShellFixture {
protected:
    void TearDown() override
    {
        platform::SecretStore::Remove(u"zhang");
        ShellFixture::TearDown();
    }
};

// Counts the times a file is put in place in a folder (a rewrite through a
// temporary file and a rename is one): each is a point where a kill cuts.
class RewriteCounter {
public:
    // Non-blocking, so Count can drain the events that are queued without waiting for more.
    // IN_MOVED_TO catches a temporary file being renamed onto the name, and IN_CLOSE_WRITE a
    // direct write. A rewrite through a temporary file therefore adds one to the count, because
    // its close-write event carries the temporary name.
    explicit RewriteCounter(const std::filesystem::path& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }
    ~RewriteCounter() { close(m_fd); }
    RewriteCounter(const RewriteCounter&) = delete;
    RewriteCounter& operator=(const RewriteCounter&) = delete;
    // Rewrites of the file so far.
    int Count(const std::string& fileName)
    {
        // Aligned so that the inotify_event records read from the buffer can be cast in place.
        alignas(inotify_event) char buffer[8192];
        // Reads until read stops returning data. Matches are added to m_count, so each call
        // returns the running total since the counter was made.
        for (ssize_t length; (length = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Only events with a name can match, and only when the name equals the store
                // file's name exactly.
                if (event->len > 0 && fileName == event->name)
                    ++m_count;
                // Each record is the fixed header followed by len bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

class RecentProjectsTest : public ShellFixture {
protected:
    static std::string stored(const char16_t* name)
    {
        return Utf8(ConfigStore::ReadValue(u"Recent File List", name).value_or(u"<none>"));
    }
};

} // namespace

TEST_F(SavedAccountTest, ThePasswordNeverReachesTheConfigFile)
{
    ASSERT_TRUE(SavedAccount::SaveLogin(u"zhang", u"s3cret-密码"));
    const std::string file = ReadBytes(ConfigStore::FilePath());
    EXPECT_NE(file.find("lmvName=zhang"), std::string::npos);
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    EXPECT_EQ(file.find("lmvPwd"), std::string::npos);

    // A stale name in g_App must be replaced by the one that LoadLogin reads.
    g_App.strAccountName = u"stale";
    SavedAccount::LoadLogin();
    EXPECT_EQ(Utf8(g_App.strAccountName), "zhang");
    EXPECT_EQ(Utf8(g_App.strAccountPassword), "s3cret-密码");
}

TEST_F(SavedAccountTest, APasswordLeftInClearIsDeletedOnTheNextSave)
{
    // An lmvPwd value that is already in the store in clear text is removed by the next SaveLogin.
    ASSERT_TRUE(ConfigStore::WriteValue(u"Settings", u"lmvPwd", u"old-clear-text"));
    ASSERT_TRUE(SavedAccount::SaveLogin(u"zhang", u"new"));
    EXPECT_EQ(ReadBytes(ConfigStore::FilePath()).find("old-clear-text"), std::string::npos);
}

TEST_F(SavedAccountTest, WithoutAStoredNameTheAccountStaysEmpty)
{
    g_App.strAccountName = u"x";
    g_App.strAccountPassword = u"y";
    // LoadLogin empties both fields with no Settings key at all, and again when the key exists but
    // holds no name.
    SavedAccount::LoadLogin();
    EXPECT_TRUE(g_App.strAccountName.empty());
    EXPECT_TRUE(g_App.strAccountPassword.empty());
    ASSERT_TRUE(ConfigStore::CreateKey(u"Settings"));
    SavedAccount::LoadLogin();
    EXPECT_TRUE(g_App.strAccountName.empty());
}

TEST_F(RecentProjectsTest, TheListKeepsFourProjectsNewestFirstAndSavesOverTheKey)
{
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File7", u"/left/over"));
    RecentFileList list;
    // The five adds leave e,d,c,b (a falls off at four), and adding c again moves it to the front:
    // c,e,d,b. At(4) is past the end and gives an empty string.
    for (const char16_t* path : {u"/a.lmvproj", u"/b.lmvproj", u"/c.lmvproj", u"/d.lmvproj", u"/e.lmvproj"})
        list.Add(path);
    list.Add(u"/c.lmvproj");
    list.Remove(u"/B.lmvproj"); // letter case counts: nothing removed
    ASSERT_EQ(list.Entries().size(), 4u);
    EXPECT_EQ(Utf8(list.At(0)), "/c.lmvproj");
    EXPECT_EQ(Utf8(list.At(3)), "/b.lmvproj");
    EXPECT_EQ(list.At(4), u"");
    // Save replaces the whole key, so the File7 value that was already there does not survive.
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(stored(u"File1"), "/c.lmvproj");
    EXPECT_EQ(stored(u"File7"), "<none>");

    RecentFileList loaded;
    loaded.Load();
    EXPECT_EQ(loaded.Entries(), list.Entries());
}

// A kill between two rewrites of the store would leave part of the list:
// the list is written in one rewrite, when saved at exit and when a
// project is put first.
TEST_F(RecentProjectsTest, TheListIsWrittenInOneRewriteOfTheStore)
{
    // Five old entries are stored first, so the save must also drop File5 while writing File1 to
    // File4.
    for (const char16_t* name : {u"File1", u"File2", u"File3", u"File4", u"File5"})
        ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", name, u"/old.lmvproj"));
    RewriteCounter rewrites(ConfigStore::FilePath().parent_path());
    const std::string file = ConfigStore::FilePath().filename().string();
    RecentFileList list;
    for (const char16_t* path : {u"/a.lmvproj", u"/b.lmvproj", u"/c.lmvproj", u"/d.lmvproj"})
        list.Add(path);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(rewrites.Count(file), 1);
    EXPECT_EQ(ConfigStore::ValueNames(u"Recent File List"),
              (std::vector<std::u16string>{u"File1", u"File2", u"File3", u"File4"}));
    EXPECT_EQ(stored(u"File1"), "/d.lmvproj");

    // The list d,c,b,a becomes b,d,c,a, written in one more rewrite, which makes two in total.
    AddRecentProject(u"/b.lmvproj");
    EXPECT_EQ(rewrites.Count(file), 2);
    EXPECT_EQ(stored(u"File1"), "/b.lmvproj");
    EXPECT_EQ(stored(u"File2"), "/d.lmvproj");
    EXPECT_EQ(stored(u"File4"), "/a.lmvproj");
}

TEST_F(RecentProjectsTest, OnlyProjectFilesEnterTheList)
{
    // The .lmvproj extension is compared with its letter case.
    EXPECT_TRUE(IsRecentListPath(u"/p/a.lmvproj"));
    EXPECT_FALSE(IsRecentListPath(u"/p/a.LMVPROJ"));
    EXPECT_FALSE(IsRecentListPath(u"/p/main.t"));
}

TEST_F(RecentProjectsTest, AddRecentProjectReordersOnlyAListThatHasEntries)
{
    AddRecentProject(u"/new.lmvproj"); // no key: nothing is created
    EXPECT_FALSE(ConfigStore::KeyExists(u"Recent File List"));
    ASSERT_TRUE(ConfigStore::CreateKey(u"Recent File List"));
    AddRecentProject(u"/new.lmvproj"); // empty list: nothing is added
    EXPECT_EQ(stored(u"File1"), "<none>");

    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File1", u"/a.lmvproj"));
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File2", u"/b.lmvproj"));
    ASSERT_TRUE(ConfigStore::WriteValue(u"Recent File List", u"File3", u"/c.lmvproj"));
    // With a,b,c stored, adding b gives b,a,c. Adding d then gives d,b,a,c, and adding e gives
    // e,d,b,a, which drops c at four.
    AddRecentProject(u"/b.lmvproj");
    EXPECT_EQ(stored(u"File1"), "/b.lmvproj");
    EXPECT_EQ(stored(u"File2"), "/a.lmvproj");
    EXPECT_EQ(stored(u"File3"), "/c.lmvproj");
    AddRecentProject(u"/d.lmvproj");
    AddRecentProject(u"/e.lmvproj");
    EXPECT_EQ(stored(u"File1"), "/e.lmvproj");
    EXPECT_EQ(stored(u"File4"), "/a.lmvproj");
}
