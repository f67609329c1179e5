#pragma once

// Number reading and writing shared by the value conversions, the array
// keys and the literal parsers. Always the C locale, whatever the process
// has set.

#include <cstdint>
#include <string>
#include <string_view>

namespace scriv {

// Reads the whole text as a double the way the C library's text-to-double
// conversion does (leading white space, sign, exponent, hex, inf and nan
// allowed). Succeeds only when nothing follows the number; the empty text
// reads as 0.
bool readWholeDouble(const char16_t* text, double& out);

// Reads the whole text as a base-10 (or base-16) integer, clamped to the
// 32-bit range. Same whole-text rule as readWholeDouble.
bool readWholeLong(const char16_t* text, int base, int32_t& out);

// Reads the integer at the start of the text and ignores what follows;
// 0 when no digits stand there. Clamped to the 32-bit range.
int32_t readLongPrefix(const char16_t* text, int base);

// Reads the number at the start of the text and ignores what follows; 0
// when no number stands there.
double readDoublePrefix(const char16_t* text);

// Halves round away from zero; a result outside the range (or NaN) gives
// the range's lowest value, as the processor's conversion does.
int32_t roundToInt32(double value);
int64_t roundToInt64(double value);

// "%f": fixed notation with six decimals, however large the number.
std::u16string fixedText(double value);
std::u16string decimalText(int64_t value);
void appendDecimal(std::u16string& out, int64_t value);

} // namespace scriv
