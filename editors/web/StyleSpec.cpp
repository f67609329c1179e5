/*
 * Walks an entry one character at a time and gathers the characters into a word. An "=" turns the
 * word into the style number, a ":" uses it as a colour name, and "bold" takes effect as soon as
 * the word spells it. Any malformed piece returns nullopt at once, so a partly read entry never
 * reaches the caller.
 */
#include "editors/web/StyleSpec.h"

#include <string>

namespace {

// The longest word the format has room for.
constexpr std::size_t kMaxTokenLength = 31;

std::optional<int> hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return std::nullopt;
}

// "#RRGGBB" at `at` (the "#" itself is not checked, as it is only skipped)
// as a colour value with red in the low byte.
std::optional<uint32_t> colourAt(std::u16string_view text, std::size_t at)
{
    // All seven places of "#RRGGBB" must lie inside the text before any digit is read.
    if (at + 7 > text.size())
        return std::nullopt;
    uint32_t rgb = 0;
    for (std::size_t i = at + 1; i < at + 7; ++i) {
        const std::optional<int> digit = hexDigit(text[i]);
        if (!digit)
            return std::nullopt;
        rgb = rgb * 16 + static_cast<uint32_t>(*digit);
    }
    const uint32_t red = (rgb >> 16) & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = rgb & 0xFF;
    // Reverses the read order: "#FF8000" reads as 0xFF8000, giving red 0xFF, green 0x80 and blue
    // 0x00, and so the value 0x0080FF.
    return red | (green << 8) | (blue << 16);
}

std::optional<int> styleNumber(std::u16string_view token)
{
    // With at most three digits the number stays below 1000, so it cannot overflow before the
    // check against 255.
    if (token.empty() || token.size() > 3)
        return std::nullopt;
    int number = 0;
    for (const char16_t c : token) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
    }
    if (number > kLastStyleNumber)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<StyleSpec> ParseStyleSpec(std::u16string_view text)
{
    StyleSpec spec;
    std::u16string token;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u',') {
            ++i;
        } else if (c == u'=') {
            const std::optional<int> number = styleNumber(token);
            if (!number)
                return std::nullopt;
            spec.style = *number;
            token.clear();
            ++i;
        } else if (c == u':') {
            // ":#RRGGBB": the colour's digits start two places on.
            const std::optional<uint32_t> colour = colourAt(text, i + 1);
            if (!colour)
                return std::nullopt;
            if (token == u"fore")
                spec.fore = colour;
            else if (token == u"back")
                spec.back = colour;
            token.clear();
            // Skips the ":" and the seven characters of "#RRGGBB", which lands just after the last
            // digit.
            i += 8;
        } else {
            // The length is checked before appending, so a word never grows past 31 characters.
            if (token.size() == kMaxTokenLength)
                return std::nullopt;
            token += c;
            if (token == u"bold") {
                spec.bold = true;
                token.clear();
            }
            ++i;
        }
    }
    // An entry with no "=" keeps style at -1 and is invalid.
    if (spec.style < 0)
        return std::nullopt;
    return spec;
}
