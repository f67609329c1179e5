// The start page without a display: the labels of the recent buttons, the
// examples collected from the category folders, the page's markup with
// every path escaped, the messages of its clicks and the settings written
// when it goes.

#include "shell/ShellTestUtil.h"

#include "shell/core/StartPageBuilder.h"
#include "shell/core/StartPagePresenter.h"

using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// Each test gets its own program folder from ShellFixture, and Touch places example files inside
// it.
class StartPageTest : public shelltest::ShellFixture {
protected:
    // An empty file at the path below the program folder.
    void Touch(const std::string& relative)
    {
        // WriteBytes only writes the file, so the folders above it are created first. For
        // "Examples/基本语法/甲/甲.lmvproj" that means Examples, 基本语法 and 甲.
        std::filesystem::create_directories((m_programFolder / relative).parent_path());
        WriteBytes(m_programFolder / relative, "");
    }
    std::u16string Category(const std::string& name) const
    {
        // Category gives the path of a category folder under Examples with a trailing "/", which
        // is the form CollectExamples is called with here.
        return U16(m_programFolder / "Examples" / name) + u"/";
    }
    static std::string Count(const std::string& text, const std::string& part)
    {
        // Count counts matches that do not overlap, because each search resumes after the whole
        // match. For example, "aaaa" searched for "aa" gives 2, not 3. The result is a string, so
        // a failed EXPECT_EQ prints both counts as text.
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return std::to_string(count);
    }
};

} // namespace

// Going by the cases, the title is the text after the last "/" up to the first "." after it.
// "/work/a.b/c.d.lmvproj" gives "c". The title is empty when there is no "/", no "." after it, or
// the "." follows the "/" directly.
TEST(RecentProjectTitleTest, NameBetweenSeparatorAndFirstDot)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"/work/demo/demo.lmvproj", u"demo"},
        {u"/work/a.b/c.d.lmvproj", u"c"},
        {u"/work/项目/项目.lmvproj", u"项目"},
        {u"demo.lmvproj", u""},       // no separator
        {u"/work/noextension", u""},  // no "."
        {u"/work/.lmvproj", u""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(Utf8(RecentProjectTitle(path)), Utf8(title)) << Utf8(path);
}

// Only files directly inside a visible subfolder of the category are kept, each listed as
// "folder|file name". The extension is matched without regard to letter case or a trailing blank.
// A file loose in the category, a file one level deeper, a folder named like a project and
// anything under ".hidden" are all left out.
TEST_F(StartPageTest, CollectsEveryProjectFileDirectlyInEachExampleFolder)
{
    Touch("Examples/基本语法/甲/甲.lmvproj");
    Touch("Examples/基本语法/甲/旧版.lmvproj");       // two files: two links with the same text
    Touch("Examples/基本语法/乙/DEMO.LMVPROJ");       // listed in its own letter case
    Touch("Examples/基本语法/乙/notes.txt");
    Touch("Examples/基本语法/丙/spaced.lmvproj ");    // blanks around the name do not count
    Touch("Examples/基本语法/丙/deeper/inner.lmvproj"); // not directly in the folder
    Touch("Examples/基本语法/.hidden/h.lmvproj");
    Touch("Examples/基本语法/loose.lmvproj");          // not in an example folder
    std::filesystem::create_directories(m_programFolder / "Examples/基本语法/丁/folder.lmvproj");

    // Starting from a "stale" entry shows the list is replaced rather than appended to. For a
    // category with no folder, the call returns false and the list comes back empty.
    std::vector<std::u16string> list{u"stale"};
    ASSERT_TRUE(CollectExamples(Category("基本语法"), list));
    std::vector<std::string> entries;
    for (const std::u16string& entry : list)
        entries.push_back(Utf8(entry));
    // The entries are sorted before comparing, so the order the folders are read in does not
    // matter.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"丙|spaced.lmvproj ", "乙|DEMO.LMVPROJ", "甲|旧版.lmvproj",
                                                 "甲|甲.lmvproj"}));

    list = {u"stale"};
    EXPECT_FALSE(CollectExamples(Category("未分类"), list));
    EXPECT_TRUE(list.empty());
}

TEST_F(StartPageTest, PageShowsVersionRecentButtonsAndExampleLinks)
{
    Touch("Examples/基本语法/问候/问候.lmvproj");
    Touch("Examples/高级应用/工具/工具.lmvproj");
    // Thirteen uncategorized examples, e100 to e112, are one more than the twelve UnNamed ids that
    // DecodeStartPageMessage accepts.
    for (int i = 0; i < 13; ++i)
        Touch("Examples/未分类/e" + std::to_string(100 + i) + "/x.lmvproj");

    StartPageContent content;
    content.version = u"1.12";
    // The four recent paths become buttons 0 to 3, titled a to d by RecentProjectTitle.
    content.recent = {u"/w/a/a.lmvproj", u"/w/b/b.lmvproj", u"/w/c/c.lmvproj", u"/w/d/d.lmvproj"};
    CollectAllExamples(U16(m_programFolder.path()), content);
    // Each examples slot stays empty unless its category folder exists. Slot 0 is filled from
    // 基本语法, and slot 1 has no folder behind it.
    ASSERT_TRUE(content.examples[0]);
    ASSERT_EQ(content.examples[0]->size(), 1u);
    EXPECT_EQ(Utf8(content.examples[0]->front().path), m_programFolder.path().string() + "/Examples/基本语法/问候/问候.lmvproj");
    EXPECT_EQ(Utf8(content.examples[0]->front().name), "问候");
    EXPECT_FALSE(content.examples[1]); // no folder: the list stays as it was
    content.closeAfterLoad = false;
    content.showAtStart = true;

    // In the markup, the version gets a "V" prefix. A recent button carries its path in name and
    // its title in value. An example link carries its path in class and its name as the link text.
    const std::string html = BuildStartPageHtml(content);
    EXPECT_NE(html.find("<span id=\"Version\">V1.12</span>"), std::string::npos);
    EXPECT_NE(html.find("<input class=\"file\" name=\"/w/a/a.lmvproj\" type=\"button\" id=\"ProHistroyButton0\" "
                        "value=\"a\""),
              std::string::npos);
    EXPECT_NE(html.find("id=\"ProHistroyButton3\" value=\"d\""), std::string::npos);
    EXPECT_NE(html.find("<li><a href=\"#\" class=\"" + m_programFolder.path().string() +
                        "/Examples/基本语法/问候/问候.lmvproj\" id=\"BasicCommand0\">问候</a></li>"),
              std::string::npos);
    EXPECT_NE(html.find("id=\"DllCommand0\">工具</a>"), std::string::npos);
    // All thirteen are listed; the page's clicks reach only twelve.
    EXPECT_NE(html.find("id=\"UnNamed12\">e112</a>"), std::string::npos);
    // Every listed example gets an id, including the thirteenth, which a click cannot reach.
    EXPECT_EQ(Count(html, "id=\"UnNamed"), "13");
    EXPECT_NE(html.find("<ul id=\"con_idname_1\">"), std::string::npos);
    // Only the first tab list is visible; lists 2 to 6 are hidden by an inline style.
    for (int list = 2; list <= 6; ++list)
        EXPECT_NE(html.find("<ul id=\"con_idname_" + std::to_string(list) + "\" style=\"display:none;\">"),
                  std::string::npos);
    for (const char* label : {"基本语法", "交互设计", "注册码系统", "防破解技巧", "高级应用", "未分类", "最近打开项目",
                              "在项目加载后关闭此页", "启动时显示此页", "Lumivaret官网", "Lumivaret论坛",
                              "Lumivaret教程免费学习", "应用示例", "Lumivaret开发工具"})
        EXPECT_NE(html.find(label), std::string::npos) << label;
    // With closeAfterLoad false its check box has no checked attribute, while the show-at-start
    // box does.
    EXPECT_NE(html.find("id=\"ClosedAfterLoadCheck\"/>"), std::string::npos);
    EXPECT_NE(html.find("id=\"ShowWhenStartCheck\" checked=\"checked\"/>"), std::string::npos);
}

// Quotes, apostrophes, ampersands and angle brackets become entities wherever a path, name or link
// enters the markup. The two EXPECT_EQ checks below confirm the raw forms appear nowhere in the
// page.
TEST_F(StartPageTest, PathsAndNamesAreEscaped)
{
    StartPageContent content;
    content.version = u"1.12";
    content.recent = {u"/w/a\"b'c/<x&y>.lmvproj"};
    content.examples[0] = std::vector<StartPageContent::Example>{{u"/e/\"><script>x</script>.lmvproj", u"<b>&"}};
    content.webLinks[0] = u"https://example.org/?a=1&b=\"2\"";
    const std::string html = BuildStartPageHtml(content);
    EXPECT_NE(html.find("name=\"/w/a&quot;b&#39;c/&lt;x&amp;y&gt;.lmvproj\""), std::string::npos) << html;
    EXPECT_NE(html.find("value=\"&lt;x&amp;y&gt;\""), std::string::npos);
    EXPECT_NE(html.find("class=\"/e/&quot;&gt;&lt;script&gt;x&lt;/script&gt;.lmvproj\" id=\"BasicCommand0\">&lt;b&gt;&amp;</a>"),
              std::string::npos);
    EXPECT_NE(html.find("href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\""), std::string::npos);
    EXPECT_EQ(html.find("<x&y>"), std::string::npos);
    EXPECT_EQ(html.find("<script>x"), std::string::npos);
    EXPECT_EQ(EscapeHtmlText(u"a&b<c>d\"e'f 中"), "a&amp;b&lt;c&gt;d&quot;e&#39;f 中");
}

// A message is the element id, then the close-after-load and show-at-start states as "0" or "1",
// then the path, which keeps everything after the third line break, newlines included. The cases
// give None for an index past its list (ProHistroyButton4, UnNamed12), a leading zero
// (UnNamed011), a missing index, a state other than 0 or 1, too few lines, or an id that is not a
// click.
TEST(StartPageMessageTest, OnlyTheIdsOfTheEventMapGiveAClick)
{
    using Kind = StartPageClick::Kind;
    const struct {
        std::string message;
        Kind kind;
        std::string path;
    } cases[] = {
        {"ProHistroyButton0\n1\n1\n/w/a.lmvproj", Kind::RecentProject, "/w/a.lmvproj"},
        {"ProHistroyButton3\n0\n0\n/w/d.lmvproj", Kind::RecentProject, "/w/d.lmvproj"},
        {"ProHistroyButton4\n0\n0\n/w/e.lmvproj", Kind::None, ""},
        {"BasicCommand0\n1\n0\n/e/a&b\n\"c\".lmvproj", Kind::Example, "/e/a&b\n\"c\".lmvproj"},
        {"UnNamed11\n1\n0\n/e/x.lmvproj", Kind::Example, "/e/x.lmvproj"},
        {"UnNamed12\n1\n0\n/e/x.lmvproj", Kind::None, ""},
        {"UnNamed011\n1\n0\n/e/x.lmvproj", Kind::None, ""},
        {"ScripSkill5\n1\n0\n/e/s.lmvproj", Kind::Example, "/e/s.lmvproj"},
        {"WebGame1\n1\n0\n/e/g.lmvproj", Kind::Example, "/e/g.lmvproj"},
        {"WebControl2\n1\n0\n/e/c.lmvproj", Kind::Example, "/e/c.lmvproj"},
        {"DllCommand3\n1\n0\n/e/d.lmvproj", Kind::Example, "/e/d.lmvproj"},
        {"Version\n1\n0\n", Kind::None, ""},
        {"ClosedAfterLoadCheck\n0\n1\n", Kind::CloseAfterLoad, ""},
        {"ShowWhenStartCheck\n1\n0\n", Kind::ShowAtStart, ""},
        {"ShowWhenStartCheck\n2\n0\n", Kind::None, ""},
        {"ShowWhenStartCheck\n1", Kind::None, ""},
        {"", Kind::None, ""},
        {"BasicCommand\n1\n0\n/e", Kind::None, ""},
    };
    for (const auto& c : cases) {
        const StartPageClick click = DecodeStartPageMessage(c.message);
        EXPECT_EQ(click.kind, c.kind) << c.message;
        EXPECT_EQ(Utf8(click.path), c.path) << c.message;
    }
    // Here the second line is "0" and the third is "1", which shows the order: close-after-load
    // first, then show-at-start.
    const StartPageClick click = DecodeStartPageMessage("ClosedAfterLoadCheck\n0\n1\n");
    EXPECT_FALSE(click.closeAfterLoad);
    EXPECT_TRUE(click.showAtStart);
}

TEST_F(StartPageTest, ClicksChangeTheSwitchesInMemoryAndClosingWritesThem)
{
    // An empty settings file makes ReadMainSetting return nothing until OnDestroy writes the
    // switches.
    WriteSettings(u"");
    Touch("Examples/基本语法/问候/问候.lmvproj");
    std::vector<std::u16string> opened;
    StartPagePresenter presenter([&opened](std::u16string path) { opened.push_back(std::move(path)); });
    EXPECT_TRUE(presenter.CloseAfterLoad());
    EXPECT_TRUE(presenter.ShowAtStart());
    // Content lists the page's projects. Only a project listed this way can be opened by a later
    // message, so it must come before the clicks.
    presenter.Content(U16(m_programFolder.path()), {}, {});
    const std::string example = m_programFolder.path().string() + "/Examples/基本语法/问候/问候.lmvproj";

    // Clearing the show check changes g_App.Settings at once, but the file stays untouched.
    presenter.OnPageMessage("ShowWhenStartCheck\n1\n0\n");
    EXPECT_FALSE(g_App.Settings.startPageShow);
    EXPECT_TRUE(g_App.Settings.startPageClose);
    EXPECT_TRUE(ReadMainSetting(u"StartPage", u"Show").empty()); // not written yet

    // Opening reads the check boxes too.
    presenter.OnPageMessage("BasicCommand0\n0\n0\n" + example);
    // BasicCommand12 decodes to nothing, so it neither opens a project nor changes the switches.
    // CloseAfterLoad therefore stays false from the "0" sent with the opening click above.
    presenter.OnPageMessage("BasicCommand12\n1\n1\n/e/thirteenth.lmvproj");
    EXPECT_EQ(opened, std::vector<std::u16string>{supporttest::U16(example)});
    EXPECT_FALSE(presenter.CloseAfterLoad());

    // OnDestroy writes both switches under StartPage and leaves g_App.Settings.startPageClose as
    // the page last set it.
    presenter.OnDestroy();
    EXPECT_EQ(Utf8(ReadMainSetting(u"StartPage", u"Show")), "False");
    EXPECT_EQ(Utf8(ReadMainSetting(u"StartPage", u"Close")), "False");
    EXPECT_FALSE(g_App.Settings.startPageClose);
    const std::string file = supporttest::ReadBytes(m_programFolder / "MainSettings.ini");
    // substr(2) drops the byte-order mark, so the key names can be searched for in the raw
    // UTF-16LE file. Show must come before Close.
    const std::string show = shelltest::Utf16LeFile(u"Show=").substr(2);
    const std::string close = shelltest::Utf16LeFile(u"Close=").substr(2);
    EXPECT_LT(file.find(show), file.find(close));
    // The next start shows no start page.
    g_App.Settings.startPageShow = true;
    LoadStartupSettings();
    EXPECT_FALSE(g_App.Settings.startPageShow);
}

// Empty entries are skipped and only the first four others are kept. From six given paths, one of
// them empty, /1 to /4 remain. The switches are copied from g_App.Settings.
TEST_F(StartPageTest, ContentTakesFourRecentProjectsAndTheSwitches)
{
    g_App.Settings.startPageClose = false;
    StartPagePresenter presenter({});
    const StartPageContent content = presenter.Content(
        U16(m_programFolder.path()), {u"/1.lmvproj", u"", u"/2.lmvproj", u"/3.lmvproj", u"/4.lmvproj", u"/5.lmvproj"}, {});
    EXPECT_EQ(content.recent, (std::vector<std::u16string>{u"/1.lmvproj", u"/2.lmvproj", u"/3.lmvproj", u"/4.lmvproj"}));
    EXPECT_FALSE(content.closeAfterLoad);
    EXPECT_TRUE(content.showAtStart);
    EXPECT_EQ(content.version, u"1.12");
}

// A message can only open a project that the page lists, under the element
// that lists it: a page from elsewhere (or a script) asking for another
// path opens nothing.
TEST_F(StartPageTest, OnlyTheProjectsOnThePageUnderTheirOwnElementsOpen)
{
    // There are two examples in different categories and two recent projects. Each may open only
    // through the element id and index it was listed under.
    Touch("Examples/基本语法/问候/问候.lmvproj");
    Touch("Examples/未分类/其他/其他.lmvproj");
    std::vector<std::string> opened;
    StartPagePresenter presenter([&opened](std::u16string path) { opened.push_back(Utf8(path)); });
    presenter.Content(U16(m_programFolder.path()), {u"/w/demo/demo.lmvproj", u"/w/two/two.lmvproj"}, {});
    const std::string greeting = m_programFolder.path().string() + "/Examples/基本语法/问候/问候.lmvproj";
    const std::string other = m_programFolder.path().string() + "/Examples/未分类/其他/其他.lmvproj";

    const std::pair<std::string, bool> messages[] = {
        {"ProHistroyButton0\n1\n1\n/w/demo/demo.lmvproj", true},
        {"ProHistroyButton1\n1\n1\n/w/two/two.lmvproj", true},
        {"BasicCommand0\n1\n1\n" + greeting, true},
        {"UnNamed0\n1\n1\n" + other, true},
        {"ProHistroyButton0\n1\n1\n/home/x/evil/evil.lmvproj", false}, // not on the page
        {"ProHistroyButton2\n1\n1\n/w/demo/demo.lmvproj", false},       // no third button
        {"ProHistroyButton1\n1\n1\n/w/demo/demo.lmvproj", false},       // another button's project
        {"UnNamed0\n1\n1\n" + greeting, false},                          // another link's project
        {"BasicCommand1\n1\n1\n" + greeting, false},
    };
    // Clearing opened before each message makes the size count only that message's opening.
    for (const auto& [message, opens] : messages) {
        opened.clear();
        presenter.OnPageMessage(message);
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << message;
    }
}

// The token is filtered to letters and digits before it reaches the script. "9f8e\";alert(1);//"
// becomes "9f8ealert1".
TEST_F(StartPageTest, ThePageSendsItsTokenWithEveryMessage)
{
    StartPageContent content;
    content.messageToken = "9f8e\";alert(1);//";
    const std::string html = BuildStartPageHtml(content);
    // Only its letters and digits reach the script.
    EXPECT_NE(html.find("var lmvToken = \"9f8ealert1\";"), std::string::npos);
    // Both postMessage calls start with the token and a line break, so no message leaves the page
    // without it.
    EXPECT_EQ(Count(html, "postMessage(lmvToken + \"\\n"), "2"); // the clicks and "ready"
    EXPECT_EQ(Count(html, "postMessage("), "2");
}
