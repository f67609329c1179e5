/*
 * Exercises the TString static helpers, which work on null-terminated char16_t text: equality and
 * bounded comparison, search, trimming in place, copies bounded by a destination size, character
 * classes, UTF-8 lead-byte and character counts, and UTF-8 conversion. Each test is independent
 * and uses stack buffers or literals. Many cases pass nullptr to pin down how a helper treats
 * null: as empty text, or by returning -1, 0 or false.
 */
#include <scrivcore/TString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the equality table: two inputs, either of which may be null, and the expected result.
struct EqualsCase {
    const char16_t* a;
    const char16_t* b;
    bool equal;
};

TEST(TStringTest, EqualsTreatsNullAsEmpty)
{
    // The rows show that null equals empty text, that the comparison is case-sensitive ("Ab"
    // differs from "ab"), and that a string never equals its own prefix.
    const EqualsCase cases[] = {
        {nullptr, nullptr, true}, {nullptr, u"", true}, {u"", nullptr, true},   {u"a", nullptr, false},
        {nullptr, u"a", false},   {u"ab", u"abc", false}, {u"abc", u"ab", false}, {u"中文", u"中文", true},
        {u"Ab", u"ab", false},
    };
    // The pointer difference (&c - cases) gives the row's index, so a failure names the row that
    // broke.
    for (const auto& c : cases)
        EXPECT_EQ(TString::equals(c.a, c.b), c.equal) << "case " << (&c - cases);
}

TEST(TStringTest, EqualNComparesAtMostNUnits)
{
    // A count n of 0 matches anything, for example "x" and "y". A negative n behaves like a full
    // comparison: "ab" against "abc" is false and "ab" against "ab" is true.
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int n;
        bool equal;
    } const cases[] = {
        {u"abc", u"abd", 2, true}, {u"abc", u"abd", 3, false}, {u"ab", u"ab", 5, true},
        {u"ab", u"abc", 5, false}, {u"x", u"y", 0, true},      {nullptr, u"", 3, true},
        {u"ab", u"abc", -1, false}, {u"ab", u"ab", -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TString::equalN(c.a, c.b, c.n), c.equal) << "case " << (&c - cases);
}

TEST(TStringTest, StartsWithAndLength)
{
    EXPECT_TRUE(TString::startsWith(u"abc", u""));
    // A null prefix counts as the empty prefix, so the result is true.
    EXPECT_TRUE(TString::startsWith(u"abc", nullptr));
    EXPECT_TRUE(TString::startsWith(u"abc", u"ab"));
    EXPECT_FALSE(TString::startsWith(u"ab", u"abc"));
    EXPECT_EQ(TString::length(nullptr), 0);
    // Length counts UTF-16 units. Two CJK characters plus "ab" give 4.
    EXPECT_EQ(TString::length(u"数组ab"), 4);
    EXPECT_TRUE(TString::isEmpty(nullptr));
    EXPECT_TRUE(TString::isEmpty(u""));
    EXPECT_FALSE(TString::isEmpty(u" "));
}

TEST(TStringTest, CharacterClasses)
{
    EXPECT_TRUE(TString::isWhitespace(u'\t'));
    EXPECT_TRUE(TString::isWhitespace(u'\r'));
    // Vertical tab is not whitespace here, although tab and carriage return are.
    EXPECT_FALSE(TString::isWhitespace(u'\v'));
    // The accepted range runs from 0x4E00 to 0x9FA5 inclusive. The next two checks fall one unit
    // outside each end.
    EXPECT_TRUE(TString::isChinese(0x4E00));
    EXPECT_TRUE(TString::isChinese(0x9FA5));
    EXPECT_FALSE(TString::isChinese(0x9FA6));
    EXPECT_FALSE(TString::isChinese(0x4DFF));
    // This helper takes a single byte value: 0xE0 passes, while 0xDF, one below it, does not.
    EXPECT_TRUE(TString::isChineseUtf8(0xE0));
    EXPECT_FALSE(TString::isChineseUtf8(0xDF));
    EXPECT_TRUE(TString::isAlpha(u'z'));
    EXPECT_FALSE(TString::isAlpha(u'_'));
    EXPECT_TRUE(TString::isHex(u'f'));
    EXPECT_FALSE(TString::isHex(u'g'));
    EXPECT_TRUE(TString::isAllWhitespace(u" \t\r\n"));
    // Empty text counts as all whitespace.
    EXPECT_TRUE(TString::isAllWhitespace(u""));
    EXPECT_FALSE(TString::isAllWhitespace(u" a "));
}

TEST(TStringTest, SubStringCopiesHalfOpenRange)
{
    // The buffer is pre-filled so the test can see whether a call overwrote it.
    char16_t dst[16] = u"unchanged";
    // The range is half-open: [1,3) of "hello" is "el".
    EXPECT_TRUE(TString::subString(dst, u"hello", 1, 3));
    EXPECT_EQ(std::u16string(dst), u"el");
    // A start and end both equal to the length (5) are allowed and give empty text.
    EXPECT_TRUE(TString::subString(dst, u"hello", 5, 5));
    EXPECT_EQ(std::u16string(dst), u"");

    // std::u16string::copy does not write a terminator, so dst[9] is set by hand.
    std::u16string(u"unchanged").copy(dst, 9);
    dst[9] = 0;
    EXPECT_FALSE(TString::subString(dst, u"hello", 0, 6));
    EXPECT_FALSE(TString::subString(dst, u"hello", 3, 2));
    EXPECT_FALSE(TString::subString(nullptr, u"hello", 0, 1));
    EXPECT_EQ(std::u16string(dst), u"unchanged");

    // The limit stands in for the source length.
    EXPECT_TRUE(TString::subString(dst, u"hello", 0, 2, 2));
    // With limit 2, an end of 3 fails even though "hello" has five units.
    EXPECT_FALSE(TString::subString(dst, u"hello", 0, 3, 2));
}

TEST(TStringTest, TrimRemovesOuterWhitespaceOnly)
{
    char16_t blank[] = u" \t\r\n ";
    // Trimming happens in place; text made only of whitespace ends up empty.
    TString::trim(blank);
    EXPECT_EQ(std::u16string(blank), u"");
    char16_t inner[] = u"\t a b \n";
    TString::trim(inner);
    EXPECT_EQ(std::u16string(inner), u"a b");
    // A null argument is accepted; the test only checks that the call returns.
    TString::trim(nullptr);
}

TEST(TStringTest, OneParenPredicate)
{
    EXPECT_FALSE(TString::isOneParen(u"("));
    EXPECT_TRUE(TString::isOneParen(u"()"));
    // "(a)(b)" counts as true even though its outer parentheses are not one enclosing pair.
    EXPECT_TRUE(TString::isOneParen(u"(a)(b)"));
    EXPECT_FALSE(TString::isOneParen(u"(a"));
    EXPECT_FALSE(TString::isOneParen(nullptr));
}

TEST(TStringTest, TrimOnePairDropsEachEndOnItsOwn)
{
    // Each end is dropped on its own, so "(x" and "x)" both give "x", and "((x))" loses one layer
    // only.
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } const parens[] = {
        {u"(x)", u"x"}, {u"(x", u"x"}, {u"x)", u"x"}, {u"(", u""}, {u")", u""}, {u"((x))", u"(x)"}, {u"", u""},
    };
    for (const auto& c : parens) {
        std::u16string text(c.in);
        TString::trimOneParen(text.data());
        EXPECT_EQ(std::u16string(text.c_str()), c.out) << "case " << (&c - parens);
    }
    char16_t square[] = u"[1]";
    TString::trimOneSquare(square);
    EXPECT_EQ(std::u16string(square), u"1");
    char16_t quoted[] = u"\"q\"";
    TString::trimDoubleQuote(quoted);
    EXPECT_EQ(std::u16string(quoted), u"q");
    char16_t lone[] = u"\"";
    // A lone quote counts as both ends and leaves empty text.
    TString::trimDoubleQuote(lone);
    EXPECT_EQ(std::u16string(lone), u"");
}

TEST(TStringTest, EscapeCharacters)
{
    EXPECT_EQ(TString::escapeCharacter(u"\\n"), u'\n');
    EXPECT_EQ(TString::escapeCharacter(u"\\r"), u'\r');
    EXPECT_EQ(TString::escapeCharacter(u"\\t"), u'\t');
    EXPECT_EQ(TString::escapeCharacter(u"\\\""), u'"');
    EXPECT_EQ(TString::escapeCharacter(u"\\'"), u'\'');
    EXPECT_EQ(TString::escapeCharacter(u"\\\\"), u'\\');
    // An unknown escape such as \q gives 0.
    EXPECT_EQ(TString::escapeCharacter(u"\\q"), 0);
}

TEST(TStringTest, ParamIndexOfSkipsQuotedText)
{
    // f ( " a , b " , c )
    EXPECT_EQ(TString::paramIndexOf(u"f(\"a,b\",c)", u','), 7);
    // The escaped quote keeps the string open. Counting f0 (1 "2 a3 \4 "5 b6 "7 puts the comma at
    // 8.
    EXPECT_EQ(TString::paramIndexOf(u"f(\"a\\\"b\",c)", u','), 8);
    // An escape other than a known one inside quotes makes the whole search fail with -1.
    EXPECT_EQ(TString::paramIndexOf(u"f(\"a\\qb\",c)", u','), -1);
    EXPECT_EQ(TString::paramIndexOf(u"f(\"a,b", u','), -1);
    // A quote is never reported as a match, because it opens or closes quoted text.
    EXPECT_EQ(TString::paramIndexOf(u"a\"b\"", u'"'), -1);
    EXPECT_EQ(TString::paramIndexOf(u"", u','), -1);
    EXPECT_EQ(TString::paramIndexOf(nullptr, u','), -1);
    // Plain indexOf ignores quoting, so it finds the comma inside the quotes at 4.
    EXPECT_EQ(TString::indexOf(u"f(\"a,b\",c)", u','), 4);
    EXPECT_EQ(TString::indexOf(nullptr, u','), -1);
}

TEST(TStringTest, FindStringTakesNeedleFirst)
{
    // The needle comes first. An empty needle matches at 0, a non-empty needle in empty text gives
    // -1, and "bc" in "abcbc" is found first at 1.
    EXPECT_EQ(TString::findString(u"", u"abc"), 0);
    EXPECT_EQ(TString::findString(u"a", u""), -1);
    EXPECT_EQ(TString::findString(u"bc", u"abcbc"), 1);
    EXPECT_EQ(TString::findString(u"cd", u"abc"), -1);
    EXPECT_EQ(TString::findString(nullptr, u"abc"), -1);
    EXPECT_EQ(TString::findString(u"a", nullptr), -1);
}

TEST(TStringTest, Utf8LeadBytesAndLength)
{
    struct Case {
        char16_t lead;
        int32_t length;
    } const cases[] = {{0x41, 1}, {0x80, 1}, {0xC3, 2}, {0xD0, 2}, {0xDF, 2}, {0xE4, 3}, {0xF0, 4}, {0x01E4, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(TString::GetUtf8CharLength(c.lead), c.length) << std::hex << int(c.lead);

    // "aé中" as UTF-8 bytes stored one per unit.
    const char16_t bytes[] = {u'a', 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0};
    EXPECT_EQ(TString::utf8length(bytes), 3);
    // A sequence cut short by the terminator counts once and stops.
    const char16_t cut[] = {u'a', 0xE4, 0xB8, 0};
    EXPECT_EQ(TString::utf8length(cut), 2);
    EXPECT_EQ(TString::utf8length(nullptr), 0);
}

TEST(TStringTest, CopyAndAppendStayWithinTheDestination)
{
    // The size includes the terminator, so 4 units hold "abc" plus 0.
    char16_t small[4];
    TString::copyString(small, 4, u"abcdef");
    EXPECT_EQ(std::u16string(small), u"abc");
    // A null source leaves empty text.
    TString::copyString(small, 4, nullptr);
    EXPECT_EQ(std::u16string(small), u"");

    char16_t text[6] = u"ab";
    // Appending stops when the buffer of 6 is full: "ab" + "cdef" gives "abcde".
    TString::catString(text, 6, u"cdef");
    EXPECT_EQ(std::u16string(text), u"abcde");
    // A full buffer takes no extra character.
    TString::catChar(text, 6, u'x');
    EXPECT_EQ(std::u16string(text), u"abcde");
    char16_t roomy[8] = u"ab";
    TString::catChar(roomy, 8, u'c');
    EXPECT_EQ(std::u16string(roomy), u"abc");

    char16_t copy[8];
    // The copy is terminated after at most n units; a shorter source stops at its own end.
    TString::copyNString(copy, u"abcdef", 3);
    EXPECT_EQ(std::u16string(copy), u"abc");
    TString::copyNString(copy, u"ab", 5);
    EXPECT_EQ(std::u16string(copy), u"ab");

    // replicate returns an owning pointer; release empties it, and a null source gives an empty
    // one.
    auto replica = TString::replicate(u"xyz");
    ASSERT_TRUE(replica);
    EXPECT_EQ(std::u16string(replica.get()), u"xyz");
    TString::release(replica);
    EXPECT_FALSE(replica);
    EXPECT_FALSE(TString::replicate(nullptr));
}

TEST(TStringTest, ComparisonsAndCase)
{
    EXPECT_EQ(TString::cmp(u"a", u"b"), -1);
    EXPECT_EQ(TString::cmp(u"b", u"a"), 1);
    EXPECT_EQ(TString::cmp(u"ab", u"ab"), 0);
    EXPECT_EQ(TString::cmp(u"ab", u"a"), 1);
    EXPECT_EQ(TString::cmp(u"\xFFFF", u"a"), 1); // unsigned units
    EXPECT_EQ(TString::cmpn(u"abc", u"abd", 2), 0);
    EXPECT_LT(TString::cmpn(u"abc", u"abd", 3), 0);
    // The result is an int: 1 for text starting with two slashes, and 0 for one slash or null.
    EXPECT_EQ(TString::isDbForwardSlashStart(u"// note"), 1);
    EXPECT_EQ(TString::isDbForwardSlashStart(u"/ note"), 0);
    EXPECT_EQ(TString::isDbForwardSlashStart(nullptr), 0);

    char16_t text[] = u"aZ中b";
    // Case changes in place affect the ASCII letters; the CJK character is left alone.
    TString::upperCase(text);
    EXPECT_EQ(std::u16string(text), u"AZ中B");
    TString::lowerCase(text);
    EXPECT_EQ(std::u16string(text), u"az中b");
}

TEST(TStringTest, Utf8Conversions)
{
    // The two conversions are checked as inverses, including a code point above U+FFFF, which
    // takes a surrogate pair in UTF-16.
    EXPECT_EQ(TString::fromUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(TString::toUtf8(u"a\u00E9\u4E2D\U0001F600"), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Malformed input becomes U+FFFD and never swallows the next character.
    EXPECT_EQ(TString::fromUtf8("\xC3x"), u"\uFFFDx");
    // Each of these two bytes becomes its own U+FFFD.
    EXPECT_EQ(TString::fromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");
    // These three bytes together become a single U+FFFD.
    EXPECT_EQ(TString::fromUtf8("\xED\xA0\x80"), u"\uFFFD");
    // A sequence cut short at the end gives one U+FFFD.
    EXPECT_EQ(TString::fromUtf8("\xE4\xB8"), u"\uFFFD");
    const char16_t lone[] = {0xD800, u'x', 0};
    // An unpaired surrogate is written as the replacement character, and the x after it is kept.
    EXPECT_EQ(TString::toUtf8(lone), "\xEF\xBF\xBDx");
}

} // namespace
