// Reading the web views' style entries: colours with red in the low
// byte, bold only when named, and texts that do not fit the format refused
// whole. The expected colour values are worked out by hand from the
// digits (RRGGBB becomes 0xBBGGRR).

#include "editors/web/StyleSpec.h"
#include "editors/web/WebEditorConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SpecCase {
    std::u16string_view text;
    int style;
    std::optional<uint32_t> fore;
    std::optional<uint32_t> back;
    bool bold;
};

TEST(StyleSpecTest, ColoursAndWeightAreReadFromTheText)
{
    const SpecCase cases[] = {
        {u"37=fore:#C0C0C0,back:#FFFFFF", 37, 0xC0C0C0, 0xFFFFFF, false},
        {u"34=fore:#0000FF,bold", 34, 0xFF0000, std::nullopt, true},
        {u"25=fore:#C06000", 25, 0x0060C0, std::nullopt, false},
        {u"0=fore:#000000", 0, 0x000000, std::nullopt, false},
        {u"127=fore:#123456", 127, 0x563412, std::nullopt, false},
        {u"3=fore:#0040e0,bold", 3, 0xE04000, std::nullopt, true},
        // A colour name the format does not know changes nothing.
        {u"5=edge:#FF0000", 5, std::nullopt, std::nullopt, false},
        {u"6=back:#010203", 6, std::nullopt, 0x030201, false},
    };
    for (const SpecCase& c : cases) {
        const std::optional<StyleSpec> spec = ParseStyleSpec(c.text);
        ASSERT_TRUE(spec.has_value()) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(spec->style, c.style);
        EXPECT_EQ(spec->fore, c.fore);
        EXPECT_EQ(spec->back, c.back);
        EXPECT_EQ(spec->bold, c.bold);
    }
}

TEST(StyleSpecTest, TextsOutsideTheFormatAreRefusedWhole)
{
    for (const std::u16string_view text : {
             u"",
             u"fore:#000000",                     // no style
             u"=fore:#000000",                    // empty number
             u"256=fore:#000000",                 // not a style of the component
             u"1000000000000=fore:#000000",       // a number too long for anything
             u"x=fore:#000000",
             u"5=fore:#12345",                    // colour cut short at the end
             u"5=fore:#",
             u"5=fore:",
             u"5=fore:#GG0000",
             u"5=abcdefghijklmnopqrstuvwxyzabcdefgh", // a word longer than any the format has
         }) {
        EXPECT_FALSE(ParseStyleSpec(text).has_value()) << std::string(text.begin(), text.end());
    }
}

TEST(StyleSpecTest, EveryEntryOfTheThreeTablesIsReadable)
{
    const std::pair<WebKind, std::size_t> tables[] = {
        {WebKind::Css, 28}, {WebKind::JavaScript, 57}, {WebKind::Php, 117}};
    for (const auto& [kind, count] : tables) {
        const std::vector<std::u16string_view> table = WebStyleTable(kind);
        EXPECT_EQ(table.size(), count);
        for (const std::u16string_view text : table)
            EXPECT_TRUE(ParseStyleSpec(text).has_value()) << std::string(text.begin(), text.end());
        // Every kind begins with the line numbers and the brace styles.
        ASSERT_GE(table.size(), 5u);
        EXPECT_EQ(table[0], u"33=fore:#C0C0C0");
        EXPECT_EQ(table[1], u"34=fore:#0000FF,bold");
        EXPECT_EQ(table[4], u"0=fore:#000000");
    }
    // The page's later "34" names no weight, so the brace style stays bold.
    const std::vector<std::u16string_view> page = WebStyleTable(WebKind::Php);
    bool laterBraceStyle = false;
    for (std::size_t i = 5; i < page.size(); ++i) {
        const std::optional<StyleSpec> spec = ParseStyleSpec(page[i]);
        if (spec && spec->style == 34) {
            laterBraceStyle = true;
            EXPECT_FALSE(spec->bold);
            EXPECT_EQ(spec->fore, 0xFF0000u);
        }
    }
    EXPECT_TRUE(laterBraceStyle);
}

} // namespace
