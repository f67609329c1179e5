/*
 * Tests the global application state `g_App`. It covers the editor font defaults, how stored
 * setting strings replace them, and how the program folder is taken from the running executable
 * and stored without trailing separators. The font fixture resets the font settings before and
 * after each test, so a value one test applies never leaks into the next. The program-folder tests
 * save and restore `strAppDir` themselves, because no fixture resets it.
 */
#include "shell/core/AppState.h"
#include "support/text/PathHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class EditorFontSettings : public testing::Test {
protected:
    void SetUp() override { ResetEditorFontSettings(); }
    void TearDown() override { ResetEditorFontSettings(); }
};

TEST_F(EditorFontSettings, DefaultsAreSongTiElevenPointsNotBold)
{
    EXPECT_EQ(g_App.Settings.fontFace, u"新宋体");
    EXPECT_EQ(g_App.Settings.fontSize, 11);
    EXPECT_FALSE(g_App.Settings.fontBold);
}

TEST_F(EditorFontSettings, FaceIsReplacedOnlyByNonEmptyValue)
{
    ApplyStoredEditorFontFace(u"");
    EXPECT_EQ(g_App.Settings.fontFace, u"新宋体");
    ApplyStoredEditorFontFace(u"Noto Sans Mono CJK SC");
    EXPECT_EQ(g_App.Settings.fontFace, u"Noto Sans Mono CJK SC");
}

TEST_F(EditorFontSettings, SizeTakesTheLeadingPositiveInteger)
{
    struct Case {
        std::u16string stored;
        int32_t expected;
    };
    // Only a leading positive integer replaces the size, after blanks and a plus sign are skipped.
    // Zero, a negative number or text without digits keeps the default 11. A value too large for
    // 32 bits is clamped, so 99999999999 becomes INT32_MAX (2147483647).
    const Case cases[] = {
        {u"", 11},            // empty: kept
        {u"12", 12},
        {u" 14pt", 14},       // leading integer, blanks skipped
        {u"+9", 9},
        {u"0", 11},           // zero, negative and no number keep the size
        {u"-3", 11},
        {u"abc", 11},
        {u"-", 11},
        {u"99999999999", INT32_MAX}, // clamped to 32 bits
    };
    for (const Case& c : cases) {
        // Each case starts again from the default, so a kept size is always the default 11 and
        // never the previous case's value.
        ResetEditorFontSettings();
        ApplyStoredEditorFontSize(c.stored);
        // `&c - cases` is the case's index in the table, so a failure names which stored value
        // broke.
        EXPECT_EQ(g_App.Settings.fontSize, c.expected) << "stored value #" << (&c - cases);
    }
}

// Only the exact text "1" turns bold on: "true" and "0" both turn it off, while an empty value
// keeps the earlier state.
TEST_F(EditorFontSettings, BoldIsOnOnlyForOne)
{
    ApplyStoredEditorFontBold(u"1");
    EXPECT_TRUE(g_App.Settings.fontBold);
    ApplyStoredEditorFontBold(u"");
    EXPECT_TRUE(g_App.Settings.fontBold); // empty keeps
    ApplyStoredEditorFontBold(u"true");
    EXPECT_FALSE(g_App.Settings.fontBold);
    ApplyStoredEditorFontBold(u"1");
    ApplyStoredEditorFontBold(u"0");
    EXPECT_FALSE(g_App.Settings.fontBold);
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    const std::u16string saved = g_App.strAppDir;
    ASSERT_TRUE(InitAppDirFromExecutable());
    ASSERT_FALSE(g_App.strAppDir.empty());
    EXPECT_NE(g_App.strAppDir.back(), u'/');
    // /proc/self/exe is the Linux link to the running executable. Comparing its parent folder as a
    // filesystem path avoids depending on how the two strings spell separators.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ToFileSystemPath(g_App.strAppDir), exe.parent_path());
    g_App.strAppDir = saved;
}

TEST(ProgramFolder, SetterDropsTrailingSeparators)
{
    const std::u16string saved = g_App.strAppDir;
    // All trailing separators go, so "//" at the end is dropped whole. The lone root "/" is kept,
    // since dropping it would leave an empty folder.
    SetAppDir(u"/opt/lumivaret//");
    EXPECT_EQ(g_App.strAppDir, u"/opt/lumivaret");
    SetAppDir(u"/");
    EXPECT_EQ(g_App.strAppDir, u"/");
    g_App.strAppDir = saved;
}

} // namespace
