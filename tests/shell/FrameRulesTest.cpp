// The frame's rules that need no window: the keys it takes first, the
// document rules, the saved layout, the navigation history and going to an
// entry-file function.

#include "ShellTestUtil.h"

#include "shell/api/NavigationHistory.h"
#include "shell/core/DocumentRules.h"
#include "shell/core/EntryFunctionJump.h"
#include "shell/core/FrameKeys.h"
#include "shell/core/FrameLayout.h"

#include "platform/config/ConfigStore.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using namespace CommandId;

namespace {

// Each row gives a key phase, the function-key number, the Shift state and whether a project is
// open, with the action FilterFrameKey must return; a value-initialised action is the expected
// result for a key the frame lets pass. F1 on release opens help with or without a project; F5, F7
// and F8 on release and Shift+F5 on press run debugger commands only with a project; F5 pressed
// without Shift, F9 and key 0 yield nothing.
TEST(FrameKeysTest, HelpAlwaysAndDebugKeysOnlyWithAProject)
{
    using Kind = FrameKeyAction::Kind;
    const struct {
        KeyPhase phase;
        int key;
        bool shift;
        bool project;
        FrameKeyAction action;
    } cases[] = {
        {KeyPhase::Up, 1, false, false, {Kind::OpenHelp, 0}},
        {KeyPhase::Up, 1, false, true, {Kind::OpenHelp, 0}},
        {KeyPhase::Down, 1, false, true, {}},
        {KeyPhase::Up, 5, false, true, {Kind::RunCommand, ID_DEBUG_START}},
        {KeyPhase::Up, 7, false, true, {Kind::RunCommand, ID_DEBUG_STEP_OVER}},
        {KeyPhase::Up, 8, false, true, {Kind::RunCommand, ID_DEBUG_STEP}},
        {KeyPhase::Up, 5, false, false, {}},
        {KeyPhase::Up, 7, false, false, {}},
        {KeyPhase::Up, 8, false, false, {}},
        {KeyPhase::Down, 5, false, true, {}},
        {KeyPhase::Down, 5, true, true, {Kind::RunCommand, ID_DEBUG_STOP}},
        {KeyPhase::Down, 5, true, false, {}},
        {KeyPhase::Up, 9, false, true, {}},
        {KeyPhase::Up, 0, false, true, {}},
    };
    for (const auto& c : cases) {
        // The streamed message names the failing row, for example "F5 up shift 0 project 1", since
        // the rows carry no name of their own.
        EXPECT_EQ(FilterFrameKey(c.phase, c.key, c.shift, c.project), c.action)
            << "F" << c.key << (c.phase == KeyPhase::Up ? " up" : " down") << " shift " << c.shift << " project "
            << c.project;
    }
}

// The ending is matched without regard to letter case (".HTM", ".JS" and ".T" count like their
// lower-case forms), ".htm" and ".html" both open in the PHP editor, and any other ending, such as
// ".tll" or ".txt", or a path with no ending at all, goes to the desktop's program.
TEST(DocumentRulesTest, FilesOpenInTheirEditorByTheirEnding)
{
    const struct {
        std::u16string_view path;
        OpenTarget target;
    } cases[] = {
        {u"/w/a.php", OpenTarget::Php},   {u"/w/a.HTM", OpenTarget::Php},         {u"/w/a.html", OpenTarget::Php},
        {u"/w/a.css", OpenTarget::Css},   {u"/w/a.JS", OpenTarget::JavaScript}, {u"/w/a.javascript", OpenTarget::JavaScript},
        {u"/s/主.t", OpenTarget::Script}, {u"/s/b.T", OpenTarget::Script},       {u"/s/c.tll", OpenTarget::Desktop},
        {u"/s/readme.txt", OpenTarget::Desktop}, {u"t", OpenTarget::Desktop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenTargetFor(c.path), c.target) << std::string(c.path.begin(), c.path.end());
}

// A file that goes to the desktop's program is, in the open project's
// folder, a regular file reached without a link; any other path is the
// user's own, whose links are followed, but never a pipe or a device.
TEST(DocumentRulesTest, OnlyARegularFileGoesToTheDesktopsProgram)
{
    // Builds, in a temporary folder, a project folder with one regular file, a link in it pointing
    // out to a file in the user's folder, and a named pipe, plus a second link to the same file
    // inside the user's folder.
    supporttest::TemporaryFolder folder;
    namespace fs = std::filesystem;
    fs::create_directories(folder / "Pj/Pj/资源");
    fs::create_directories(folder / "mine");
    supporttest::WriteBytes(folder / "Pj/Pj/资源/pic.png", "png");
    supporttest::WriteBytes(folder / "mine/id_rsa", "SECRET");
    // create_symlink takes the target first and the link second, so key.png in the project is a
    // link to mine/id_rsa.
    fs::create_symlink(folder / "mine/id_rsa", folder / "Pj/Pj/资源/key.png");
    fs::create_symlink(folder / "mine/id_rsa", folder / "mine/key.png");
    // ASSERT stops the test here if the pipe cannot be made, since the pipe rows would otherwise
    // test a missing file.
    ASSERT_EQ(::mkfifo((folder / "Pj/Pj/资源/pipe.png").c_str(), 0600), 0);
    const std::u16string project = supporttest::U16(folder / "Pj/Pj.lmvproj");
    // An empty refusal means the hand-over is allowed; otherwise the text must equal
    // ContentRefusalText for the chosen errno: ELOOP for a link inside the project, ENODEV for the
    // pipe, EISDIR for the folder. With an empty project file the same link is followed and
    // allowed, while the pipe is still refused.
    const struct {
        const char* path;
        std::u16string_view projectFile;
        std::u16string refusal;
    } cases[] = {
        {"Pj/Pj/资源/pic.png", project, u""},
        {"Pj/Pj/资源/key.png", project, support::ContentRefusalText(ELOOP)},
        {"Pj/Pj/资源/pipe.png", project, support::ContentRefusalText(ENODEV)},
        {"Pj/Pj/资源", project, support::ContentRefusalText(EISDIR)},
        {"mine/key.png", project, u""},
        {"Pj/Pj/资源/key.png", u"", u""},
        {"Pj/Pj/资源/pipe.png", u"", support::ContentRefusalText(ENODEV)},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure in this iteration with the row's relative path.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DesktopHandOverRefusal(supporttest::U16(folder / c.path), c.projectFile), c.refusal);
    }
}

// The old folder must be the leading part of the path, matched with letter case, and then each of
// its occurrences is replaced: "/p/web/a/p/web/a.js" becomes "/p/site/a/p/site/a.js". A path that
// only holds the folder further in, one differing in case, or an empty old folder gives nullopt.
TEST(DocumentRulesTest, ARenamedFolderIsReplacedWhereverItOccursInTheFilesPath)
{
    EXPECT_EQ(PathInRenamedFolder(u"/p/web/a/p/web/a.js", u"/p/web", u"/p/site"), u"/p/site/a/p/site/a.js");
    EXPECT_EQ(PathInRenamedFolder(u"/p/web/x/p/web/b.css", u"/p/web", u"/q"), u"/q/x/q/b.css");
    EXPECT_EQ(PathInRenamedFolder(u"/p/Web/a.js", u"/p/web", u"/p/site"), std::nullopt);
    EXPECT_EQ(PathInRenamedFolder(u"/other/p/web/a.js", u"/p/web", u"/p/site"), std::nullopt);
    EXPECT_EQ(PathInRenamedFolder(u"/p/web/a.js", u"", u"/x"), std::nullopt);
}

// After a restore into /p/Demo: unmodified documents in it read their file
// again; modified ones only when the user answers Reload; others stay.
TEST(DocumentRulesTest, ARestoreReloadsUnmodifiedDocumentsAndAsksAboutModifiedOnes)
{
    // Each document is a path and whether it is modified. Index 3 shares the text prefix "/p/Demo"
    // but lies in "/p/Demo2", so it must not count as inside the restored folder; index 5 sits in
    // a subfolder and does.
    const std::vector<OpenDocumentState> documents{
        {u"/p/Demo/Demo/main.t", false},  {u"/p/Demo/Demo/edited.t", true}, {u"/p/Demo/web/kept.js", true},
        {u"/p/Demo2/Demo2/other.t", false}, {u"/q/main.t", true},           {u"/p/Demo/Demo/sub/x.t", false}};
    std::vector<std::u16string> asked;
    // The fake answer records each question and says Reload only for edited.t, so kept.js takes
    // the KeepMine branch.
    const auto answer = [&](std::u16string_view path) {
        asked.emplace_back(path);
        return path.ends_with(u"edited.t") ? ReloadAnswer::Reload : ReloadAnswer::KeepMine;
    };
    // Indices 0 and 5 are unmodified and inside, 1 is modified and answered Reload; 2 was answered
    // KeepMine, and 3 and 4 lie outside.
    EXPECT_EQ(DocumentsToReload(documents, u"/p/Demo", answer), (std::vector<std::size_t>{0, 1, 5}));
    // Only modified documents inside the folder are asked about, in document order; unmodified
    // ones reload without a question.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"/p/Demo/Demo/edited.t", u"/p/Demo/web/kept.js"}));
    asked.clear();
    // A trailing slash on the restored folder gives the same indices.
    EXPECT_EQ(DocumentsToReload(documents, u"/p/Demo/", answer), (std::vector<std::size_t>{0, 1, 5}));
    // An empty folder matches no document.
    EXPECT_TRUE(DocumentsToReload(documents, u"", answer).empty());
    // rfind from position 0 can only match at the start, so this checks that the question begins
    // with the path and a line break.
    EXPECT_EQ(ReloadQuestion(u"/p/a.t").rfind(u"/p/a.t\n", 0), 0u);
}

TEST(NavigationHistoryTest, RemovingAFileTakesItsEntriesFromBothStacksExactly)
{
    // Entries are given with the line first and the path last; only the line is read back, to tell
    // which entries survived.
    NavigationHistory history;
    history.Back() = {{1, 10, 2, u"/p/a.t"}, {2, 5, 1, u"/p/b.t"}, {3, 5, 1, u"/p/a.t"}};
    history.Forward() = {{4, 1, 1, u"/p/a.t"}, {5, 1, 1, u"/p/A.t"}, {6, 1, 1, u" /p/a.t"}};
    history.RemoveEntries(u"/p/a.t");
    ASSERT_EQ(history.Back().size(), 1u);
    EXPECT_EQ(history.Back()[0].line, 2);
    ASSERT_EQ(history.Forward().size(), 2u);
    EXPECT_EQ(history.Forward()[0].line, 5);
    EXPECT_EQ(history.Forward()[1].line, 6);
    history.Clear();
    EXPECT_TRUE(history.Back().empty());
    EXPECT_TRUE(history.Forward().empty());
}

// The layout is stored through platform::ConfigStore, which the tests below also write directly to
// spoil it.
class FrameLayoutTest : public shelltest::ShellFixture {};

TEST_F(FrameLayoutTest, PlacementsRoundTripAndMalformedOnesAreRefused)
{
    // A placement is x, y, width, height and the maximized flag; the encoding lists them
    // comma-separated with the flag as 0 or 1, and a negative x is kept.
    const FramePlacement placement{-8, 40, 1280, 860, true};
    EXPECT_EQ(EncodePlacement(placement), u"-8,40,1280,860,1");
    EXPECT_EQ(DecodePlacement(u"-8,40,1280,860,1"), placement);
    // Refused texts: empty, too few fields, a flag other than 0 or 1, a width or a height of 100
    // where 800 by 600 passes, a trailing comma, a non-number, and a number past the integer
    // range.
    for (const std::u16string_view bad : {u"", u"1,2,3", u"1,2,800,600", u"1,2,800,600,2", u"1,2,100,600,0",
                                          u"1,2,800,100,0", u"1,2,800,600,0,", u"a,2,800,600,0",
                                          u"1,2,99999999999,600,0"})
        EXPECT_FALSE(DecodePlacement(bad).has_value()) << std::string(bad.begin(), bad.end());
}

TEST_F(FrameLayoutTest, ALayoutOfAnotherVersionOrWithOtherPanesIsIgnored)
{
    // Before anything is saved the load gives no layout.
    EXPECT_FALSE(LoadFrameLayout().has_value());
    // The layout holds the placement, the docking text and the pane groups, in that order.
    SaveFrameLayout({{10, 20, 900, 700, false}, u"layout2|name=a;x=1|name=b;x=2|", u"left=a,b"});
    const std::optional<FrameLayout> loaded = LoadFrameLayout();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->placement, (FramePlacement{10, 20, 900, 700, false}));
    EXPECT_EQ(loaded->groups, u"left=a,b");

    // The docking text must name exactly the given panes in any order: a missing or an extra pane
    // fails.
    EXPECT_TRUE(PerspectiveNamesPanes(loaded->docking, {u"b", u"a"}));
    EXPECT_FALSE(PerspectiveNamesPanes(loaded->docking, {u"a"}));
    EXPECT_FALSE(PerspectiveNamesPanes(loaded->docking, {u"a", u"b", u"c"}));
    // "name=a" inside a caption's value does not count as naming pane a; the name must be a field
    // of its own.
    EXPECT_FALSE(PerspectiveNamesPanes(u"layout2|caption=name=a|", {u"a"}));

    // A stored version other than kFrameLayoutVersion makes the whole layout ignored, and so does
    // an undecodable placement even with the right version.
    platform::ConfigStore::WriteInt(u"Workspace", u"FrameLayoutVersion", kFrameLayoutVersion - 1);
    EXPECT_FALSE(LoadFrameLayout().has_value());
    platform::ConfigStore::WriteInt(u"Workspace", u"FrameLayoutVersion", kFrameLayoutVersion);
    platform::ConfigStore::WriteValue(u"Workspace", u"FramePlacement", u"garbage");
    EXPECT_FALSE(LoadFrameLayout().has_value());
}

// The dock layout keeps the panes' Chinese captions; saved into a settings
// file that was found without its UTF-8 mark (as a hand-edited one is), it
// comes back as it was and the file stays valid UTF-8.
TEST_F(FrameLayoutTest, ALayoutWithChineseCaptionsRoundTripsInAUtf8File)
{
    // The settings file is written first by hand with a Chinese entry and no byte-order mark, so
    // the save must keep it in UTF-8.
    const std::filesystem::path file = platform::ConfigStore::FilePath();
    std::filesystem::create_directories(file.parent_path());
    supporttest::WriteBytes(file, "[Recent File List]\r\nFile1=/home/用户/a.lmvproj\r\n");
    // The captions are Chinese and the groups value holds commas and a semicolon, so the round
    // trip also covers separators inside values.
    const FrameLayout layout{{10, 20, 900, 700, false},
                             u"layout2|name=properties;caption=属性;state=1|name=output;caption=输出;state=2|",
                             u"outputGroup=output,functionDescription;output"};
    SaveFrameLayout(layout);
    const std::optional<FrameLayout> loaded = LoadFrameLayout();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->docking, layout.docking);
    EXPECT_EQ(loaded->groups, layout.groups);
    // Decoding and re-encoding must reproduce the bytes exactly, and the caption must appear as
    // literal UTF-8 rather than escaped.
    const std::string bytes = supporttest::ReadBytes(file);
    EXPECT_EQ(support::ToUtf8(support::FromUtf8(bytes)), bytes) << "not valid UTF-8";
    EXPECT_NE(bytes.find("caption=属性"), std::string::npos);
}

// The script editor as the jump sees it: the entry file's functions, the
// catalogue and the conversion, recording what it was asked.
class FakeViews final : public IScriptViews {
public:
    void GoToLine(int line) override { calls.push_back(u"line " + number(line)); }
    void GoToLineAndSelect(int line, std::u16string_view word) override
    {
        calls.push_back(u"select " + number(line) + u" " + std::u16string(word));
    }
    void GoToLineAndSelectMatch(int, int32_t, int32_t, std::u16string_view) override {}
    void InsertAtCaret(std::u16string_view text) override { calls.push_back(u"insert " + std::u16string(text)); }
    void GoToNavigationEntry(const NavigationEntry&) override {}
    DocumentsSaved SaveAllScriptViews() override { return {}; }
    // Records each path it is asked for and returns the same preset list whatever the path.
    std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view path) override
    {
        asked.emplace_back(path);
        return functions;
    }
    std::u16string DefaultInterfaceText(std::u16string_view) override { return interfaceText; }
    // Records the direction, then either fails or wraps the text in square brackets, so the
    // inserted text shows whether the conversion's result was used.
    std::optional<std::u16string> ConvertKeywords(std::u16string_view text, KeywordDirection direction) override
    {
        directions.push_back(direction);
        if (!converts)
            return std::nullopt;
        return u"[" + std::u16string(text) + u"]";
    }

    // to_string gives only ASCII digits and a minus sign, so copying each char into a char16_t is
    // enough.
    static std::u16string number(int value)
    {
        const std::string text = std::to_string(value);
        return {text.begin(), text.end()};
    }

    // Each symbol holds the function's text with its parameters and its line as text.
    std::vector<ScriptFunctionSymbol> functions;
    // Returned for any name; left empty, there is no default interface to insert.
    std::u16string interfaceText;
    bool converts = true;
    std::vector<std::u16string> calls;
    std::vector<std::u16string> asked;
    std::vector<KeywordDirection> directions;
};

// Context hands the jump an activation callback that records the path and answers viewComesUp, so
// a test can make the entry file's view fail to appear.
class EntryFunctionJumpTest : public ::testing::Test {
protected:
    EntryFunctionContext Context(std::u16string entry, bool english = false)
    {
        // The lambda captures this, so the context must not outlive the fixture.
        return {std::move(entry), english, [this](std::u16string_view path) {
                    activated.emplace_back(path);
                    return viewComesUp;
                }};
    }

    FakeViews views;
    std::vector<std::u16string> activated;
    bool viewComesUp = true;
};

TEST_F(EntryFunctionJumpTest, AFunctionOfTheEntryFileIsFoundIgnoringLetterCase)
{
    views.functions = {{u"Init(a)", u"3"}, {u"OnClick(x, y)", u"17"}, {u"onclick", u"40"}};
    // The entry file's view is activated, its functions are asked for by the same path, and the
    // match is selected with the name as typed.
    EXPECT_TRUE(GoToEntryFileFunction(Context(u"/p/src/main.t"), views, u"onCLICK"));
    EXPECT_EQ(views.asked, std::vector<std::u16string>{u"/p/src/main.t"});
    EXPECT_EQ(activated, std::vector<std::u16string>{u"/p/src/main.t"});
    EXPECT_EQ(views.calls, std::vector<std::u16string>{u"select 17 onCLICK"});
}

TEST_F(EntryFunctionJumpTest, WithoutSuchAFunctionTheDefaultInterfaceIsInsertedInTheProjectsLanguage)
{
    // No symbols are set, so the name cannot be found and the default interface text is inserted
    // instead.
    views.interfaceText = u"function OnTimer()\nend";
    EXPECT_TRUE(GoToEntryFileFunction(Context(u"/p/main.t", false), views, u"OnTimer"));
    // A project not in English converts the text English to Chinese before inserting; the brackets
    // show the converted result was used.
    EXPECT_EQ(views.directions, std::vector<KeywordDirection>{KeywordDirection::EnglishToChinese});
    EXPECT_EQ(views.calls, std::vector<std::u16string>{u"insert [function OnTimer()\nend]"});

    views.calls.clear();
    views.directions.clear();
    views.converts = false; // a failed conversion inserts the text as it is
    // With english set the direction flips, and since the conversion fails the text goes in
    // unwrapped.
    EXPECT_TRUE(GoToEntryFileFunction(Context(u"/p/main.t", true), views, u"OnTimer"));
    EXPECT_EQ(views.directions, std::vector<KeywordDirection>{KeywordDirection::ChineseToEnglish});
    EXPECT_EQ(views.calls, std::vector<std::u16string>{u"insert function OnTimer()\nend"});
}

TEST_F(EntryFunctionJumpTest, NothingHappensWithoutEntryFileViewOrText)
{
    views.functions = {{u"Init()", u"3"}};
    // An empty entry path stops the jump before the view is activated or any function is asked
    // for.
    EXPECT_FALSE(GoToEntryFileFunction(Context(u""), views, u"Init"));
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(views.asked.empty());

    // When the view does not come up the jump fails whether or not the function exists.
    viewComesUp = false;
    EXPECT_FALSE(GoToEntryFileFunction(Context(u"/p/main.t"), views, u"Init"));
    EXPECT_FALSE(GoToEntryFileFunction(Context(u"/p/main.t"), views, u"Other"));
    viewComesUp = true;
    // With the view up but no match and an empty interface text there is nothing to insert, so the
    // jump fails and no call reaches the views.
    EXPECT_FALSE(GoToEntryFileFunction(Context(u"/p/main.t"), views, u"Other")); // no default interface
    EXPECT_TRUE(views.calls.empty());
}

} // namespace

#include "platform/desktop/FileTypeRegistration.h"

namespace {

// The installed MIME types are the ones the program registers per user.
TEST(InstallFilesTest, TheInstalledMimePackageIsTheRegisteredOne)
{
    // The XML in the source tree must equal, byte for byte, the text the program registers.
    EXPECT_EQ(supporttest::ReadBytes(std::filesystem::path(LUMIVARET_SOURCE_DIR) / "lumivaret/install/lumivaret-mime.xml"),
              platform::FileTypeRegistration::MimePackageText());
}

} // namespace

// The first monitor acts as the primary. A placement whose top middle shows on some monitor is
// kept: at -480 with width 1000 it lies at x = 20, on the primary. Otherwise, as with y = -400
// above every monitor, it is centred on the primary: 800 by 600 on 1280 by 900 gives x = (1280 -
// 800) / 2 = 240, y = (900 - 600) / 2 = 150. A frame wider than the primary goes to its corner at
// full size.
TEST(FramePlacementTest, APlaceOnNoMonitorIsCentredOnThePrimaryOne)
{
    const std::vector<ScreenArea> monitors{{0, 0, 1280, 900}, {1280, 0, 1920, 1080}};
    struct Case {
        FramePlacement saved;
        FramePlacement expected;
    };
    const Case cases[] = {
        {{100, 50, 1000, 700, false}, {100, 50, 1000, 700, false}},      // on the primary monitor
        {{1500, 100, 1000, 700, true}, {1500, 100, 1000, 700, true}},    // on the second one
        {{-480, 20, 1000, 700, false}, {-480, 20, 1000, 700, false}},    // its top middle still shows
        {{6000, 5000, 800, 600, false}, {240, 150, 800, 600, false}},    // gone: centred on the primary
        {{100, -400, 800, 600, false}, {240, 150, 800, 600, false}},     // its title bar above every monitor
        {{4000, 0, 2000, 1200, false}, {0, 0, 2000, 1200, false}},       // larger than the primary: its corner
    };
    for (const Case& c : cases) {
        const FramePlacement placed = PlaceOnMonitors(c.saved, monitors);
        EXPECT_EQ(placed, c.expected) << c.saved.x << "," << c.saved.y;
    }
    // With no monitors the saved placement comes back unchanged.
    EXPECT_EQ(PlaceOnMonitors({6000, 5000, 800, 600, false}, {}), (FramePlacement{6000, 5000, 800, 600, false}));
}


// Where the frame opens: where it was saved (as PlaceOnMonitors puts it),
// else, at the first start, its default size as far as the primary monitor
// holds it, centred on that monitor.
TEST(FramePlacementTest, TheFirstStartCentresTheDefaultSizeOnThePrimaryMonitor)
{
    // Without a saved placement the default size, 1280 by 860 here, is cut to the first monitor
    // and centred on it: on 1920 by 1080, x = (1920 - 1280) / 2 = 320 and y = (1080 - 860) / 2 =
    // 110; on a monitor at 1920,30 of 1600 by 1170, x = 1920 + 160 = 2080 and y = 30 + 155 = 185.
    struct Case {
        const char* name;
        std::optional<FramePlacement> saved;
        std::vector<ScreenArea> monitors;
        FramePlacement expected;
    };
    const Case cases[] = {
        {"saved", FramePlacement{100, 50, 1000, 700, true}, {{0, 0, 1280, 900}}, {100, 50, 1000, 700, true}},
        {"saved place lost", FramePlacement{6000, 5000, 800, 600, false}, {{0, 0, 1280, 900}},
         {240, 150, 800, 600, false}},
        {"first start", std::nullopt, {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, {320, 110, 1280, 860, false}},
        {"first start, primary second", std::nullopt, {{1920, 30, 1600, 1170}}, {2080, 185, 1280, 860, false}},
        {"first start, small monitor", std::nullopt, {{0, 0, 1024, 738}}, {0, 0, 1024, 738, false}},
        {"first start, narrow monitor", std::nullopt, {{0, 24, 1000, 1000}}, {0, 94, 1000, 860, false}},
        {"first start, no monitor", std::nullopt, {}, {0, 0, 1280, 860, false}},
    };
    // A monitor smaller than the default gets the frame at its own size and origin; a narrower one
    // keeps the height 860, centred at y = 24 + (1000 - 860) / 2 = 94; with no monitor the default
    // size sits at 0,0.
    for (const Case& c : cases)
        EXPECT_EQ(StartPlacement(c.saved, c.monitors), c.expected) << c.name;
}
