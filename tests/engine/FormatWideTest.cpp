/*
 * Checks formatWide, which writes printf-style formatting into a caller's char16_t buffer of a
 * given size and returns the units written, and formatWideString, which returns a std::u16string.
 * The tests cover the conversions used in engine messages, doubles printed at full width, cutting
 * output at the buffer's end, and specifiers left without arguments or unknown.
 */
#include <scrivcore/FormatWide.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatWideTest, EngineMessageForms)
{
    char16_t buffer[1024];
    formatWide(buffer, 1024, u"%s 行号:%d 错误信息:%s", u"/p/main.t", 12, std::u16string(u"没有定义的变量名 x"));
    EXPECT_EQ(std::u16string(buffer), u"/p/main.t 行号:12 错误信息:没有定义的变量名 x");

    EXPECT_EQ(formatWideString(u"%d|%d|%u", -7, INT32_MIN, 4000000000u), u"-7|-2147483648|4000000000");
    EXPECT_EQ(formatWideString(u"%f %lf", 1.5, -0.25), u"1.500000 -0.250000");
    EXPECT_EQ(formatWideString(u"%.2f|%5d|%-5d|%05d|%x|%X", 3.14159, 42, 42, -42, 255, 255),
              u"3.14|   42|42   |-0042|ff|FF");
    EXPECT_EQ(formatWideString(u"100%% %c", char16_t(u'中')), u"100% 中");
    EXPECT_EQ(formatWideString(u"%s", static_cast<const char16_t*>(nullptr)), u"");
}

TEST(FormatWideTest, HugeNumbersPrintInFull)
{
    const std::u16string text = formatWideString(u"%lf", 1e300);
    EXPECT_EQ(text.size(), 301u + 7u); // 301 digits, the point and six decimals
    EXPECT_EQ(text.substr(0, 4), u"1000");
    EXPECT_EQ(text.substr(text.size() - 7), u".000000");
}

TEST(FormatWideTest, NeverWritesPastTheBuffer)
{
    char16_t buffer[8];
    for (char16_t& unit : buffer)
        unit = u'#';
    // A size of 5 leaves room for four units and a terminator, so "abcdef-123" becomes "abcd" and
    // buffer[5] keeps its '#'.
    const std::size_t written = formatWide(buffer, 5, u"%s-%d", u"abcdef", 123);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(buffer[5], u'#');

    formatWide(buffer, 1, u"anything");
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(formatWide(nullptr, 10, u"x"), 0u);
}

TEST(FormatWideTest, MissingArgumentsAndUnknownConversions)
{
    // Missing arguments read as the empty text and as 0. An unknown conversion and a lone % are
    // copied as they stand.
    EXPECT_EQ(formatWideString(u"[%s][%d]"), u"[][0]");
    EXPECT_EQ(formatWideString(u"%q and %"), u"%q and %");
}

} // namespace
