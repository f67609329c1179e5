/*
 * Tests that FormatTimeStamp turns seconds since the epoch into fourteen local-time digits, that
 * GetTimeStamp produces such a stamp for now, and that UrlEncode escapes bytes. The UtcTimeZone
 * fixture sets TZ to UTC so the expected digits do not depend on the machine's zone, then restores
 * the previous value.
 */
#include "support/text/TimeStamp.h"
#include "support/text/UrlEncode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace std::string_literals;

namespace {

// Runs the test body in UTC and restores the zone afterwards.
class UtcTimeZone : public testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied before setenv runs because setenv may invalidate the pointer getenv
        // returned.
        if (const char* zone = std::getenv("TZ"))
            m_saved = zone;
        setenv("TZ", "UTC0", 1);
        // tzset makes the C library read the new TZ again.
        tzset();
    }
    void TearDown() override
    {
        // A TZ that was absent is unset again, not restored as an empty value.
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::optional<std::string> m_saved;
};

TEST_F(UtcTimeZone, FormatsFourteenDigitsWithoutSeparators)
{
    EXPECT_EQ(FormatTimeStamp(0), u"19700101000000");
    EXPECT_EQ(FormatTimeStamp(1700000000), u"20231114221320");
    EXPECT_EQ(FormatTimeStamp(951782400), u"20000229000000"); // leap day
}

TEST_F(UtcTimeZone, FollowsTheLocalZone)
{
    // In a POSIX TZ string a negative offset lies east of UTC, so epoch 0 shows 08:00.
    setenv("TZ", "CST-8", 1); // China Standard Time, no daylight saving
    tzset();
    EXPECT_EQ(FormatTimeStamp(0), u"19700101080000");
}

TEST_F(UtcTimeZone, DatesWithoutFourDigitYearsGiveNoStamp)
{
    // This many seconds lands past year 9999, beyond fourteen digits, so the result is empty.
    EXPECT_EQ(FormatTimeStamp(int64_t{400000000000}), u""); // year 14645
}

TEST(GetTimeStamp, IsAlwaysFourteenDigits)
{
    const std::u16string stamp = GetTimeStamp();
    ASSERT_EQ(stamp.size(), 14u);
    for (const char16_t unit : stamp)
        EXPECT_TRUE(unit >= u'0' && unit <= u'9');
}

TEST(UrlEncode, KeepsUnreservedBytesAndEscapesTheRest)
{
    struct Case {
        std::string input;
        std::string encoded;
    };
    const Case cases[] = {
        {"a b-c.d_e~f", "a+b-c.d_e~f"},
        {"/", "%2F"},
        {"\xE4", "%E4"},
        {"", ""},
        {"\xE4\xB8\xAD", "%E4%B8%AD"}, // UTF-8 of 中
        {"a\0b"s, "a%00b"},             // embedded zero bytes are data
        {"\n+&=%", "%0A%2B%26%3D%25"},
        {"AZaz09", "AZaz09"},
    };
    // A space becomes "+", letters, digits and "-._~" stay as they are, and every other byte
    // becomes % followed by two uppercase hex digits.
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.input), c.encoded);
}

} // namespace
