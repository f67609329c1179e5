/*
 * Tests a process-wide table that maps function names to prototype texts, through CMyJsonParse.
 * AddDataToMap adds entries, validateFuncName looks a name up into a string or a caller's buffer,
 * and clear, init and replaceAll empty or swap the table. The fixture clears the table before and
 * after each test, so entries never carry from one test to the next. The last test looks names up
 * on a second thread while the main thread refills the table.
 */
#include "../TestText.h"

#include <scrivcore/CMyJsonParse.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace {

using testtext::toUtf8;

// The table is process-wide: every test starts from an empty one.
class NativeFunctionTableTest : public ::testing::Test {
protected:
    void SetUp() override { CMyJsonParse::clear(); }
    void TearDown() override { CMyJsonParse::clear(); }

    static std::string prototypeOf(std::u16string_view name)
    {
        // Seeded with "untouched" so that a failed lookup shows whether it wrote to the output:
        // "<absent, untouched>" means not found and not written.
        std::u16string prototype = u"untouched";
        if (!CMyJsonParse::validateFuncName(name, &prototype))
            return "<absent, " + toUtf8(prototype) + ">";
        return toUtf8(prototype);
    }
};

TEST_F(NativeFunctionTableTest, TheFirstPrototypeOfANameStays)
{
    EXPECT_EQ(prototypeOf(u"MessageBox"), "<absent, untouched>");
    CMyJsonParse::AddDataToMap(u"MessageBox", u"(text, caption)");
    // A second add under an existing name is expected to change nothing; the check below expects
    // "(text, caption)".
    CMyJsonParse::AddDataToMap(u"MessageBox", u"(other)");
    CMyJsonParse::AddDataToMap(u"消息框", u"(内容)");
    // A null prototype is expected to read back as an empty text.
    CMyJsonParse::AddDataToMap(u"NoParams", nullptr);
    CMyJsonParse::AddDataToMap(nullptr, u"(ignored)");
    EXPECT_EQ(prototypeOf(u"MessageBox"), "(text, caption)");
    EXPECT_EQ(prototypeOf(u"消息框"), "(内容)");
    EXPECT_EQ(prototypeOf(u"NoParams"), "");
    // Names compare unit by unit.
    EXPECT_EQ(prototypeOf(u"messagebox"), "<absent, untouched>");
    EXPECT_EQ(prototypeOf(u"MessageBox "), "<absent, untouched>");
    EXPECT_EQ(prototypeOf(u""), "<absent, untouched>");
    // The overload without an output only reports whether the name is present.
    EXPECT_TRUE(CMyJsonParse::validateFuncName(u"MessageBox"));
}

TEST_F(NativeFunctionTableTest, ClearAndInitEmptyTheTable)
{
    CMyJsonParse::AddDataToMap(u"a", u"(x)");
    CMyJsonParse::AddDataToMap(u"b", u"(y)");
    CMyJsonParse::clear();
    EXPECT_EQ(prototypeOf(u"a"), "<absent, untouched>");
    EXPECT_EQ(prototypeOf(u"b"), "<absent, untouched>");
    CMyJsonParse::AddDataToMap(u"a", u"(new)");
    EXPECT_EQ(prototypeOf(u"a"), "(new)");
    CMyJsonParse::init();
    EXPECT_EQ(prototypeOf(u"a"), "<absent, untouched>");
}

TEST_F(NativeFunctionTableTest, ReplaceAllSwapsTheWholeTable)
{
    CMyJsonParse::AddDataToMap(u"old", u"(o)");
    CMyJsonParse::AddDataToMap(u"both", u"(before)");
    CMyJsonParse::replaceAll({{u"both", u"(after)"}, {u"new", u"(n)"}});
    EXPECT_EQ(prototypeOf(u"old"), "<absent, untouched>");
    EXPECT_EQ(prototypeOf(u"both"), "(after)");
    EXPECT_EQ(prototypeOf(u"new"), "(n)");
    CMyJsonParse::replaceAll({});
    EXPECT_EQ(prototypeOf(u"new"), "<absent, untouched>");
}

TEST_F(NativeFunctionTableTest, CallersBufferIsCutAndTerminated)
{
    CMyJsonParse::AddDataToMap(u"f", u"(alpha, beta)");
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A size of 5 leaves room for four units and a terminator. So "(alpha, beta)" becomes "(alp"
    // with '\0' at index 4, and index 5 keeps its '#'.
    EXPECT_TRUE(CMyJsonParse::validateFuncName(u"f", buffer, 5));
    EXPECT_EQ(toUtf8(buffer), "(alp");
    EXPECT_EQ(buffer[5], u'#'); // nothing written past the size given

    char16_t large[1025];
    EXPECT_TRUE(CMyJsonParse::validateFuncName(u"f", large, std::size(large)));
    EXPECT_EQ(toUtf8(large), "(alpha, beta)");

    char16_t one[1] = {u'#'};
    // A size of 1 leaves room for the terminator alone.
    EXPECT_TRUE(CMyJsonParse::validateFuncName(u"f", one, 1));
    EXPECT_EQ(one[0], u'\0');

    // A null buffer of size 0 still reports the name as found.
    EXPECT_TRUE(CMyJsonParse::validateFuncName(u"f", nullptr, 0));
    char16_t untouched[4] = {u'x', u'\0'};
    EXPECT_FALSE(CMyJsonParse::validateFuncName(u"g", untouched, std::size(untouched)));
    EXPECT_EQ(toUtf8(untouched), "x");
    EXPECT_FALSE(CMyJsonParse::validateFuncName(nullptr, untouched, std::size(untouched)));
}

// The IDE refills the table while a build on another thread looks names
// up. A whole-table replace is never seen half done; a clear and refill
// may be seen part way, but never torn.
TEST_F(NativeFunctionTableTest, RefillWhileAnotherThreadLooksUp)
{
    const std::map<std::u16string, std::u16string> first{{u"f", u"(a)"}, {u"g", u"(b)"}};
    const std::map<std::u16string, std::u16string> second{{u"f", u"(x)"}, {u"h", u"(y)"}};
    CMyJsonParse::replaceAll(first);

    std::atomic<bool> refilling{true};
    std::atomic<bool> wholeReplacesOnly{true};
    std::atomic<int> lookups{0};
    // Both plain counters are written only by the reader and read only after the join.
    int missedDuringReplace = 0;
    int badPrototype = 0;
    std::thread reader([&] {
        while (refilling.load()) {
            const bool replacing = wholeReplacesOnly.load();
            std::u16string prototype;
            const bool found = CMyJsonParse::validateFuncName(u"f", &prototype);
            // Counts a miss only when whole replaces were in force both before and after the
            // lookup. A lookup that spans the switch to clear and refill is not counted.
            if (!found && replacing && wholeReplacesOnly.load())
                ++missedDuringReplace;
            if (found && prototype != u"(a)" && prototype != u"(x)")
                ++badPrototype;
            // Three units hold "(b" plus the terminator, so a found "g" with any other text counts
            // as a torn prototype.
            char16_t buffer[3];
            if (CMyJsonParse::validateFuncName(u"g", buffer, std::size(buffer)) && std::u16string(buffer) != u"(b")
                ++badPrototype;
            ++lookups;
        }
    });

    // Each way of refilling goes on until the reader has looked up a fair
    // number of times meanwhile.
    const auto refillWhileLookingUp = [&lookups](auto refill) {
        const int before = lookups.load();
        // Runs at least 2000 rounds, and goes on until the reader has made 2000 lookups since this
        // phase began. This keeps lookups overlapping both phases even if the reader starts late.
        for (int round = 0; round < 2000 || lookups.load() - before < 2000; ++round)
            refill(round);
    };
    // Odd rounds install first and even rounds install second. Since "f" is in both maps, a lookup
    // during whole replaces should always find it.
    refillWhileLookingUp([&](int round) { CMyJsonParse::replaceAll(round % 2 ? first : second); });
    wholeReplacesOnly.store(false);
    refillWhileLookingUp([&](int round) {
        CMyJsonParse::clear();
        for (const auto& [name, prototype] : round % 2 ? first : second)
            CMyJsonParse::AddDataToMap(name.c_str(), prototype.c_str());
    });
    // The reader must stop and be joined before the counters are compared.
    refilling.store(false);
    reader.join();

    EXPECT_EQ(missedDuringReplace, 0);
    EXPECT_EQ(badPrototype, 0);
}

} // namespace
