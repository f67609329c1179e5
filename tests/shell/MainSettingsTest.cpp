/*
 * Checks how the main settings file is read into and written from the global g_App. Each test
 * first writes the file's text with WriteSettings, then calls LoadEditorSettings and
 * LoadStartupSettings, and inspects g_App.Settings and the backup fields. The file and g_App are
 * the state every test shares, so a test that depends on defaults writes or resets first.
 * Parameterised cases pin each key's own reading of odd text, and further tests check
 * ReadLongPrefix, the exact UTF-16 bytes the writers produce, the cut on long reads, the refusal
 * to write without a settings file, concurrent writers and the package key.
 */
#include "ShellTestUtil.h"

#include "shell/core/MainSettings.h"

#include <thread>

using shelltest::ShellFixture;
using supporttest::ReadBytes;
using supporttest::Utf8;

namespace {

// ShellFixture supplies WriteSettings and m_programFolder, the folder that holds MainSettings.ini.
class MainSettingsTest : public ShellFixture {};

// Widens byte by byte, so it only serves for ASCII text such as the digits these tests build.
std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

// An empty file leaves every setting at its built-in default, the start page and backups included.
TEST_F(MainSettingsTest, AnEmptyFileGivesEveryDefault)
{
    WriteSettings(u"");
    LoadEditorSettings();
    LoadStartupSettings();
    EXPECT_EQ(Utf8(g_App.Settings.fontFace), "新宋体");
    EXPECT_EQ(g_App.Settings.fontSize, 11);
    EXPECT_FALSE(g_App.Settings.fontBold);
    EXPECT_EQ(g_App.Settings.tabWidth, 4);
    EXPECT_TRUE(g_App.Settings.replaceSign);
    // Expected default colours in index order; the loop compares the first kEditorColourCount of
    // them, so the table must hold at least that many.
    const uint32_t colours[] = {0xFF0000, 0x8B8600, 0x1515A3, 0x8000FF, 0x008000, 0x000000, 0xFFFFFF, 0xF5F5F5,
                                0xA5A5A5, 0xF0F0F0, 0x8B8600, 0xB0FFFF, 0xB0FFFF, 0xC8C8C8, 0x6F3D11};
    for (std::size_t i = 0; i < kEditorColourCount; ++i)
        EXPECT_EQ(g_App.Settings.colours[i], colours[i]) << i;
    EXPECT_FALSE(g_App.Settings.deleteBlankLines);
    EXPECT_FALSE(g_App.Settings.autoLayout);
    EXPECT_TRUE(g_App.Settings.pinyinCompletion);
    EXPECT_TRUE(g_App.Settings.uploadAppId.empty());
    EXPECT_FALSE(g_App.Settings.defaultUploadApp);
    EXPECT_FALSE(g_App.Settings.showPassword);
    EXPECT_TRUE(g_App.Settings.startPageShow);
    EXPECT_TRUE(g_App.Settings.startPageClose);
    EXPECT_TRUE(g_App.bAutoBakRun);
    EXPECT_EQ(g_App.nAutoBakMinutes, 60);
}

TEST_F(MainSettingsTest, StoredValuesReplaceTheDefaults)
{
    // The section here is spelled "editor", in other case than the one written elsewhere, colours
    // are hex with no prefix or with a leading space and "0x", and "false" counts in any letter
    // case for Show, Close and Run; showPwd=x still switches the password on.
    WriteSettings(u"[editor]\r\nFontFace=Noto Sans Mono CJK SC\r\nFontSize=14\r\nFontBold=1\r\nTabWidth=2\r\n"
                  u"ReplaceSign=0\r\n[EditColor]\r\nkeywords=0000ff\r\n[EditBkColor]\r\nseltext= 0x12\r\n"
                  u"[OtherSetting]\r\ndeleteLine=1\r\nautoSet=1\r\npySet=0\r\n"
                  u"[upload]\r\nappID=42\r\nappName=云应用\r\ndefaultApp=1\r\nshowPwd=x\r\n"
                  u"[StartPage]\r\nShow=false\r\nClose=FALSE\r\n[BakManager]\r\nRun=False\r\nTime=15\r\n");
    LoadEditorSettings();
    LoadStartupSettings();
    EXPECT_EQ(Utf8(g_App.Settings.fontFace), "Noto Sans Mono CJK SC");
    EXPECT_EQ(g_App.Settings.fontSize, 14);
    EXPECT_TRUE(g_App.Settings.fontBold);
    EXPECT_EQ(g_App.Settings.tabWidth, 2);
    EXPECT_FALSE(g_App.Settings.replaceSign);
    // "0000ff" reads as hex 0x0000FF, and " 0x12" skips the space and the prefix to give 0x12.
    EXPECT_EQ(g_App.Settings.colours[kColourKeywords], 0x0000FFu);
    EXPECT_EQ(g_App.Settings.colours[kColourSelectedText], 0x12u);
    EXPECT_TRUE(g_App.Settings.deleteBlankLines);
    EXPECT_TRUE(g_App.Settings.autoLayout);
    EXPECT_FALSE(g_App.Settings.pinyinCompletion);
    EXPECT_EQ(Utf8(g_App.Settings.uploadAppId), "42");
    EXPECT_EQ(Utf8(g_App.Settings.uploadAppName), "云应用");
    EXPECT_TRUE(g_App.Settings.defaultUploadApp);
    EXPECT_TRUE(g_App.Settings.showPassword);
    EXPECT_FALSE(g_App.Settings.startPageShow);
    EXPECT_FALSE(g_App.Settings.startPageClose);
    EXPECT_FALSE(g_App.bAutoBakRun);
    EXPECT_EQ(g_App.nAutoBakMinutes, 15);
}

// One odd stored value: the section and key it goes under, the stored text, and a check run on
// g_App after loading.
struct QuirkCase {
    const char* name;
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view stored;
    // std::function lets each case carry its own check, since the cases look at different fields.
    std::function<bool()> holds;
};

class MainSettingsQuirkTest : public ShellFixture, public ::testing::WithParamInterface<QuirkCase> {};

TEST_P(MainSettingsQuirkTest, ReadsTheStoredTextByItsOwnRule)
{
    const QuirkCase& c = GetParam();
    // The file holds only this one key, so every other setting keeps its default and the check
    // sees this key's effect alone.
    WriteSettings(u"[" + std::u16string(c.section) + u"]\r\n" + std::u16string(c.key) + u"="
                  + std::u16string(c.stored) + u"\r\n");
    LoadEditorSettings();
    LoadStartupSettings();
    EXPECT_TRUE(c.holds()) << c.name;
}

// FontBold, ReplaceSign and deleteLine read "true" or "yes" as off, while pySet "no" leaves pinyin
// on; Show and Run switch off only on "false" in some letter case, so 0 keeps them on; colours
// take their leading hex digits, none giving 0 and empty the default; Time falls back to 60 for 0,
// -5 or "abc" and is clamped at INT32_MAX; TabWidth keeps 4 for 0 or -3; quotes are dropped. Test
// names use the index because the case names hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainSettingsQuirkTest,
    ::testing::Values(
        QuirkCase{"FontBold true is off", u"Editor", u"FontBold", u"true", [] { return !g_App.Settings.fontBold; }},
        QuirkCase{"ReplaceSign yes is off", u"Editor", u"ReplaceSign", u"yes", [] { return !g_App.Settings.replaceSign; }},
        QuirkCase{"pySet no keeps pinyin on", u"OtherSetting", u"pySet", u"no",
                  [] { return g_App.Settings.pinyinCompletion; }},
        QuirkCase{"deleteLine true is off", u"OtherSetting", u"deleteLine", u"true",
                  [] { return !g_App.Settings.deleteBlankLines; }},
        QuirkCase{"Show 0 keeps the start page", u"StartPage", u"Show", u"0",
                  [] { return g_App.Settings.startPageShow; }},
        QuirkCase{"Show FALSE switches it off", u"StartPage", u"Show", u"FALSE",
                  [] { return !g_App.Settings.startPageShow; }},
        QuirkCase{"Run false switches backups off", u"BakManager", u"Run", u"false", [] { return !g_App.bAutoBakRun; }},
        QuirkCase{"Run 0 keeps backups on", u"BakManager", u"Run", u"0", [] { return g_App.bAutoBakRun.load(); }},
        QuirkCase{"colour zz is black", u"EditColor", u"keywords", u"zz",
                  [] { return g_App.Settings.colours[kColourKeywords] == 0; }},
        QuirkCase{"colour takes its leading digits", u"EditBkColor", u"code", u"12xyz",
                  [] { return g_App.Settings.colours[kColourCode] == 0x12; }},
        QuirkCase{"an empty colour is its default", u"EditColor", u"keywords", u"",
                  [] { return g_App.Settings.colours[kColourKeywords] == 0xFF0000; }},
        QuirkCase{"Time 0 reads as 60", u"BakManager", u"Time", u"0", [] { return g_App.nAutoBakMinutes == 60; }},
        QuirkCase{"negative Time reads as 60", u"BakManager", u"Time", u"-5", [] { return g_App.nAutoBakMinutes == 60; }},
        QuirkCase{"Time abc reads as 60", u"BakManager", u"Time", u"abc", [] { return g_App.nAutoBakMinutes == 60; }},
        QuirkCase{"Time takes its leading number", u"BakManager", u"Time", u" 7min",
                  [] { return g_App.nAutoBakMinutes == 7; }},
        QuirkCase{"huge Time is clamped", u"BakManager", u"Time", u"99999999999",
                  [] { return g_App.nAutoBakMinutes == INT32_MAX; }},
        QuirkCase{"TabWidth 0 keeps 4", u"Editor", u"TabWidth", u"0", [] { return g_App.Settings.tabWidth == 4; }},
        QuirkCase{"TabWidth -3 keeps 4", u"Editor", u"TabWidth", u"-3", [] { return g_App.Settings.tabWidth == 4; }},
        QuirkCase{"quoted value loses its quotes", u"upload", u"appName", u"\" x \"",
                  [] { return g_App.Settings.uploadAppName == u" x "; }},
        QuirkCase{"section and key ignore case", u"UPLOAD", u"APPID", u"9",
                  [] { return g_App.Settings.uploadAppId == u"9"; }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Each row gives the text, the base, the expected value and whether any digit was read. Leading
// space and a sign are accepted, base 16 takes a "0x" prefix, "0xg" reads the 0 alone so digits is
// true with value 0, and values past the int32_t range are clamped to INT32_MAX or INT32_MIN.
TEST(ReadLongPrefixTest, ReadsLikeTheCLibrary)
{
    const struct {
        const char* text;
        int base;
        int32_t value;
        bool digits;
    } cases[] = {
        {"  42abc", 10, 42, true}, {"-17", 10, -17, true},          {"+8", 10, 8, true},
        {"x", 10, 0, false},       {"", 10, 0, false},              {"0x1F", 16, 0x1F, true},
        {"0xg", 16, 0, true},      {"ffFFff", 16, 0xFFFFFF, true},  {"FFFFFFFFF", 16, INT32_MAX, true},
        {"-99999999999", 10, INT32_MIN, true},
    };
    for (const auto& c : cases) {
        // digits is reset each row so a row that reads no digit cannot pass on the previous row's
        // true.
        bool digits = false;
        EXPECT_EQ(ReadLongPrefix(ascii(c.text), c.base, &digits), c.value) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
    }
    // FormatColour writes six upper-case hex digits, zero-padded on the left.
    EXPECT_EQ(Utf8(FormatColour(0xA3)), "0000A3");
}

// Section and key match without letter case: the third write replaces the value under "[OPEN]"
// "FRIST" and keeps their first spelling, and the Chinese section follows in write order. The
// expected bytes are built by Utf16LeFile from the text with CRLF line ends.
TEST_F(MainSettingsTest, AWrittenFileHoldsExactlyTheseUtf16Bytes)
{
    WriteSettings(u"");
    ASSERT_TRUE(WriteMainSetting(u"OPEN", u"FRIST", u"FALSE"));
    ASSERT_TRUE(WriteMainSetting(u"配置", u"项目新建位置", u"/tmp"));
    ASSERT_TRUE(WriteMainSetting(u"open", u"frist", u"x"));
    const std::string expected = shelltest::Utf16LeFile(u"[OPEN]\r\nFRIST=x\r\n[配置]\r\n项目新建位置=/tmp\r\n");
    EXPECT_EQ(ReadBytes(m_programFolder / "MainSettings.ini"), expected);
}

TEST_F(MainSettingsTest, SavingTheEditorSettingsWritesFiveKeysInOrder)
{
    WriteSettings(u"");
    // Arguments are face, size, bold, tab width and replace sign; the size and width also land in
    // g_App.Settings, and bold and replace sign are written as 1 and 0.
    SaveEditorSettings(u"宋体", 12, true, 8, false);
    EXPECT_EQ(g_App.Settings.fontSize, 12);
    EXPECT_EQ(g_App.Settings.tabWidth, 8);
    EXPECT_EQ(ReadBytes(m_programFolder / "MainSettings.ini"),
              shelltest::Utf16LeFile(
                  u"[Editor]\r\nFontFace=宋体\r\nFontSize=12\r\nFontBold=1\r\nTabWidth=8\r\nReplaceSign=0\r\n"));
}

TEST_F(MainSettingsTest, ReadsAreCutAndWithoutASettingsFileNothingIsWritten)
{
    // 1500 characters are stored and only 1023 come back; a missing key reads as empty text.
    WriteSettings(u"[Found/Replace]\r\nFound[0]=" + std::u16string(1500, u'字') + u"\r\n");
    EXPECT_EQ(ReadMainSetting(u"Found/Replace", u"Found[0]").size(), 1023u);
    EXPECT_EQ(ReadMainSetting(u"Found/Replace", u"Missing"), u"");

    // With the app paths cleared there is no settings file: reads give empty text and a write
    // returns false.
    ClearAppPaths();
    EXPECT_EQ(ReadMainSetting(u"Found/Replace", u"Found[0]"), u"");
    EXPECT_FALSE(WriteMainSetting(u"News", u"ID", u"3"));
}

TEST_F(MainSettingsTest, TwoThreadsWritingAtOnceKeepEveryValue)
{
    WriteSettings(u"");
    // Two writers put 40 keys each into different sections while the main thread reads; afterwards
    // all 80 values must be there, so no writer may overwrite the other's file with a stale copy.
    constexpr int kWrites = 40;
    auto writer = [](std::u16string section) {
        for (int i = 0; i < kWrites; ++i)
            WriteMainSetting(section, u"Found[" + ascii(std::to_string(i)) + u"]", ascii(std::to_string(i)));
    };
    std::thread news(writer, u"Found/Replace");
    std::thread other(writer, u"配置");
    for (int i = 0; i < kWrites; ++i)
        ReadMainSetting(u"配置", u"Found[0]"); // a reader in between never sees a torn file
    news.join();
    other.join();
    for (const char16_t* section : {u"Found/Replace", u"配置"}) {
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(Utf8(ReadMainSetting(section, u"found[" + ascii(std::to_string(i)) + u"]")), std::to_string(i));
    }
}

// The key is taken as written: the build refuses one it cannot use (a
// key dropped here would quietly become the built-in one).
TEST_F(MainSettingsTest, APackageKeyIsTakenAsWritten)
{
    const struct {
        const char16_t* stored;
        const char16_t* expected;
    } cases[] = {{u"k3y-2026", u"k3y-2026"}, {u"short", u"short"}, {u"nine-char", u"nine-char"},
                 {u"八个中文字的密钥", u"八个中文字的密钥"}, {u"", u""}};
    for (const auto& c : cases) {
        // Resetting before each row keeps a key loaded from an earlier row from surviving when
        // this row's load does not replace it, as the empty key would not.
        ResetSettingsToDefaults();
        WriteSettings(std::u16string(u"[Package]\r\nKey=") + c.stored + u"\r\n");
        LoadStartupSettings();
        // Short, nine-character, Chinese and empty keys come back exactly as stored, with no
        // padding or replacement.
        EXPECT_EQ(g_App.Settings.packageKey, c.expected) << Utf8(c.stored);
    }
}
