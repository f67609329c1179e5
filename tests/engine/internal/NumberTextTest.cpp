// Decimal digits of whole numbers, as texts and joins show them.

#include "values/NumberText.h"

#include <scrivcore/TString.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(NumberTextTest, DecimalDigitsOfWholeNumbers)
{
    // Expected texts from Python's str() of the same numbers.
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {INT64_C(0), "0"},
        {INT64_C(7), "7"},
        {INT64_C(9), "9"},
        {INT64_C(10), "10"},
        {INT64_C(42), "42"},
        {INT64_C(99), "99"},
        {INT64_C(100), "100"},
        {INT64_C(101), "101"},
        {INT64_C(999), "999"},
        {INT64_C(1000), "1000"},
        {INT64_C(12345), "12345"},
        {INT64_C(-1), "-1"},
        {INT64_C(-9), "-9"},
        {INT64_C(-10), "-10"},
        {INT64_C(-99), "-99"},
        {INT64_C(-100), "-100"},
        {INT64_C(-12345), "-12345"},
        {INT64_C(2147483647), "2147483647"},
        {INT64_C(-2147483648), "-2147483648"},
        {INT64_C(9223372036854775807), "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
        {INT64_C(1000000007), "1000000007"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(TString::toUtf8(scriv::decimalText(item.value)), item.text);
        // Appended after what the text holds, which stays.
        std::u16string joined = u"w";
        scriv::appendDecimal(joined, item.value);
        EXPECT_EQ(TString::toUtf8(joined), std::string("w") + item.text);
    }
}

} // namespace
