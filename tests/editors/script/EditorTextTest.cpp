// The word under the mouse, the editor face and its fall-back, colour
// values and the completion list's rectangle.

#include "editors/script/EditorText.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EditorTextTest, TheWordAroundAPositionTakesIdentifierBytes)
{
    const std::string line = "  x = 界面.消息框(a_b, 12)";
    EXPECT_EQ(WordAround(line, 2), "x");
    EXPECT_EQ(WordAround(line, 6), "界面.消息框");
    EXPECT_EQ(WordAround(line, 10), "界面.消息框");
    EXPECT_EQ(WordAround(line, line.find("a_b") + 2), "a_b");
    EXPECT_EQ(WordAround(line, 0), "");
    EXPECT_EQ(WordAround(line, line.size()), "");
}

TEST(EditorTextTest, AMissingFaceFallsBackToAnInstalledCjkMonospaceFace)
{
    const std::set<std::string> installed{"WenQuanYi Micro Hei Mono", "DejaVu Sans Mono"};
    const auto isInstalled = [&](const std::string& face) { return installed.count(face) > 0; };
    EXPECT_EQ(ChooseEditorFace("新宋体", isInstalled), "WenQuanYi Micro Hei Mono");
    EXPECT_EQ(ChooseEditorFace("DejaVu Sans Mono", isInstalled), "DejaVu Sans Mono");
    EXPECT_EQ(ChooseEditorFace("", isInstalled), "WenQuanYi Micro Hei Mono");
    EXPECT_EQ(ChooseEditorFace("新宋体", [](const std::string&) { return false; }), "Monospace");
}

TEST(EditorTextTest, ColourValuesAreBlueGreenRed)
{
    const Rgb colour = RgbFromColorRef(0x00FFD6AD);
    EXPECT_EQ(colour.red, 0xAD);
    EXPECT_EQ(colour.green, 0xD6);
    EXPECT_EQ(colour.blue, 0xFF);
}

TEST(EditorTextTest, TheCompletionListLiesBelowTheCaretLine)
{
    CompletionListGeometry geometry;
    geometry.caretX = 300;
    geometry.lineBottom = 220;
    geometry.rowHeight = 18;
    geometry.itemCount = 3;
    geometry.visibleRows = 5;
    geometry.widestItem = 80;
    geometry.imageWidth = 18;
    const ScreenRect few = CompletionListRect(geometry);
    EXPECT_EQ(few.top, 220);
    EXPECT_EQ(few.bottom - few.top, 3 * 18 + 4);
    EXPECT_LT(few.left, 300 - 18);
    EXPECT_GT(few.right, 300 + 80);
    geometry.itemCount = 40;
    const ScreenRect many = CompletionListRect(geometry);
    EXPECT_EQ(many.bottom - many.top, 5 * 18 + 4);
    EXPECT_GT(many.right, few.right); // room for the scroll bar
}

} // namespace
