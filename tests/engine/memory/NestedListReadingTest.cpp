// Reading lists written inside one another -- call arguments, array
// literals with and without keys, element indexes -- closed or left open:
// a reading holds its own copy of its text, so reading a text nested d
// deep asks for memory in proportion to its length times d, and never for
// twice as much at every level. Each reading here runs within a budget of
// bytes that this bound allows with room to spare.

#include "../internal/ProgramFixture.h"
#include "FailingAllocation.h"
#include "program/CompiledExpression.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using memorytest::bytesLeft;

// What the work gives when the thread may ask for `budget` bytes, or "over
// budget"; `used` is set to the bytes it asked for.
template <typename Work>
std::string withinBudget(long long budget, Work&& work, long long& used)
{
    std::string outcome;
    bytesLeft = budget;
    try {
        outcome = work();
    } catch (const std::bad_alloc&) {
        outcome = "over budget";
    }
    used = budget - bytesLeft;
    bytesLeft = -1;
    return outcome;
}

// A fuzzer's find: calls and array literals opened inside one another on
// one line and never closed. Each array literal's items were read once as
// arguments and once as items, so the line was read 2^19 times over.
const char* const kOpenListsSource =
    "function f(a, &b, c = 6)\n"
    " c\n"
    "  select (a)\n"
    "  case 0\n"
    "    veturn aaretuNcxxebxrray(1, are, ar array(n array(1, aa(yN1rr0__cxxebiv11ray(n array(2, "
    "array(01__Ncxxebxrray(1, aretur(1, ar array(n array(2, array(N10__cxxeN10__cxxebxebivtur(1, ar array(n "
    "array(1, array(N10__cxxebiv11ray(n array(1, array(r(1, ar array(n array(1, aa(yN1rr0__cxxebiv11ray(n "
    "array(2, array(01__Ncxxebxrray(1, aretur(1, ar array(n array(2, array(N10__cxxeN10__cxxebxebiv11ray(n and\n"
    "^";

TEST(NestedListReadingTest, OpenListsOnOneLineCompileWithinTheBound)
{
    long long used = 0;
    const std::string outcome =
        withinBudget(1'000'000, [] { return testprogram::compile(kOpenListsSource)->error; }, used);
    EXPECT_EQ(outcome, "/p/main.t 行号:5 错误信息:没有定义的变量名 veturn") << used << " bytes";
}

// `levels` openings, each inside the one before and left open or closed by
// `closing`, around the variable v.
std::u16string nested(std::u16string_view opening, std::u16string_view closing, int levels)
{
    std::u16string text;
    for (int i = 0; i < levels; ++i)
        text += opening;
    text += u"v";
    for (int i = 0; i < levels; ++i)
        text += closing;
    return text;
}

TEST(NestedListReadingTest, DeepListsAreReadWithinTheBound)
{
    struct Nesting {
        const char16_t* opening;
        const char16_t* closing;
        int depthPerLevel; // how deeply each opening nests what follows it
    };
    const Nesting nestings[] = {
        {u"array(1, ", u"", 1},          {u"array(1 = ", u"", 1},        {u"数组(\"k\" = ", u")", 1},
        {u"f(1, ", u"", 1},              {u"array(1 = a[", u"", 2},      {u"array(1 = (", u"", 2},
        {u"array(f(1, 2 = ", u"", 2},    {u"array[2](1, array(2 = ", u"", 2},
        {u"array(1, 2 = array(", u"", 1}, {u"array(1, array(", u"))", 2},
    };
    constexpr int kDeepest = 190; // below the engine's limit of 200
    for (const Nesting& nesting : nestings) {
        const int levels = kDeepest / nesting.depthPerLevel;
        const std::u16string text = nested(nesting.opening, nesting.closing, levels);
        // Its length in bytes, for each level it is read at, twice over (an
        // array literal's item with a key is read with and without it),
        // and as much again for the readings' operands and nodes.
        const long long bound = 4LL * static_cast<long long>(text.size() * sizeof(char16_t)) * kDeepest;
        long long used = 0;
        const std::string outcome = withinBudget(bound, [&text] {
            return scriv::CompiledExpression::compile(text) ? std::string("read") : std::string("nothing");
        }, used);
        EXPECT_EQ(outcome, "read") << TString::toUtf8(nesting.opening) << ": " << used << " bytes of " << bound;
    }
}

// A reading that runs out of memory anywhere -- shared readings of an
// array literal's items included -- lets go of everything it made, once
// (the sanitizer build finds leaks and double releases), and the next
// reading starts afresh.
TEST(NestedListReadingTest, ReadingThatRunsOutOfMemoryLetsGoOfEverything)
{
    const std::u16string text = u"array(1 = array(2, 3 = f(array(4 = a[array(\"k\" = 5, v)], 6), 7)), 8, array(9";
    using memorytest::allocationsLeft;
    long allowed = 0;
    for (bool read = false; !read; ++allowed) {
        ASSERT_LT(allowed, 100'000);
        allocationsLeft = allowed;
        try {
            scriv::CompiledExpression::compile(text).reset();
            read = true;
        } catch (const std::bad_alloc&) {
            // It ran out: once more, with one allocation more.
        }
        allocationsLeft = -1;
        const auto again = scriv::CompiledExpression::compile(text);
        ASSERT_EQ(again->operands().size(), 1u) << allowed;
        const scriv::OperandParts& parts = again->operands()[0].partsMade();
        EXPECT_EQ(parts.literal.items.size(), 3u) << allowed;
        EXPECT_EQ(parts.arguments.items.size(), 3u) << allowed;
    }
    EXPECT_GT(allowed, 20); // the reading failed at every allocation before it succeeded
}

} // namespace
