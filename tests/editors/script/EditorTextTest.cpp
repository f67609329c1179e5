// The word under the mouse, the editor face and its fall-back, colour
// values, the completion list's rectangle, its widening and its widest entry.

#include "editors/script/EditorText.h"

#include <gtest/gtest.h>

#include <random>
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

TEST(EditorTextTest, TheLineEndMostLinesUseIsTheEditorsOwn)
{
    struct Case {
        std::string_view text;
        std::optional<LineEnding> expected;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"no line end", std::nullopt},
        {"a\nb\n", LineEnding::Lf},
        {"a\r\nb\r\n", LineEnding::CrLf},
        {"a\rb", LineEnding::Cr},
        // The majority decides; a tie goes to the kind met first.
        {"a\nb\r\nc\r\n", LineEnding::CrLf},
        {"a\r\nb\nc\n", LineEnding::Lf},
        {"a\r\nb\n", LineEnding::CrLf},
        {"a\nb\r\n", LineEnding::Lf},
        // A CR and LF pair counts once, as one line end.
        {"a\r\n\n", LineEnding::CrLf},
        {"\r\r\n", LineEnding::Cr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PredominantLineEnding(c.text), c.expected) << testing::PrintToString(std::string(c.text));
}

TEST(EditorTextTest, TheLineNumberMarginTakesTheWiderOfItsRuleAndTheMeasuredDigits)
{
    struct Case {
        int digits, measured, expected;
    };
    const Case cases[] = {
        {1, 7, 20},  {2, 14, 28}, {3, 21, 36}, {5, 35, 52}, // a small font: 8 a digit and 12
        {5, 52, 52}, {5, 53, 53}, {5, 95, 95},             // a large bold one: all its digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineNumberMarginWidth(c.digits, c.measured), c.expected) << c.digits << " digits, " << c.measured;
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

// A list as the editor placed it: its window, where its text starts and
// where its drawing area ends (one pixel of frame); the display 0..1280.
// The widened list keeps 8 pixels right of the widest text.
TEST(EditorTextTest, AShownListGrowsUntilItsWidestEntryFitsAndStaysOnTheDisplay)
{
    struct Case {
        const char* what;
        int left, textLeft, right, widest, displayRight;
        int expectedLeft, expectedRight;
    };
    const Case cases[] = {
        {"a Chinese name wider than the list", 313, 337, 464, 135, 1280, 313, 313 + 24 + 135 + 8 + 1},
        {"names that fit already", 313, 337, 464, 50, 1280, 313, 464},
        {"a very long name: no wider than 600", 313, 337, 464, 1000, 1280, 313, 913},
        {"at the display's right edge: moved left", 1100, 1124, 1200, 250, 1280, 1280 - 283, 1280},
        {"a display narrower than 600: its width", 300, 324, 360, 1000, 400, 0, 400},
    };
    for (const Case& c : cases) {
        CompletionListFit fit;
        fit.list = {c.left, 500, c.right, 560};
        fit.textLeft = c.textLeft;
        fit.clientRight = c.right - 1;
        fit.widestItem = c.widest;
        fit.displayLeft = 0;
        fit.displayRight = c.displayRight;
        fit.maxWidth = 600;
        const ScreenRect rect = FittedCompletionListRect(fit);
        EXPECT_EQ(rect.left, c.expectedLeft) << c.what;
        EXPECT_EQ(rect.right, c.expectedRight) << c.what;
        EXPECT_EQ(rect.top, 500) << c.what;
        EXPECT_EQ(rect.bottom, 560) << c.what;
        // The list holds the widest text exactly when it keeps its width.
        EXPECT_EQ(CompletionListHolds(fit, c.widest), c.expectedRight - c.expectedLeft == c.right - c.left) << c.what;
    }
}

// A font where "i" is 3 pixels, "W" 12, any other ASCII character 7 and
// a Chinese character 14 (the bounds in sixteenths); "AV" kerns one pixel
// tighter.
CharWidthBounds SmallFont()
{
    CharWidthBounds bounds;
    bounds.ascii.fill(7 * 16);
    bounds.ascii['i'] = 3 * 16;
    bounds.ascii['W'] = 12 * 16;
    bounds.other = 14 * 16;
    return bounds;
}

int MeasureInSmallFont(std::string_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            width += 14;
            i += 2; // three-byte Chinese characters only
        } else {
            width += byte == 'i' ? 3 : byte == 'W' ? 12 : 7;
            if (text.substr(i, 2) == "AV")
                width -= 1;
        }
    }
    return width;
}

TEST(EditorTextTest, ATextsWidthBoundAddsItsCharacters)
{
    // a (7) + 中 (14) + i (3), in sixteenths.
    EXPECT_EQ(TextWidthBound("a\xE4\xB8\xADi", SmallFont()), (7 + 14 + 3) * 16);
    EXPECT_EQ(TextWidthBound("", SmallFont()), 0);
}

TEST(EditorTextTest, TheWidestEntryIsFoundByWidthNotByLength)
{
    struct Case {
        const char* what;
        std::vector<std::string_view> texts;
        int widest;
    };
    const std::vector<Case> cases{
        {"no entries", {}, 0},
        {"three wide letters beat eight narrow ones", {"iiiiiiii", "WWW", "ab"}, 36},
        {"two Chinese characters beat three letters", {"abc", "\xE4\xB8\xAD\xE6\x96\x87"}, 28},
        {"kerning makes a longer-looking text narrower", {"AVAV", "abcd"}, 28},
        {"one entry", {"get"}, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidestTextWidth(c.texts, SmallFont(), MeasureInSmallFont), c.widest) << c.what;
}

TEST(EditorTextTest, AFewOfHundredsOfEntriesAreMeasured)
{
    std::mt19937 random(25);
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        std::string name = "get";
        for (int letters = 0, length = static_cast<int>(random() % 12); letters < length; ++letters)
            name += "aiWz"[random() % 4];
        if (random() % 3 == 0)
            name += "\xE4\xB8\xAD\xE6\x96\x87";
        names.push_back(name);
    }
    std::vector<std::string_view> texts(names.begin(), names.end());
    int measured = 0;
    const int widest = WidestTextWidth(texts, SmallFont(), [&](std::string_view text) {
        ++measured;
        return MeasureInSmallFont(text);
    });
    int expected = 0;
    for (const std::string& name : names)
        expected = std::max(expected, MeasureInSmallFont(name));
    EXPECT_EQ(widest, expected);
    EXPECT_LT(measured, 50);
}

} // namespace
