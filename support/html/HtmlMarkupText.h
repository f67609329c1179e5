#pragma once

// Text helpers of the HTML drawer's markup: the entity table and the
// pre-pass over a tip text, the scan for table tags, tag attributes, and
// the number readers the style and attribute parsers share. All of them
// work on UTF-16 text, never read outside it and clamp numbers to 32 bits.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace html {

// The entities and their replacements, in the order of their names.
const std::vector<std::pair<std::u16string_view, std::u16string_view>>& Entities();

// Replaces the entities (one after the other, each in the whole text),
// removes carriage returns, and turns newlines into "<br>" and tabs into
// "<t>" when lineBreaks is set (removes them otherwise).
std::u16string PrepareTipText(std::u16string_view text, bool lineBreaks);

// The position of "<" + name not preceded by another "<", from position
// from on; npos when there is none. Names compare with exact case.
std::size_t FindTag(std::u16string_view text, std::u16string_view name, std::size_t from);
// The position of the "</table" that closes the "<table" at start, nested
// tables counted; the text's size when it is not closed.
std::size_t FindTableEnd(std::u16string_view text, std::size_t start);

using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;
// name=value pairs: a value quoted with ' or " runs to its closing quote,
// any other value to the next blank; a name without "=" has an empty value.
Attributes ParseAttributes(std::u16string_view text);

// The integer at the start of the text (after blanks, with a sign), 0 when
// there is none; clamped to 32 bits.
int32_t LeadingInteger(std::u16string_view text);
// An unsigned number in base 10, 16 after "0x" or 8 after a leading "0",
// read as far as it goes; clamped to 32 bits.
uint32_t ParseUnsigned(std::u16string_view text);

std::u16string ToLowerAscii(std::u16string_view text);
std::u16string ToUpperAscii(std::u16string_view text);
std::u16string_view TrimBlanks(std::u16string_view text);
bool IsBlank(char16_t unit);
// Windows' MulDiv: value x numerator / denominator rounded to the nearest,
// -1 for a zero denominator; clamped to 32 bits.
int MulDiv(int value, int numerator, int denominator);

} // namespace html
