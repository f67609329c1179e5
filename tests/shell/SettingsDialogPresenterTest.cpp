// The options dialog's logic without a display: what OK saves and when,
// the tab-width clamps, the font and size lists, the defaults buttons, the
// switches saved at once and the output folder.

#include "shell/FakeShell.h"
#include "shell/ShellTestUtil.h"

#include "shell/core/SettingsDialogPresenter.h"

#include <algorithm>
#include <functional>

using supporttest::ReadBytes;

namespace {

// The script views as the options dialog sees them, logging into a shared
// list so the order against the output-folder writes shows.
class RecordingViews final : public IScriptViews {
public:
    // Keeps a reference to a log owned by the fixture, which declares its log before the views, so
    // the list exists before this binds to it and outlives it.
    explicit RecordingViews(std::vector<std::string>& log) : m_log(log) {}
    // The navigation, save, symbol and keyword members do nothing or return empty values, so only
    // the three styling calls below ever add to the log.
    void GoToLine(int) override {}
    void GoToLineAndSelect(int, std::u16string_view) override {}
    void GoToLineAndSelectMatch(int, int32_t, int32_t, std::u16string_view) override {}
    void InsertAtCaret(std::u16string_view) override {}
    void GoToNavigationEntry(const NavigationEntry&) override {}
    DocumentsSaved SaveAllScriptViews() override { return {}; }
    std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view) override { return {}; }
    std::u16string DefaultInterfaceText(std::u16string_view) override { return {}; }
    std::optional<std::u16string> ConvertKeywords(std::u16string_view, KeywordDirection) override { return {}; }
    // Logs one entry made of "font", the face, the size, "bold" or "regular", and the tab width,
    // such as "font 新宋体 11 regular 4" for the defaults; the tests compare these entries whole.
    void ApplyFontSettings(std::u16string_view face, int size, bool bold, int tabWidth) override
    {
        m_log.push_back("font " + supporttest::Utf8(face) + " " + std::to_string(size) + " " +
                        (bold ? "bold" : "regular") + " " + std::to_string(tabWidth));
    }
    // Each colour call logs a single word, so a test sees that a page was restyled and in which
    // order, but not which colours it got.
    void ApplyForeColours() override { m_log.push_back("fore"); }
    void ApplyBackColours() override { m_log.push_back("back"); }

private:
    std::vector<std::string>& m_log;
};

// The project records its output-folder writes into the same log.
class LoggingShell final : public shelltest::FakeShell {
public:
    explicit LoggingShell(std::vector<std::string>& log) : m_log(log) {}
    // Lets the base fake record the write first, so outputDir and outputDirWrites stay current,
    // and then logs "output <folder>" after any styling entries already in the shared log.
    void SetOutputDir(std::u16string_view folder, bool chosenHere) override
    {
        FakeShell::SetOutputDir(folder, chosenHere);
        m_log.push_back("output " + supporttest::Utf8(folder));
    }

private:
    std::vector<std::string>& m_log;
};

// The fonts reported as installed: two entries differ only in letter case, and the default face
// 新宋体 is absent, so the built list shows both the duplicate being dropped and the default being
// added.
const std::vector<std::u16string> kInstalled{u"DejaVu Sans Mono", u"dejavu sans mono", u"Noto Sans CJK SC",
                                             u"DejaVu Sans", u"宋体"};

class SettingsDialogPresenterTest : public shelltest::ShellFixture {
protected:
    // Each test starts from an empty settings file loaded into memory, so every value is its
    // default and OK writes only what the test changes.
    void SetUp() override
    {
        ShellFixture::SetUp();
        WriteSettings(u"");
        LoadEditorSettings();
        // The output folder and the build folder agree here, so the folder page opens on
        // /p/demo/生成 unless a test sets them apart.
        shell.outputDir = u"/p/demo/生成";
        shell.buildDir = u"/p/demo/生成";
    }

    // Builds a presenter on the fixture's shell and views and fills its lists from kInstalled; its
    // messages land in messages. The lambda captures this, so a presenter must not outlive the
    // fixture.
    SettingsDialogPresenter Open()
    {
        SettingsDialogPresenter presenter(&shell, &views, [this](std::u16string_view text) { messages.emplace_back(text); });
        presenter.OnInitDialog(kInstalled);
        return presenter;
    }

    // Decodes MainSettings.ini as UTF-16 little-endian after its two-byte byte order mark and
    // returns it as UTF-8, so tests can search for section and key text; a trailing odd byte is
    // dropped.
    std::string SettingsFile() const
    {
        const std::string bytes = ReadBytes(m_programFolder / "MainSettings.ini");
        std::u16string text;
        // Each pair is the low byte and then the high byte: the bytes 0x5B 0x00 give '['.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        return supporttest::Utf8(text);
    }

    // Returns the face's index in the presenter's font list, comparing exactly, or the list's size
    // when the face is absent; the const cast only lets it call Editor() on a const presenter.
    std::size_t FontIndex(std::u16string_view face, const SettingsDialogPresenter& presenter) const
    {
        auto& presenterRef = const_cast<SettingsDialogPresenter&>(presenter);
        const auto& fonts = presenterRef.Editor().fonts;
        return static_cast<std::size_t>(std::find(fonts.begin(), fonts.end(), face) - fonts.begin());
    }

    // The log is declared before shell and views because members are built in declaration order,
    // so it exists before they bind references to it.
    std::vector<std::string> log;
    LoggingShell shell{log};
    RecordingViews views{log};
    std::vector<std::u16string> messages;
};

} // namespace

// A colour value keeps red in its low byte and blue in bits 16 to 23: 0x123456 is red 0x56, green
// 0x34 and blue 0x12.
TEST(ColourRefTest, RedIsTheLowByte)
{
    const struct {
        uint32_t colourRef;
        RgbColour rgb;
    } cases[] = {
        {0x0000FF, {255, 0, 0}}, {0xFF0000, {0, 0, 255}}, {0x00FF00, {0, 255, 0}},
        {0x123456, {0x56, 0x34, 0x12}}, {0xFFFFFF, {255, 255, 255}}, {0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RgbFromColourRef(c.colourRef), c.rgb) << std::hex << c.colourRef;
        // Each case also converts back, so both directions agree on the byte order.
        EXPECT_EQ(ColourRefFromRgb(c.rgb), c.colourRef) << std::hex << c.colourRef;
    }
    // Bits above the 24 colour bits are not colour.
    EXPECT_EQ(RgbFromColourRef(0xAB123456), (RgbColour{0x56, 0x34, 0x12}));
}

TEST(TabWidthTest, ClampsToOneToEight)
{
    // Widths 1 to 8 stay as they are, larger ones become 8, and zero or below fall back to 4
    // rather than 1: 12 gives 8, while 0 and INT32_MIN give 4.
    const std::pair<int32_t, int32_t> cases[] = {{12, 8}, {9, 8}, {8, 8}, {1, 1}, {5, 5}, {0, 4}, {-3, 4}, {INT32_MIN, 4}};
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(ClampTabWidth(typed), stored) << typed;
}

// The output folder left as the page showed it is not written back either:
// the project file keeps what it held.
TEST_F(SettingsDialogPresenterTest, OkWithoutChangesWritesNothing)
{
    SettingsDialogPresenter presenter = Open();
    const std::string before = SettingsFile();
    presenter.OnOK();
    EXPECT_EQ(SettingsFile(), before);
    // There are no styling entries either: OK restyles the views only for pages that changed.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(shell.outputDirWrites.empty());
}

TEST_F(SettingsDialogPresenterTest, TypedTabWidthIsClampedOnOk)
{
    const struct {
        std::u16string typed;
        int32_t stored;
    } cases[] = {{u"12", 8}, {u"-3", 4}, {u"0", 4}, {u"abc", 4}, {u"", 4}, {u" 7", 7}, {u"1", 1}};
    // Text that reads as no number, "abc" or empty, stores 4 just as zero does; a leading blank is
    // allowed, so " 7" stores 7.
    for (const auto& c : cases) {
        g_App.Settings.tabWidth = 2; // so that every stored value is a change
        SettingsDialogPresenter presenter = Open();
        presenter.Editor().tabText = c.typed;
        // Drops the previous case's entries so that front() is this OK's font entry.
        log.clear();
        presenter.OnOK();
        EXPECT_EQ(g_App.Settings.tabWidth, c.stored) << supporttest::Utf8(c.typed);
        EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"Editor", u"TabWidth")), std::to_string(c.stored));
        ASSERT_FALSE(log.empty());
        // The views get the stored width, not the typed text, together with the default face 新宋体
        // at size 11.
        EXPECT_EQ(log.front(), "font 新宋体 11 regular " + std::to_string(c.stored));
    }
}

TEST_F(SettingsDialogPresenterTest, FontListHoldsEachFaceOnceSortedAndTheDefaultFace)
{
    SettingsDialogPresenter presenter = Open();
    // The list is sorted, the duplicate of DejaVu Sans Mono that differs only in case is gone, and
    // 新宋体 is present although it was not installed.
    EXPECT_EQ(presenter.Editor().fonts,
              (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Sans Mono", u"Noto Sans CJK SC", u"宋体", u"新宋体"}));
    // The sizes are nineteen entries from 6 to 24, so index 5 selects 11, the default size.
    ASSERT_EQ(presenter.Editor().sizes.size(), 19u);
    EXPECT_EQ(presenter.Editor().sizes.front(), u"6");
    EXPECT_EQ(presenter.Editor().sizes.back(), u"24");
    EXPECT_EQ(presenter.Editor().fontSelection, FontIndex(u"新宋体", presenter));
    EXPECT_EQ(presenter.Editor().sizeSelection, std::optional<std::size_t>(5));
    EXPECT_EQ(presenter.Editor().tabText, u"4");
}

TEST_F(SettingsDialogPresenterTest, StoredFaceSelectsTheFirstEntryBeginningWithIt)
{
    // The stored face is in lower case: matching ignores case and takes the first sorted entry
    // that begins with it, so DejaVu Sans wins over DejaVu Sans Mono.
    g_App.Settings.fontFace = u"dejavu sans";
    SettingsDialogPresenter presenter = Open();
    EXPECT_EQ(presenter.Editor().fontSelection, FontIndex(u"DejaVu Sans", presenter));
    // The stored spelling is kept as it was opened and is not replaced by the list's spelling.
    EXPECT_EQ(presenter.OpenedWith().face, u"dejavu sans");
    // Letter case alone is no change: nothing is written.
    presenter.OnOK();
    EXPECT_TRUE(ReadMainSetting(u"Editor", u"FontFace").empty());
}

TEST_F(SettingsDialogPresenterTest, WithoutSelectionTheStoredValuesStay)
{
    // Neither value is in the lists: no such face is installed, and 30 lies beyond the largest
    // size, 24.
    g_App.Settings.fontFace = u"Missing Face";
    g_App.Settings.fontSize = 30;
    SettingsDialogPresenter presenter = Open();
    EXPECT_FALSE(presenter.Editor().fontSelection);
    EXPECT_FALSE(presenter.Editor().sizeSelection);
    // The face not found falls back to the default, in memory only.
    EXPECT_EQ(g_App.Settings.fontFace, u"新宋体");
    EXPECT_EQ(presenter.OpenedWith().face, u"新宋体");
    // Changing only bold marks the editor page as changed, and OK then writes all of its font
    // keys, including size 30, which no list entry showed.
    presenter.Editor().bold = true;
    presenter.OnOK();
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"Editor", u"FontFace")), "新宋体");
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"Editor", u"FontSize")), "30");
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"Editor", u"FontBold")), "1");
    EXPECT_EQ(log.front(), "font 新宋体 30 bold 4");
}

TEST_F(SettingsDialogPresenterTest, EditorDefaultsSelectTheDefaultFaceAndSaveOnlyOnOk)
{
    g_App.Settings.fontFace = u"DejaVu Sans";
    g_App.Settings.fontSize = 14;
    g_App.Settings.fontBold = true;
    g_App.Settings.tabWidth = 2;
    g_App.Settings.replaceSign = false;
    SettingsDialogPresenter presenter = Open();
    // Resets the page state only: it returns true and raises no message, and the file still lacks
    // the editor keys until OK.
    EXPECT_TRUE(presenter.RestoreEditorDefaults());
    EXPECT_TRUE(messages.empty());
    const EditorPageState& state = presenter.Editor();
    EXPECT_EQ(state.fontSelection, FontIndex(u"新宋体", presenter));
    EXPECT_EQ(state.sizeSelection, std::optional<std::size_t>(5));
    EXPECT_FALSE(state.bold);
    EXPECT_EQ(state.tabText, u"4");
    EXPECT_TRUE(state.replaceSign);
    EXPECT_TRUE(ReadMainSetting(u"Editor", u"FontFace").empty());
    presenter.OnOK();
    // find returning 0 means the file text starts with the editor section, holding every editor
    // key in this order.
    EXPECT_EQ(SettingsFile().find("[Editor]\r\nFontFace=新宋体\r\nFontSize=11\r\nFontBold=0\r\nTabWidth=4\r\nReplaceSign=1\r\n"),
              0u) << SettingsFile();
}

TEST_F(SettingsDialogPresenterTest, OkSavesInOrderEditorColoursBackgroundsFolder)
{
    SettingsDialogPresenter presenter = Open();
    // One change on each page plus a typed folder, so OK reaches every writer.
    presenter.Editor().fontSelection = FontIndex(u"DejaVu Sans Mono", presenter);
    // Foreground row 4 is the comment colour and background row 2 is the expline colour, matching
    // the key orders checked below.
    presenter.SetForeColour(4, 0x0000FF);
    presenter.SetBackColour(2, 0x00FF00);
    presenter.OnFolderEdited(u"/out");
    presenter.OnOK();
    // The editor restyle comes first, then the foreground, then the background, and the project's
    // folder write comes after every view update.
    EXPECT_EQ(log, (std::vector<std::string>{"font DejaVu Sans Mono 11 regular 4", "fore", "back", "output /out"}));
    const std::string file = SettingsFile();
    EXPECT_LT(file.find("[Editor]"), file.find("[EditColor]"));
    EXPECT_LT(file.find("[EditColor]"), file.find("[EditBkColor]"));
    // Colours are written as the six hex digits of the stored value, so 0x0000FF set on row 4
    // appears as comment=0000FF; the other rows keep their defaults.
    EXPECT_NE(file.find("[EditColor]\r\nkeywords=FF0000\r\nnumber=8B8600\r\nstring=1515A3\r\nkxapi=8000FF\r\n"
                        "comment=0000FF\r\ntext=000000\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("[EditBkColor]\r\ncode=FFFFFF\r\nexpbk=F5F5F5\r\nexpline=00FF00\r\nlinebk=F0F0F0\r\nline=8B8600\r\n"
                        "bp=B0FFFF\r\ncurline=B0FFFF\r\nseltextbk=C8C8C8\r\nseltext=6F3D11\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(g_App.Settings.colours[kColourComment], 0x0000FFu);
    EXPECT_EQ(g_App.Settings.colours[kColourExpLine], 0x00FF00u);
}

TEST_F(SettingsDialogPresenterTest, OneChangedColourPageRestylesOnlyItsColours)
{
    SettingsDialogPresenter presenter = Open();
    // Only the background page changes, so only ApplyBackColours runs and no foreground key is
    // written.
    presenter.SetBackColour(0, 0x202020);
    presenter.OnOK();
    EXPECT_EQ(log, (std::vector<std::string>{"back"}));
    EXPECT_TRUE(ReadMainSetting(u"EditColor", u"keywords").empty());
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"EditBkColor", u"code")), "202020");
}

TEST_F(SettingsDialogPresenterTest, ColourDefaultsAreTheDocumentedColours)
{
    // The stored colours differ from the defaults, so restoring the defaults is a real change that
    // OK must write.
    WriteSettings(u"[EditColor]\r\nkeywords=123456\r\ncomment=ABCDEF\r\n[EditBkColor]\r\ncurline=000001\r\n");
    LoadEditorSettings();
    SettingsDialogPresenter presenter = Open();
    EXPECT_EQ(presenter.ForeColourText(0), u"123456");
    presenter.RestoreForeDefaults();
    presenter.RestoreBackDefaults();
    // The default foreground colours in row order: keywords, number, string, kxapi, comment, text,
    // the same as the keys below.
    const char* fore[] = {"FF0000", "8B8600", "1515A3", "8000FF", "008000", "000000"};
    for (std::size_t row = 0; row < 6; ++row)
        EXPECT_EQ(supporttest::Utf8(presenter.ForeColourText(row)), fore[row]);
    // The default background colours in row order: code, expbk, expline, linebk, line, bp,
    // curline, seltextbk, seltext, the key order of the saved section.
    const char* back[] = {"FFFFFF", "F5F5F5", "A5A5A5", "F0F0F0", "8B8600", "B0FFFF", "B0FFFF", "C8C8C8", "6F3D11"};
    for (std::size_t row = 0; row < 9; ++row)
        EXPECT_EQ(supporttest::Utf8(presenter.BackColourText(row)), back[row]);
    presenter.OnOK();
    const char16_t* keys[] = {u"keywords", u"number", u"string", u"kxapi", u"comment", u"text"};
    for (std::size_t row = 0; row < 6; ++row)
        EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"EditColor", keys[row])), fore[row]);
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"EditBkColor", u"curline")), "B0FFFF");
}

TEST_F(SettingsDialogPresenterTest, SwitchesAreSavedAtEachClick)
{
    SettingsDialogPresenter presenter = Open();
    // Rows 0, 1 and 2 are blank-line deletion, auto layout and pinyin completion; only pinyin
    // completion starts switched on.
    EXPECT_FALSE(presenter.Switch(0));
    EXPECT_FALSE(presenter.Switch(1));
    EXPECT_TRUE(presenter.Switch(2));
    // Each click sets the flag in memory and writes its OtherSetting key at once, without waiting
    // for OK.
    presenter.OnSwitchClicked(2, false);
    EXPECT_FALSE(g_App.Settings.pinyinCompletion);
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"OtherSetting", u"pySet")), "0");
    presenter.OnSwitchClicked(0, true);
    presenter.OnSwitchClicked(1, true);
    EXPECT_TRUE(g_App.Settings.deleteBlankLines);
    EXPECT_TRUE(g_App.Settings.autoLayout);
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"OtherSetting", u"deleteLine")), "1");
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"OtherSetting", u"autoSet")), "1");
    // Without OK (the dialog cancelled) they stay, and they read back so.
    LoadEditorSettings();
    EXPECT_FALSE(g_App.Settings.pinyinCompletion);
    EXPECT_TRUE(g_App.Settings.deleteBlankLines);
}

TEST_F(SettingsDialogPresenterTest, OutputFolderChoicesSaveOnOkAndEmptyTextKeepsTheFolder)
{
    SettingsDialogPresenter presenter = Open();
    // The page starts on the project's folder, and a reset returns to that folder, not to the last
    // one browsed.
    EXPECT_EQ(presenter.FolderText(), u"/p/demo/生成");
    presenter.OnFolderChosen(u"/elsewhere");
    EXPECT_EQ(presenter.FolderText(), u"/elsewhere");
    presenter.OnResetFolder();
    EXPECT_EQ(presenter.FolderText(), u"/p/demo/生成");
    presenter.OnFolderChosen(u"/elsewhere");
    EXPECT_TRUE(shell.outputDirWrites.empty()); // nothing before OK
    presenter.OnOK();
    EXPECT_EQ(shell.outputDir, u"/elsewhere");
    // Browsing twice with a reset in between still gives a single write, of the last choice.
    EXPECT_EQ(shell.outputDirWrites, (std::vector<std::u16string>{u"/elsewhere"}));

    // A folder text emptied by hand: OK keeps the project's folder.
    SettingsDialogPresenter again = Open();
    // An emptied folder text writes nothing: the write count stays at one and the folder stays
    // /elsewhere.
    again.OnFolderEdited(u"");
    again.OnOK();
    EXPECT_EQ(shell.outputDir, u"/elsewhere");
    EXPECT_EQ(shell.outputDirWrites.size(), 1u);
}

// The page shows, and its chooser starts in, the folder the build uses:
// here the project's own build folder, as the project file names another
// project's folder that the user never chose. A folder counts as the
// user's choice when the user browsed elsewhere, typed it or reset it,
// and it is recorded on OK only: Open in the chooser where it started, OK
// on a page left as it opened and Cancel record nothing.
TEST_F(SettingsDialogPresenterTest, OnlyAFolderTheUserGaveCountsAsChosen)
{
    // Each case gives a user action, whether OK follows it, and the writes and chosen flags the
    // shell must record, in order.
    const struct {
        const char* what;
        std::function<void(SettingsDialogPresenter&)> act;
        bool ok; // false: the dialog is cancelled
        std::vector<std::u16string> writes;
        std::vector<bool> chosen;
    } cases[] = {
        {"browsed", [](SettingsDialogPresenter& p) { p.OnFolderChosen(u"/elsewhere"); }, true, {u"/elsewhere"}, {true}},
        {"browsed, then cancelled", [](SettingsDialogPresenter& p) { p.OnFolderChosen(u"/elsewhere"); }, false, {}, {}},
        {"Open where the chooser started",
         [](SettingsDialogPresenter& p) { p.OnFolderChosen(std::u16string(p.FolderText())); }, true, {}, {}},
        {"Open where the chooser started, then cancelled",
         [](SettingsDialogPresenter& p) { p.OnFolderChosen(std::u16string(p.FolderText())); }, false, {}, {}},
        {"browsed to the project file's folder", [](SettingsDialogPresenter& p) { p.OnFolderChosen(u"/p/other/生成"); },
         true, {u"/p/other/生成"}, {true}},
        {"reset to the folder shown", [](SettingsDialogPresenter& p) { p.OnResetFolder(); }, true, {}, {}},
        {"reset after browsing", [](SettingsDialogPresenter& p) {
             // Browsing and then resetting ends on the folder shown at opening, which counts as no
             // choice.
             p.OnFolderChosen(u"/elsewhere");
             p.OnResetFolder();
         }, true, {}, {}},
        {"typed", [](SettingsDialogPresenter& p) { p.OnFolderEdited(u"/typed"); }, true, {u"/typed"}, {true}},
        {"typed, then cancelled", [](SettingsDialogPresenter& p) { p.OnFolderEdited(u"/typed"); }, false, {}, {}},
        {"left as it was", [](SettingsDialogPresenter&) {}, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The project file names another project's folder while the build uses its own, so the
        // page must show usedOutputDir and not outputDir.
        shell.outputDir = u"/p/other/生成";    // as a downloaded project file named it
        shell.usedOutputDir = u"/p/demo/生成"; // the build keeps to its own folder
        shell.outputDirWrites.clear();
        // Clearing both records keeps each case's expectations independent of the cases before it.
        shell.outputDirChosen.clear();
        SettingsDialogPresenter presenter = Open();
        EXPECT_EQ(presenter.FolderText(), u"/p/demo/生成");
        c.act(presenter);
        if (c.ok)
            presenter.OnOK();
        EXPECT_EQ(shell.outputDirWrites, c.writes);
        // outputDirChosen holds the chosenHere flag of each write; in these cases every written
        // folder is marked as chosen.
        EXPECT_EQ(shell.outputDirChosen, c.chosen);
    }
}

TEST_F(SettingsDialogPresenterTest, WithoutProjectOrViewsNothingBreaks)
{
    // With no shell, no views, an empty callback and no installed fonts, the folder actions and OK
    // still run and the editor page is still saved.
    SettingsDialogPresenter presenter(nullptr, nullptr, {});
    presenter.OnInitDialog({});
    EXPECT_TRUE(presenter.FolderText().empty());
    presenter.Editor().bold = true;
    presenter.OnResetFolder();
    presenter.OnOK();
    EXPECT_EQ(supporttest::Utf8(ReadMainSetting(u"Editor", u"FontBold")), "1");
}
