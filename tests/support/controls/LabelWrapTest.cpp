// A label's text broken into lines that fit a width, measured here as one
// unit a character (two for a Chinese one, as a wide glyph), so each
// expected line can be counted by hand.

#include "support/controls/LabelWrap.h"

#include <gtest/gtest.h>

namespace {

int measure(std::u16string_view text)
{
    int width = 0;
    for (char16_t c : text) {
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue; // the second half of a pair is the same glyph
        width += c >= 0x2E80 ? 2 : 1;
    }
    return width;
}

TEST(LabelWrapTest, LinesBreakAfterBlanksAndSlashesOrAnywhereAndFitTheWidth)
{
    const struct {
        const char* what;
        std::u16string text;
        int width;
        std::u16string lines;
    } cases[] = {
        {"fits", u"short", 10, u"short"},
        {"a path breaks after its slashes", u"/home/someone/folder", 10, u"/home/\nsomeone/\nfolder"},
        {"words break after their blanks", u"one two three", 9, u"one two \nthree"},
        {"a name without a break is cut where it must", u"abcdefghij", 4, u"abcd\nefgh\nij"},
        {"Chinese text breaks between characters", u"自动备份异常！请检查", 8, u"自动备份\n异常！请\n检查"},
        {"a cause after a long path", u"目录/data/Lumivaret (没有权限)", 12,
         u"目录/data/\nLumivaret \n(没有权限)"},
        {"line breaks of the text stay", u"ab\ncdefg", 3, u"ab\ncde\nfg"},
        {"a character wider than the width takes a line alone", u"a自b", 1, u"a\n自\nb"},
        {"a surrogate pair stays whole", u"ab\U0002000Bcd", 3, u"ab\n\U0002000Bc\nd"},
        {"empty", u"", 5, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrapLabel(c.text, c.width, measure), c.lines);
    }
}

} // namespace
