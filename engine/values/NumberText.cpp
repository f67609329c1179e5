/*
 * Converts between UTF-16 text and numbers through strtod_l and strtoll_l in the "C" locale, after
 * narrowing the text to bytes. The whole-text readers fail when anything follows the number, while
 * the prefix readers return whatever number leads the text. Integer reads clamp to 32 bits,
 * rounding goes half away from zero, and the writers produce fixed or decimal text.
 */
#include "values/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <locale.h>

namespace scriv {
namespace {

locale_t cLocale()
{
    // Created once, on first use, and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// The C library reads narrow text: every unit outside ASCII becomes a
// byte that can neither start nor continue a number, nor count as space.
std::string narrowForNumber(const char16_t* text)
{
    std::string narrow;
    for (const char16_t* p = text; *p; ++p)
        narrow.push_back(*p < 0x7F ? static_cast<char>(*p) : '\x7F');
    return narrow;
}

int32_t clampToInt32(long long value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

bool readWholeDouble(const char16_t* text, double& out)
{
    if (!text)
        return false;
    const std::string narrow = narrowForNumber(text);
    char* end = nullptr;
    const double value = strtod_l(narrow.c_str(), &end, cLocale());
    // Example: "1.5x" stops at the x and fails. For "", end stays at the start, which is also the
    // end, so the read succeeds with 0.
    if (end != narrow.c_str() + narrow.size())
        return false;
    out = value;
    return true;
}

bool readWholeLong(const char16_t* text, int base, int32_t& out)
{
    if (!text)
        return false;
    const std::string narrow = narrowForNumber(text);
    char* end = nullptr;
    // An out-of-range value comes back from strtoll_l as the long long limit and is then clamped
    // to the int32_t limit of the same sign.
    const long long value = strtoll_l(narrow.c_str(), &end, base, cLocale());
    if (end != narrow.c_str() + narrow.size())
        return false;
    out = clampToInt32(value);
    return true;
}

int32_t readLongPrefix(const char16_t* text, int base)
{
    if (!text)
        return 0;
    const std::string narrow = narrowForNumber(text);
    return clampToInt32(strtoll_l(narrow.c_str(), nullptr, base, cLocale()));
}

double readDoublePrefix(const char16_t* text)
{
    if (!text)
        return 0.0;
    const std::string narrow = narrowForNumber(text);
    return strtod_l(narrow.c_str(), nullptr, cLocale());
}

int32_t roundToInt32(double value)
{
    // Example: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
    const double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
    // The test is written negated so that NaN, which fails both comparisons, also takes the
    // fallback.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int64_t roundToInt64(double value)
{
    const double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
    // The upper test is strict because 2^63 is exact as a double but does not fit an int64_t.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

std::u16string fixedText(double value)
{
    // 309 integer digits, sign, point and six decimals fit in 330 bytes.
    char digits[330];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return std::u16string(digits, result.ptr);
}

void appendDecimal(std::u16string& out, int64_t value)
{
    // Written from the end straight in text units, two digits a step,
    // without narrow digits or a text of them between.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    // Twenty units hold the 19 digits of the largest magnitude plus a minus sign.
    char16_t digits[20];
    char16_t* first = std::end(digits);
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude has no
    // positive int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The pair for n starts at index 2n. For 1234, the loop writes 34 and leaves 12 for the
    // two-digit step below.
    while (magnitude >= 100) {
        const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
        magnitude /= 100;
        *--first = static_cast<char16_t>(kPairs[pair + 1]);
        *--first = static_cast<char16_t>(kPairs[pair]);
    }
    if (magnitude >= 10) {
        *--first = static_cast<char16_t>(kPairs[magnitude * 2 + 1]);
        *--first = static_cast<char16_t>(kPairs[magnitude * 2]);
    } else {
        *--first = static_cast<char16_t>(u'0' + magnitude);
    }
    if (value < 0)
        *--first = u'-';
    out.append(first, static_cast<std::size_t>(std::end(digits) - first));
}

std::u16string decimalText(int64_t value)
{
    std::u16string text;
    appendDecimal(text, value);
    return text;
}

} // namespace scriv
