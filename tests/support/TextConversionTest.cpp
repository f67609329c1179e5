/*
 * Tests conversion between UTF-16 and UTF-8, between UTF-16 and the process's ANSI code page, and
 * through the iconv-backed CodePageConverter. The free conversion functions overwrite their output
 * string and return a count. A converter built from a code page number reports whether iconv has
 * that page here, decodes bytes, and either replaces characters it cannot hold (reporting the
 * loss) or, with EncodeExact, refuses the whole text. The AnsiCodePage fixture puts the
 * process-wide code page back after each of its tests, so a change made in one test does not reach
 * later ones.
 */
#include "support/text/CodePageConverter.h"
#include "support/text/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

TEST(WideToUtf8, ConvertsUpToTheTerminator)
{
    struct Case {
        std::u16string wide;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"中", "\xE4\xB8\xAD"},
        {u"a\0b"s, "a"},                          // a terminated text ends at its zero
        {u"\U0001F600", "\xF0\x9F\x98\x80"},      // surrogate pair
        {u"x\xD800y"s, "x\xEF\xBF\xBDy"},         // lone surrogate: U+FFFD
    };
    for (const Case& c : cases) {
        // out starts non-empty so the checks also show that the result replaces the old content
        // rather than being appended; the returned count equals the UTF-8 byte length, so the
        // embedded-zero case returns 1.
        std::string out = "old";
        EXPECT_EQ(WideToUtf8(c.wide, out), c.utf8.size());
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(Utf8ToWide, CountsAllStoredBytesButEndsTheTextAtTheFirstZero)
{
    std::u16string out = u"old";
    // The 4 matches the UTF-16 units that all six bytes decode to (a, the zero, b, and one unit
    // for the three-byte character), while out stops at the zero and holds only "a".
    EXPECT_EQ(Utf8ToWide(out, "a\0b\xE4\xB8\xAD"s), 4u);
    EXPECT_EQ(out, u"a");

    EXPECT_EQ(Utf8ToWide(out, ""), 0u);
    EXPECT_EQ(out, u"");
}

TEST(Utf8ToWide, MalformedBytesReadAsReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::u16string wide;
    };
    // The expected values show one U+FFFD for each rejected byte: the two-byte overlong form gives
    // two, the encoded surrogate three, the cut-off sequence two, and a stray byte between letters
    // one.
    const Case cases[] = {
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", u"中\U0001F600"},
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xE4\xB8", u"\uFFFD\uFFFD"},           // cut off
    };
    for (const Case& c : cases) {
        std::u16string out;
        Utf8ToWide(out, c.utf8);
        EXPECT_EQ(out, c.wide);
    }
}

class AnsiCodePage : public testing::Test {
protected:
    // SetAnsiCodePage changes process-wide state, so it is reset even when a test fails partway.
    void TearDown() override { support::SetAnsiCodePage(support::kDefaultAnsiCodePage); }
};

TEST_F(AnsiCodePage, DefaultsToGbkAndWritesQuestionMarksForWhatItCannotHold)
{
    // This reads the default before any test here sets the page, which works only because TearDown
    // has restored it after every earlier test of the fixture.
    EXPECT_EQ(support::GetAnsiCodePage(), 936);
    struct Case {
        std::u16string wide;
        std::string ansi;
    };
    const Case cases[] = {
        {u"中文abc", "\xD6\xD0\xCE\xC4" "abc"},
        {u"a\u0E01b", "a?b"},         // Thai is not in GBK
        {u"\U0001F600", "?"},          // one mark for the whole pair
        {u"x\xDC00y"s, "x?y"},         // lone surrogate
        {u"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        // The return value is the byte length of the ANSI text written.
        EXPECT_EQ(WideToAnsi(c.wide, out), c.ansi.size());
        EXPECT_EQ(out, c.ansi);
    }
}

TEST_F(AnsiCodePage, FollowsTheProcessSetting)
{
    // WriteToAnsi takes no code page argument, so this checks that it picks up the process
    // setting; the character the page lacks becomes "?".
    support::SetAnsiCodePage(1252);
    std::string out;
    WideToAnsi(u"é€中", out);
    EXPECT_EQ(out, "\xE9\x80?");
}

TEST(CodePageConverter, DecodesAndEncodesThroughIconv)
{
    const support::CodePageConverter shiftJis(932);
    // ASSERT stops here because the decode checks below mean nothing without the converter.
    ASSERT_TRUE(shiftJis.IsAvailable());
    std::u16string text;
    EXPECT_TRUE(shiftJis.Decode("\x93\xfa\x96\x7b", text));
    EXPECT_EQ(text, u"日本");

    // An invalid byte reads as U+FFFD and decoding goes on.
    text.clear();
    const support::CodePageConverter gbk(936);
    // Decode still reports success when it has replaced an invalid byte.
    EXPECT_TRUE(gbk.Decode("a\xFF" "b", text));
    EXPECT_EQ(text, u"a\uFFFDb");

    std::string bytes;
    bool lost = false;
    const support::CodePageConverter latin1(28591);
    EXPECT_TRUE(latin1.Encode(u"é中", bytes, &lost));
    EXPECT_EQ(bytes, "\xE9?");
    EXPECT_TRUE(lost);

    const support::CodePageConverter iscii(57002); // no converter here
    EXPECT_FALSE(iscii.IsAvailable());
    EXPECT_FALSE(iscii.Decode("a", text));
}

// The exact encoding refuses what the code page cannot hold, where the
// ordinary one writes "?" (a password with "?" in it is another password).
TEST(CodePageConverter, ExactEncodingRefusesACharacterTheCodePageCannotHold)
{
    const support::CodePageConverter gbk(936);
    struct Case {
        std::u16string text;
        bool held;
        std::string bytes; // what Encode writes
    };
    const Case cases[] = {
        {u"密码", true, "\xC3\xDC\xC2\xEB"},
        {u"pw", true, "pw"},
        {u"密码\u9FCF", false, "\xC3\xDC\xC2\xEB?"},
        {u"a\U0001F642", false, "a?"},
        {std::u16string(u"a") + char16_t(0xD800), false, "a?"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.bytes);
        std::string lenient;
        bool lost = false;
        EXPECT_TRUE(gbk.Encode(entry.text, lenient, &lost));
        EXPECT_EQ(lenient, entry.bytes);
        EXPECT_EQ(lost, !entry.held);
        // The output starts non-empty to show that EncodeExact appends on success and leaves the
        // text untouched on refusal, with no partial bytes.
        std::string exact = "before:";
        EXPECT_EQ(gbk.EncodeExact(entry.text, exact), entry.held);
        EXPECT_EQ(exact, entry.held ? "before:" + entry.bytes : "before:");
    }
    std::string none;
    // Without a converter, EncodeExact fails and writes nothing.
    EXPECT_FALSE(support::CodePageConverter(57002).EncodeExact(u"a", none)); // no converter here
    EXPECT_TRUE(none.empty());
}

TEST(CodePageConverter, StatefulEncodingsEndInTheirInitialState)
{
    const support::CodePageConverter iso2022(50220);
    std::string bytes;
    ASSERT_TRUE(iso2022.Encode(u"日", bytes));
    // The expected bytes end with an escape sequence, so Encode has to return the stateful
    // encoding to its initial state at the end of the text.
    EXPECT_EQ(bytes, "\x1B$B\x46\x7C\x1B(B");
}

} // namespace
