#pragma once

// One entry of a web view's style table, read from its text
// "N=fore:#RRGGBB[,bold][,back:#RRGGBB]": the style number, the colours it
// names and whether it makes the style bold. An entry changes only
// what it names; one without ",bold" leaves the style's weight alone.
//
// The text is read with bounds checked: a style number that is missing or
// not a style of the component (0 to 255), a colour without its six
// hexadecimal digits, or a word longer than any the format knows makes the
// whole entry invalid (nullopt), and nothing of it is applied.
// Unknown colour names ("edge:#...") are skipped, as are commas.

#include <cstdint>
#include <optional>
#include <string_view>

// The component's largest style number.
inline constexpr int kLastStyleNumber = 255;

struct StyleSpec {
    int style = -1;
    // Colour values with red in the low byte, then green, then blue.
    std::optional<uint32_t> fore;
    std::optional<uint32_t> back;
    bool bold = false;
};

std::optional<StyleSpec> ParseStyleSpec(std::u16string_view text);
