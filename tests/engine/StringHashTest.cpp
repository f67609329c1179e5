// Script arrays: the keyed table (hashing, probing, growth, insertion order
// and the operations hosts call) and the index mode.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>
#include <scrivcore/ValueEquality.h>

#include "TestText.h"
#include "ValueNotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using valuenotation::describe;
using valuenotation::sampleArray;
using valuenotation::ValueMaker;

constexpr uint32_t kNotFound = StringHash::kNotFound;

// ---------------------------------------------------------------------------
// The key hash as the model below computes it; it is held to fixed known
// values (kKnownHashes) before the model judges the array.

const std::array<uint32_t, 0x500>& cryptTable()
{
    static const std::array<uint32_t, 0x500> table = [] {
        std::array<uint32_t, 0x500> words{};
        uint32_t seed = 0x00100001;
        for (uint32_t i = 0; i < 256; ++i) {
            for (uint32_t k = 0; k < 5; ++k) {
                seed = (seed * 125 + 3) % 0x2AAAAB;
                const uint32_t high = seed & 0xFFFF;
                seed = (seed * 125 + 3) % 0x2AAAAB;
                const uint32_t low = seed & 0xFFFF;
                words[i + 256 * k] = (high << 16) | low;
            }
        }
        return words;
    }();
    return table;
}

uint32_t keyHash(std::u16string_view key, uint32_t type)
{
    uint32_t a = 0x7FED7FED;
    uint32_t b = 0xEEEEEEEE;
    for (char16_t unit : key) {
        const uint32_t upper = unit >= u'a' && unit <= u'z' ? unit - 0x20u : unit;
        a = cryptTable()[(type * 256 + upper) % 0x500] ^ (a + b);
        b = upper + a + b + (b << 5) + 3;
    }
    return b;
}

std::u16string u16(const std::string& text)
{
    return testtext::fromUtf8(text);
}

std::u16string foldCase(std::u16string key)
{
    for (char16_t& unit : key) {
        if (unit >= u'a' && unit <= u'z')
            unit = static_cast<char16_t>(unit - 0x20);
    }
    return key;
}

std::vector<std::u16string> keysInOrder(StringHash& array)
{
    std::vector<std::u16string> keys;
    for (int32_t i = 0; i < array.GetCurrentLength(); ++i) {
        std::u16string key;
        array.valueAt(i, &key);
        keys.push_back(key);
    }
    return keys;
}

TValue textValue(const char16_t* text)
{
    TValue value;
    value = text;
    return value;
}

TValue intValue(int32_t number)
{
    TValue value;
    value = number;
    return value;
}

// Keys "<prefix>0", "<prefix>1", ... whose start slot in a table of the
// capacity is the wanted one.
std::vector<std::u16string> keysStartingAt(uint32_t slot, uint32_t capacity, std::size_t count, const char* prefix)
{
    std::vector<std::u16string> keys;
    for (int i = 0; keys.size() < count; ++i) {
        std::u16string key = u16(prefix + std::to_string(i));
        if (keyHash(key, 0) % capacity == slot)
            keys.push_back(key);
    }
    return keys;
}

// ---------------------------------------------------------------------------
// Hashing and probing

// The three hashes of a few keys, computed apart from this code (by a
// python3 rendering of the crypt table and the key hash).
struct KnownHashes {
    const char16_t* key;
    uint32_t start; // type 0
    uint32_t checkA;
    uint32_t checkB;
};
const KnownHashes kKnownHashes[] = {
    {u"a", 0xEF10D5DDu, 0x588036BCu, 0xEA609922u},
    {u"abc", 0xFE5C4D83u, 0x3616A56Eu, 0x80A4DBC7u},
    {u"Key_1", 0xF59F0222u, 0x175CCA39u, 0x960606EDu},
    {u"0", 0xDC2D3008u, 0xDD39821Cu, 0x36A241B3u},
    {u"12345", 0x28DA2C67u, 0x540D8EC2u, 0xF33BD032u},
    {u"数组", 0xB4D25FBCu, 0x34461505u, 0xDEEE4314u},
    {u"a much longer key text", 0x19B41DB1u, 0xF5528069u, 0x51EF6C10u},
    {u"", 0xEEEEEEEEu, 0xEEEEEEEEu, 0xEEEEEEEEu},
};

TEST(StringHashTest, ALoneKeySitsAtItsStartSlot)
{
    for (int32_t capacity : {1, 7, 32, 100, 128, 1000, 4099}) {
        for (const KnownHashes& known : kKnownHashes) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << " key " << testtext::toUtf8(known.key));
            StringHash array(capacity);
            array.getHashedValue(known.key);
            EXPECT_EQ(array.Hashed(known.key), known.start % static_cast<uint32_t>(capacity));
        }
    }
}

// The model below computes hashes of its own; it must agree with the known
// values before it can judge the array.
TEST(StringHashTest, TheModelsHashAgreesWithTheKnownValues)
{
    for (const KnownHashes& known : kKnownHashes) {
        EXPECT_EQ(keyHash(known.key, 0), known.start) << testtext::toUtf8(known.key);
        EXPECT_EQ(keyHash(known.key, 1), known.checkA) << testtext::toUtf8(known.key);
        EXPECT_EQ(keyHash(known.key, 2), known.checkB) << testtext::toUtf8(known.key);
    }
}

// Two keys with the same start slot, known from the fixed hashes: "abc"
// and "Key_1" both start at slot 5 of 9; the second takes the next slot.
TEST(StringHashTest, ACollidingKeyTakesTheNextSlot)
{
    StringHash array(9);
    *array.getHashedValue(u"abc") = int32_t{1};
    *array.getHashedValue(u"Key_1") = int32_t{2};
    EXPECT_EQ(array.Hashed(u"abc"), 5u);
    EXPECT_EQ(array.Hashed(u"Key_1"), 6u);
    EXPECT_EQ(array.getHashedValue(u"KEY_1")->getInt(), 2); // the same key in other letter case
}

TEST(StringHashTest, KeysDifferingInLetterCaseAreOneKey)
{
    StringHash array;
    *array.getHashedValue(u"abc") = int32_t{1};
    *array.getHashedValue(u"ABC") = int32_t{2};
    EXPECT_EQ(array.GetCurrentLength(), 1);
    EXPECT_EQ(array.toText(), u"array(\"abc\"=2)"); // the first spelling stays
    EXPECT_EQ(array.Hashed(u"aBc"), array.Hashed(u"abc"));

    TValue exact = textValue(u"abc");
    TValue other = textValue(u"ABC");
    EXPECT_EQ(array.FindKey(&exact), 0);
    EXPECT_EQ(array.FindKey(&other), -1); // FindKey compares the texts

    // Only ASCII letters fold.
    *array.getHashedValue(u"é") = int32_t{3};
    *array.getHashedValue(u"É") = int32_t{4};
    EXPECT_EQ(array.GetCurrentLength(), 3);
}

class ProbingTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ProbingTest, CollidingKeysTakeTheNextFreeSlotsAndDeletedSlotsStayTaken)
{
    const uint32_t capacity = static_cast<uint32_t>(GetParam());
    const uint32_t start = capacity / 2;
    const auto keys = keysStartingAt(start, capacity, 4, "p");
    StringHash array(GetParam());
    for (int i = 0; i < 3; ++i)
        *array.getHashedValue(keys[i].c_str()) = int32_t{i};
    EXPECT_EQ(array.Hashed(keys[0].c_str()), start);
    EXPECT_EQ(array.Hashed(keys[1].c_str()), start + 1);
    EXPECT_EQ(array.Hashed(keys[2].c_str()), start + 2);
    EXPECT_EQ(array.Hashed(keys[3].c_str()), kNotFound);

    ASSERT_TRUE(array.DeleteByIndex(1));
    EXPECT_EQ(array.Hashed(keys[1].c_str()), kNotFound);
    EXPECT_EQ(array.Hashed(keys[2].c_str()), start + 2); // found past the deleted slot
    EXPECT_EQ(describe(*array.getHashedValue(keys[2].c_str())), "i:2");

    array.getHashedValue(keys[3].c_str());
    EXPECT_EQ(array.Hashed(keys[3].c_str()), start + 3); // the deleted slot is not reused
    array.getHashedValue(keys[1].c_str());
    EXPECT_EQ(array.Hashed(keys[1].c_str()), start + 4);
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{keys[0], keys[2], keys[3], keys[1]}));

    // The walk wraps round from the last slot to the first.
    const auto last = keysStartingAt(capacity - 1, capacity, 2, "w");
    StringHash wrapping(GetParam());
    wrapping.getHashedValue(last[0].c_str());
    wrapping.getHashedValue(last[1].c_str());
    EXPECT_EQ(wrapping.Hashed(last[0].c_str()), capacity - 1);
    EXPECT_EQ(wrapping.Hashed(last[1].c_str()), 0u);
}

// 32 walks the table; 256 is large enough for the lookup index.
INSTANTIATE_TEST_SUITE_P(SmallAndLargeTables, ProbingTest, ::testing::Values(32, 256));

TEST(StringHashTest, HashMarksASlotWithoutMakingAnEntry)
{
    const auto keys = keysStartingAt(5, 32, 2, "h");
    StringHash array;
    EXPECT_TRUE(array.Hash(keys[0].c_str()));
    EXPECT_EQ(array.GetCurrentLength(), 0);
    EXPECT_EQ(array.Hashed(keys[0].c_str()), 5u);
    array.getHashedValue(keys[1].c_str());
    EXPECT_EQ(array.Hashed(keys[1].c_str()), 6u);
    EXPECT_EQ(keysInOrder(array), std::vector<std::u16string>{keys[1]});

    StringHash tiny(2);
    EXPECT_TRUE(tiny.Hash(u"a"));
    EXPECT_TRUE(tiny.Hash(u"b"));
    EXPECT_FALSE(tiny.Hash(u"c")); // no free slot
    *tiny.getHashedValue(u"c") = int32_t{1}; // full: rebuilt larger, marks left behind
    EXPECT_EQ(tiny.capacity(), 4);
    EXPECT_EQ(tiny.GetCurrentLength(), 1);
    EXPECT_EQ(tiny.Hashed(u"a"), kNotFound);
    EXPECT_EQ(tiny.toText(), u"array(\"c\"=1)");
}

// ---------------------------------------------------------------------------
// Growth

TEST(StringHashTest, TheThirtyThirdEntryDoublesTheTableAndKeepsTheOrder)
{
    StringHash array;
    std::vector<std::u16string> keys;
    for (int i = 0; i < 32; ++i) {
        keys.push_back(u16("key" + std::to_string(31 - i)));
        *array.getHashedValue(keys.back().c_str()) = i;
    }
    EXPECT_EQ(array.capacity(), 32);
    keys.push_back(u"last");
    *array.getHashedValue(u"last") = int32_t{32};
    EXPECT_EQ(array.capacity(), 64);
    EXPECT_EQ(keysInOrder(array), keys);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(describe(*array.getHashedValue(keys[static_cast<std::size_t>(i)].c_str())), "i:" + std::to_string(i));
    EXPECT_EQ(array.GetCurrentLength(), 33);
}

TEST(StringHashTest, GrowsOnlyWhenFullDoublingToAThousandAndTwentyFourThenByTheRemainder)
{
    StringHash array;
    std::vector<std::pair<int32_t, int32_t>> growths; // entry count that grew it, new capacity
    int32_t capacity = array.capacity();
    for (int32_t i = 0; i < 4093; ++i) {
        array.AndIndexValue();
        if (array.capacity() != capacity) {
            capacity = array.capacity();
            growths.emplace_back(i + 1, capacity);
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {33, 64},     {65, 128},     {129, 256},    {257, 512},   {513, 1024},
        {1025, 2048}, {2049, 3071}, {3072, 4092}, {4093, 5109},
    };
    EXPECT_EQ(growths, expected);
}

// A capacity that is a multiple of 1025 used to stop growing: the growth
// step capacity % 1025 adds nothing and the insertion looped for ever.
TEST(StringHashTest, ACapacityThatIsAMultipleOf1025StillGrows)
{
    StringHash array(1025);
    for (int i = 0; i < 1026; ++i)
        array.AndIndexValue();
    EXPECT_EQ(array.capacity(), 1057);
    EXPECT_EQ(array.GetCurrentLength(), 1026);

    StringHash resized;
    ASSERT_TRUE(resized.SetRang(2050));
    for (int i = 0; i < 2051; ++i)
        resized.AndIndexValue();
    EXPECT_EQ(resized.capacity(), 2082);
    EXPECT_NE(resized.Hashed(u"2050"), kNotFound);
}

// Rebuilding the table used to move the values: a reference to an element
// (as the interpreter holds for a[k] = ...) then pointed into freed memory.
TEST(StringHashTest, ElementsKeepTheirAddressesWhenTheTableIsRebuilt)
{
    StringHash array;
    TValue* first = array.getHashedValue(u"first");
    *first = u"kept";
    TValue* nested = array.getHashedValue(u"nested");
    nested->setArray(sampleArray());
    for (int i = 0; array.capacity() < 512; ++i) // 64, then the lookup index from 128 on
        *array.AndIndexValue() = i;
    ASSERT_TRUE(array.SetRang(700));

    EXPECT_EQ(array.getHashedValue(u"first"), first);
    EXPECT_EQ(array.getHashedValue(u"NESTED"), nested);
    EXPECT_EQ(describe(*first), "s:kept");
    *nested->getArray()->getHashedValue(u"k") = int32_t{5};
    EXPECT_EQ(describe(*array.getHashedValue(u"nested")), "a:array(\"0\"=1,\"k\"=5)");
}

TEST(StringHashTest, SetRangOnlyGrows)
{
    StringHash array;
    for (const char16_t* key : {u"c", u"a", u"b"})
        array.getHashedValue(key);
    EXPECT_FALSE(array.SetRang(32));
    EXPECT_FALSE(array.SetRang(10));
    EXPECT_EQ(array.capacity(), 32);
    ASSERT_TRUE(array.SetRang(100));
    EXPECT_EQ(array.capacity(), 100);
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"c", u"a", u"b"}));
    for (const char16_t* key : {u"c", u"a", u"b"})
        EXPECT_NE(array.Hashed(key), kNotFound);
}

// ---------------------------------------------------------------------------
// Keys, auto index and the operations hosts call

TEST(StringHashTest, AutoIndexFollowsIntegerKeysButNotTexts)
{
    StringHash array;
    array.hashedAndSetValue(10);
    EXPECT_EQ(array.nextAutoIndex(), 11);
    array.AndIndexValue();
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"10", u"11"}));
    EXPECT_EQ(array.nextAutoIndex(), 12);

    array.hashedAndSetValue(-3); // below the auto index: no change
    array.hashedAndSetValue(5);
    EXPECT_EQ(array.nextAutoIndex(), 12);

    StringHash fresh;
    TValue* zero = fresh.getHashedValue(u"0");
    *zero = int32_t{7};
    EXPECT_EQ(fresh.nextAutoIndex(), 0); // a numeric text is just a text
    EXPECT_EQ(fresh.AndIndexValue(), zero);
    EXPECT_EQ(describe(*zero), "i:7");
    EXPECT_EQ(fresh.nextAutoIndex(), 1);
    EXPECT_EQ(fresh.GetCurrentLength(), 1);

    // An existing key is found, not appended: the auto index stays.
    fresh.getHashedValue(u"20");
    EXPECT_EQ(fresh.hashedAndSetValue(20), fresh.getHashedValue(u"20"));
    EXPECT_EQ(fresh.nextAutoIndex(), 1);
}

TEST(StringHashTest, PushAppendsNewKeysOnly)
{
    StringHash array;
    const TValue one = intValue(1);
    EXPECT_TRUE(array.Push(&one, nullptr));
    EXPECT_TRUE(array.Push(&one, u"k"));
    EXPECT_EQ(array.nextAutoIndex(), 1);
    EXPECT_FALSE(array.Push(&one, u"K"));
    EXPECT_FALSE(array.Push(&one, u"0"));
    EXPECT_EQ(array.toText(), u"array(\"0\"=1,\"k\"=1)");

    array.getHashedValue(u"1"); // now the next auto key exists
    EXPECT_FALSE(array.Push(&one, nullptr));
    EXPECT_EQ(array.nextAutoIndex(), 1);
    EXPECT_EQ(array.GetCurrentLength(), 3);

    TValue target = textValue(u"t");
    TValue reference;
    reference.setReference(&target);
    EXPECT_TRUE(array.Push(&reference, u"r")); // a reference stays a reference
    EXPECT_EQ(array.getHashedValue(u"r")->getReference(), &target);

    // Pushing an element of the array itself copies it first.
    EXPECT_TRUE(array.Push(array.getHashedValue(u"k"), u"copy"));
    EXPECT_EQ(describe(*array.getHashedValue(u"copy")), "i:1");
}

TEST(StringHashTest, PopTakesTheLastEntryAndKeepsTheAutoIndex)
{
    StringHash array;
    const TValue value = textValue(u"x");
    array.Push(&value, nullptr);
    array.Push(&value, nullptr);
    ASSERT_TRUE(array.DeleteByIndex(0));
    TValue popped;
    TValue key;
    ASSERT_TRUE(array.Pop(&popped, &key));
    EXPECT_EQ(describe(popped), "s:x");
    EXPECT_EQ(describe(key), "s:1");
    EXPECT_EQ(array.GetCurrentLength(), 0);
    EXPECT_EQ(array.nextAutoIndex(), 2);
    EXPECT_EQ(array.Hashed(u"1"), kNotFound);

    popped = u"junk";
    key = u"junk";
    EXPECT_FALSE(array.Pop(&popped, &key));
    EXPECT_TRUE(popped.isNull());
    EXPECT_TRUE(key.isNull());

    // The last entry in insertion order, wherever it was inserted.
    StringHash ordered;
    TValue first = textValue(u"first");
    ordered.Push(&value, u"appended");
    ordered.AddByIndex(0, &first, nullptr);
    ASSERT_TRUE(ordered.Pop(&popped, nullptr));
    EXPECT_EQ(describe(popped), "s:x");
}

TEST(StringHashTest, AddByIndexInsertsAtAPosition)
{
    StringHash array;
    TValue one = intValue(1);
    array.Push(&one, u"a");
    array.Push(&one, u"b");

    TValue key = textValue(u"z");
    TValue value = intValue(26);
    EXPECT_TRUE(array.AddByIndex(0, &value, &key));
    EXPECT_TRUE(array.AddByIndex(3, &value, nullptr)); // the auto key, appended
    EXPECT_EQ(array.nextAutoIndex(), 1);
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"z", u"a", u"b", u"0"}));

    EXPECT_FALSE(array.AddByIndex(5, &value, nullptr));
    EXPECT_FALSE(array.AddByIndex(-1, &value, nullptr));
    TValue existing = textValue(u"A");
    EXPECT_FALSE(array.AddByIndex(1, &value, &existing));
    EXPECT_EQ(array.GetCurrentLength(), 4);
    EXPECT_EQ(array.nextAutoIndex(), 1);

    // An int key becomes its text in place; an explicit key leaves the auto
    // index alone; a reference value is stored as what it refers to.
    TValue numberKey = intValue(7);
    TValue target = textValue(u"seven");
    TValue reference;
    reference.setReference(&target);
    EXPECT_TRUE(array.AddByIndex(2, &reference, &numberKey));
    EXPECT_EQ(describe(numberKey), "s:7");
    EXPECT_EQ(array.nextAutoIndex(), 1);
    EXPECT_EQ(describe(*array.getHashedValue(u"7")), "s:seven");

    TValue keyTarget = textValue(u"r");
    TValue keyReference;
    keyReference.setReference(&keyTarget);
    EXPECT_TRUE(array.AddByIndex(0, &one, &keyReference));
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"r", u"z", u"a", u"7", u"b", u"0"}));
    EXPECT_EQ(describe(keyTarget), "s:r");
}

TEST(StringHashTest, DeletingKeepsTheOrderOfTheRest)
{
    StringHash array;
    for (const char16_t* key : {u"a", u"b", u"c"})
        array.getHashedValue(key);
    ASSERT_TRUE(array.DeleteByIndex(1));
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"a", u"c"}));
    array.getHashedValue(u"b");
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"a", u"c", u"b"}));
    EXPECT_FALSE(array.DeleteByIndex(3));
    EXPECT_FALSE(array.DeleteByIndex(-1));

    array.hashedAndSetValue(5);
    TValue numberKey = intValue(5);
    EXPECT_TRUE(array.DeleteByKey(&numberKey));
    EXPECT_EQ(describe(numberKey), "s:5");
    TValue upper = textValue(u"A"); // the lookup folds case
    EXPECT_TRUE(array.DeleteByKey(&upper));
    TValue missing = textValue(u"zz");
    EXPECT_FALSE(array.DeleteByKey(&missing));
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"c", u"b"}));

    StringHash empty;
    EXPECT_FALSE(empty.DeleteByIndex(0));
    EXPECT_FALSE(empty.DeleteByKey(&missing));
}

TEST(StringHashTest, FindKeyComparesExactTexts)
{
    StringHash array;
    array.getHashedValue(u"abc");
    array.hashedAndSetValue(5);
    TValue exact = textValue(u"abc");
    TValue upper = textValue(u"ABC");
    TValue number = intValue(5);
    EXPECT_EQ(array.FindKey(&exact), 0);
    EXPECT_EQ(array.FindKey(&upper), -1);
    EXPECT_EQ(array.FindKey(&number), 1);
    EXPECT_EQ(describe(number), "s:5");
}

TEST(StringHashTest, FindValueUsesValueEquality)
{
    StringHash array;
    *array.AndIndexValue() = u"1";
    array.AndIndexValue(); // null
    *array.AndIndexValue() = int32_t{5};
    array.AndIndexValue()->setArray(sampleArray());

    const struct {
        const char* value;
        int32_t position;
    } cases[] = {
        {"i:1", 0},     {"b:1", 0},      {"null", 1},      {"d:5", 2},  {"s:5", 2},
        {"ref->i:5", 2}, {"s:1.0", -1}, {"i:0", 3}, // an array counts as 0
        {"s:x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ValueMaker maker;
        TValue value;
        maker.make(c.value, value);
        EXPECT_EQ(array.FindValue(&value), c.position);
        TValue key = intValue(9);
        EXPECT_EQ(array.FindValueReturnKey(&value, &key), c.position >= 0);
        EXPECT_EQ(describe(key), c.position >= 0 ? "s:" + std::to_string(c.position) : "i:9");
    }

    StringHash empty;
    TValue null;
    EXPECT_EQ(empty.FindValue(&null), -1);
}

TEST(ValueEqualsTest, StringsByTextNullOnlyWithNullTheRestAsNumbers)
{
    const struct {
        const char* left;
        const char* right;
        bool equal;
    } cases[] = {
        {"s:a", "s:a", true},         {"s:a", "s:A", false},          {"s:1.0", "i:1", true},
        {"s:1.0", "s:1", false},      {"null", "null", true},         {"null", "i:0", false},
        {"null", "s:", false},        {"s:", "i:0", true},            {"s:abc", "i:0", false},
        {"a", "a", true},             {"a", "i:0", true},             {"p:5", "i:0", true},
        {"b:1", "i:1", true},         {"l:4294967296", "d:4294967296", true},
        {"f:0.5", "d:0.5", true},     {"ref->s:x", "s:x", true},      {"ref->null", "null", true},
        {"ref->ref->i:3", "i:0", true}, {"r7:9", "i:0", true},        {"d:nan", "d:nan", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " == " + c.right);
        ValueMaker maker;
        TValue left;
        TValue right;
        maker.make(c.left, left);
        maker.make(c.right, right);
        EXPECT_EQ(valueEquals(left, right), c.equal);
        EXPECT_EQ(valueEquals(right, left), c.equal);
    }
}

TEST(StringHashTest, GetatCopiesTheEntryOut)
{
    StringHash array;
    array.getHashedValue(u"list")->setArray(sampleArray());
    TValue value;
    TValue key;
    EXPECT_FALSE(array.Getat(1, &value, &key));
    EXPECT_FALSE(array.Getat(-1, &value, &key));
    ASSERT_TRUE(array.Getat(0, &value, &key));
    EXPECT_EQ(describe(key), "s:list");
    *value.getArray()->getHashedValue(u"k") = int32_t{0};
    EXPECT_EQ(describe(*array.getHashedValue(u"list")), "a:array(\"0\"=1,\"k\"=\"v\")");
    EXPECT_TRUE(array.Getat(0, &value, nullptr));
}

TEST(StringHashTest, ClearArrayEmptiesButKeepsTheCapacity)
{
    StringHash array;
    for (int i = 0; i < 40; ++i)
        array.AndIndexValue();
    ASSERT_EQ(array.capacity(), 64);
    EXPECT_TRUE(array.ClearArray());
    EXPECT_EQ(array.GetCurrentLength(), 0);
    EXPECT_EQ(array.nextAutoIndex(), 0);
    EXPECT_EQ(array.capacity(), 64);
    EXPECT_EQ(array.Hashed(u"3"), kNotFound);
    EXPECT_EQ(array.toText(), u"array()");
    *array.getHashedValue(u"again") = int32_t{1};
    EXPECT_EQ(array.Hashed(u"again"), keyHash(u"again", 0) % 64);
    EXPECT_EQ(array.toText(), u"array(\"again\"=1)");
}

// Copy assignment used to share the tables, which both arrays then freed.
TEST(StringHashTest, CopyAssignmentIsDeep)
{
    StringHash source;
    *source.getHashedValue(u"k") = u"v";
    source.hashedAndSetValue(3)->setArray(sampleArray());
    StringHash copy(5);
    copy = source;
    *copy.getHashedValue(u"k") = int32_t{0};
    *copy.hashedAndSetValue(3)->getArray()->getHashedValue(u"k") = int32_t{0};
    EXPECT_EQ(source.toText(), u"array(\"k\"=\"v\",\"3\"=array(\"0\"=1,\"k\"=\"v\"))");
    EXPECT_EQ(copy.capacity(), 32);
    EXPECT_EQ(copy.nextAutoIndex(), 4);

    StringHash& same = copy;
    copy = same;
    EXPECT_EQ(copy.toText(), u"array(\"k\"=0,\"3\"=array(\"0\"=1,\"k\"=0))");

    StringHash indexed(T_ARRAY_INDEX, 2);
    *indexed.IndexArrayGetAt(0) = u"x";
    StringHash indexedCopy;
    indexedCopy = indexed;
    *indexedCopy.IndexArrayGetAt(0) = int32_t{1};
    EXPECT_EQ(indexed.toText(), u"array[2](\"x\",null)");
    EXPECT_EQ(indexedCopy.toText(), u"array[2](1,null)");

    // A large table's copy finds its keys through its own lookup index.
    StringHash large(300);
    for (int i = 0; i < 200; ++i)
        *large.AndIndexValue() = i;
    StringHash largeCopy(large);
    large.ClearArray();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(describe(*largeCopy.hashedAndSetValue(i)), "i:" + std::to_string(i));
    EXPECT_EQ(largeCopy.GetCurrentLength(), 200);
}

// ---------------------------------------------------------------------------
// Index mode

TEST(StringHashIndexModeTest, KeysAreReadAsRoundedPositions)
{
    StringHash array(T_ARRAY_INDEX, 4);
    for (uint32_t i = 0; i < 4; ++i)
        *array.IndexArrayGetAt(i) = static_cast<int32_t>(i);
    const struct {
        const char16_t* key;
        int32_t element; // -1: no element
    } cases[] = {
        {u"-3", 0},  {u"0.4", 0},  {u"1.4", 1},   {u"1.5", 2},   {u"2.5", 3},    {u"3.49", 3},
        {u" 2", 2},  {u"", 0},     {u"nan", 0},   {u"-inf", 0},  {u"3.5", -1},   {u"4", -1},
        {u"abc", -1}, {u"1x", -1}, {u"inf", -1},  {u"1e300", -1}, {u"1e19", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testtext::toUtf8(c.key));
        TValue* element = array.getHashedValue(c.key);
        if (c.element < 0) {
            EXPECT_EQ(element, nullptr);
        } else {
            EXPECT_EQ(element, array.IndexArrayGetAt(static_cast<uint32_t>(c.element)));
        }
    }
    EXPECT_EQ(array.hashedAndSetValue(3), array.IndexArrayGetAt(3));
    EXPECT_EQ(array.hashedAndSetValue(4), nullptr);
    EXPECT_EQ(array.hashedAndSetValue(-1), nullptr);
    EXPECT_EQ(array.IndexArrayGetAt(4), nullptr);
    EXPECT_EQ(array.GetCurrentLength(), 4);
}

// The keyed operations used to follow the null entry table of an index array.
TEST(StringHashIndexModeTest, KeyedOperationsReportFailure)
{
    StringHash array(T_ARRAY_INDEX, 2);
    TValue value = intValue(1);
    TValue key = textValue(u"0");
    EXPECT_EQ(array.Hashed(u"0"), kNotFound);
    EXPECT_FALSE(array.Hash(u"0"));
    EXPECT_FALSE(array.Getat(0, &value, &key));
    EXPECT_FALSE(array.AddByIndex(0, &value, &key));
    EXPECT_FALSE(array.Push(&value, u"k"));
    EXPECT_FALSE(array.Pop(&value, &key));
    EXPECT_FALSE(array.DeleteByIndex(0));
    key = u"0";
    EXPECT_FALSE(array.DeleteByKey(&key));
    EXPECT_EQ(array.FindKey(&key), -1);
    TValue null;
    EXPECT_EQ(array.FindValue(&null), -1);
    EXPECT_FALSE(array.FindValueReturnKey(&null, &key));
    EXPECT_FALSE(array.SetRang(100));
    EXPECT_FALSE(array.ClearArray());
    EXPECT_EQ(array.AndIndexValue(), nullptr);
    EXPECT_EQ(array.GetCurrentLength(), 2);
    EXPECT_EQ(array.toText(), u"array[2](null,null)");

    StringHash keyed;
    keyed.AndIndexValue();
    EXPECT_EQ(keyed.IndexArrayGetAt(0), nullptr);
}

// ---------------------------------------------------------------------------
// Text form

TEST(StringHashTest, TextForms)
{
    TValue target = textValue(u"plain");
    TValue number = intValue(4);

    StringHash empty;
    StringHash oneNull(T_ARRAY_INDEX, 1);
    StringHash mixed;
    *mixed.AndIndexValue() = int32_t{1};
    *mixed.getHashedValue(u"k") = u"v";
    *mixed.getHashedValue(u"q\"\\'") = u"a\"b\\c'd";
    *mixed.getHashedValue(u"t") = true;
    *mixed.getHashedValue(u"f") = false;
    mixed.getHashedValue(u"n");
    *mixed.getHashedValue(u"d") = 1.5;
    mixed.getHashedValue(u"f32")->setFloat(0.25f);
    *mixed.getHashedValue(u"l") = int64_t{-4294967296};
    mixed.getHashedValue(u"ref")->setReference(&target);
    mixed.getHashedValue(u"refn")->setReference(&number);
    mixed.getHashedValue(u"sub")->setArray(std::make_unique<StringHash>(T_ARRAY_INDEX, 2));
    *mixed.getHashedValue(u"sub")->getArray()->IndexArrayGetAt(1) = u"x";
    mixed.getHashedValue(u"h")->setArray(sampleArray());

    const struct {
        StringHash* array;
        std::u16string text;
    } cases[] = {
        {&empty, u"array()"},
        {&oneNull, u"array[1](null)"},
        {&mixed, u"array(\"0\"=1,\"k\"=\"v\",\"q\\\"\\\\\\'\"=\"a\\\"b\\\\c\\'d\",\"t\"=true,\"f\"=false,"
                 u"\"n\"=null,\"d\"=1.500000,\"f32\"=0.250000,\"l\"=-4294967296,\"ref\"=plain,\"refn\"=4,"
                 u"\"sub\"=array[2](null,\"x\"),\"h\"=array(\"0\"=1,\"k\"=\"v\"))"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.array->toText(), c.text);
        TValue out;
        out.setArray(sampleArray());
        EXPECT_TRUE(c.array->ToString(&out));
        ASSERT_EQ(out.type(), TVAR_STRING);
        EXPECT_EQ(std::u16string(out.getString()), c.text);
    }
}

// ---------------------------------------------------------------------------
// A large table against a model of the table written out from its rules:
// slot numbers, capacity and insertion order must agree after every phase.
// Tables of 128 slots and more answer lookups through an index; this checks
// that the index always gives the slot the probe walk gives.

class ModelTable {
public:
    explicit ModelTable(int32_t capacity) { reset(capacity); }

    int32_t capacity() const { return static_cast<int32_t>(slots_.size()); }
    int32_t count() const { return static_cast<int32_t>(order_.size()); }
    const std::vector<int32_t>& order() const { return order_; }
    const std::u16string& keyAt(int32_t slot) const { return slots_[static_cast<std::size_t>(slot)].key; }

    // The key's slot, or -1.
    int32_t find(std::u16string_view key) const
    {
        const Walk walk = walkFor(key);
        return walk.found ? walk.slot : -1;
    }

    // Appends the key at the position (-1: the end) unless it is there.
    void insert(const std::u16string& key, int32_t position = -1)
    {
        Walk walk = walkFor(key);
        if (walk.found)
            return;
        while (walk.slot < 0) {
            const int32_t step = capacity() % 1025;
            rebuild(capacity() + (step == 0 ? 32 : step));
            walk = walkFor(key);
        }
        Slot& slot = slots_[static_cast<std::size_t>(walk.slot)];
        slot = {1, keyHash(key, 0), keyHash(key, 1), keyHash(key, 2), key};
        order_.insert(position < 0 ? order_.end() : order_.begin() + position, walk.slot);
    }

    void erase(std::u16string_view key)
    {
        const int32_t slot = find(key);
        ASSERT_GE(slot, 0);
        slots_[static_cast<std::size_t>(slot)] = {2, kNotFound, kNotFound, kNotFound, {}};
        std::erase(order_, slot);
    }

    bool markBare(std::u16string_view key)
    {
        const int32_t free = walk(keyHash(key, 0), keyHash(key, 1), keyHash(key, 2), false).slot;
        if (free < 0)
            return false;
        slots_[static_cast<std::size_t>(free)] = {1, kNotFound, keyHash(key, 1), keyHash(key, 2), {}};
        return true;
    }

    void rebuild(int32_t newCapacity)
    {
        std::vector<Slot> old = std::move(slots_);
        const std::vector<int32_t> oldOrder = std::move(order_);
        reset(newCapacity);
        for (int32_t from : oldOrder) {
            Slot& moving = old[static_cast<std::size_t>(from)];
            const int32_t to = walk(moving.hash0, moving.hashA, moving.hashB, true).slot;
            ASSERT_GE(to, 0);
            slots_[static_cast<std::size_t>(to)] = std::move(moving);
            order_.push_back(to);
        }
    }

    void reset(int32_t newCapacity)
    {
        slots_.assign(static_cast<std::size_t>(newCapacity), Slot{});
        order_.clear();
    }

private:
    struct Slot {
        uint32_t used = 0;
        uint32_t hash0 = kNotFound;
        uint32_t hashA = kNotFound;
        uint32_t hashB = kNotFound;
        std::u16string key;
    };
    struct Walk {
        int32_t slot; // the key's slot, or the first unused one; -1 when full
        bool found;
    };

    Walk walkFor(std::u16string_view key) const
    {
        return walk(keyHash(key, 0), keyHash(key, 1), keyHash(key, 2), true);
    }

    Walk walk(uint32_t hash0, uint32_t hashA, uint32_t hashB, bool stopAtMatch) const
    {
        const uint32_t size = static_cast<uint32_t>(slots_.size());
        const uint32_t start = hash0 % size;
        uint32_t at = start;
        do {
            const Slot& slot = slots_[at];
            if (slot.used == 0)
                return {static_cast<int32_t>(at), false};
            if (stopAtMatch && slot.hashA == hashA && slot.hashB == hashB)
                return {static_cast<int32_t>(at), true};
            at = (at + 1) % size;
        } while (at != start);
        return {-1, false};
    }

    std::vector<Slot> slots_;
    std::vector<int32_t> order_;
};

class LargeTableTest : public ::testing::Test {
protected:
    void insert(const std::u16string& key, int32_t value)
    {
        switch (value % 3) {
        case 0:
            *array_.getHashedValue(key.c_str()) = value;
            model_.insert(key);
            break;
        case 1: {
            const TValue number = intValue(value);
            ASSERT_TRUE(array_.Push(&number, key.c_str()));
            model_.insert(key);
            break;
        }
        default: {
            const int32_t position = static_cast<int32_t>(random_() % static_cast<uint32_t>(model_.count() + 1));
            TValue number = intValue(value);
            TValue keyValue = textValue(key.c_str());
            ASSERT_TRUE(array_.AddByIndex(position, &number, &keyValue));
            model_.insert(key, position);
            break;
        }
        }
        values_[foldCase(key)] = value;
    }

    void eraseAt(int32_t position, bool byKey)
    {
        const std::u16string key = model_.keyAt(model_.order()[static_cast<std::size_t>(position)]);
        if (byKey) {
            TValue keyValue = textValue(foldCase(key).c_str()); // any spelling of the key
            ASSERT_TRUE(array_.DeleteByKey(&keyValue));
        } else {
            ASSERT_TRUE(array_.DeleteByIndex(position));
        }
        model_.erase(key);
        values_.erase(foldCase(key));
        erased_.push_back(key);
    }

    void expectSameAsModel()
    {
        ASSERT_EQ(array_.GetCurrentLength(), model_.count());
        ASSERT_EQ(array_.capacity(), model_.capacity());
        for (int32_t i = 0; i < model_.count(); ++i) {
            const int32_t slot = model_.order()[static_cast<std::size_t>(i)];
            const std::u16string& modelKey = model_.keyAt(slot);
            std::u16string key;
            const TValue* value = array_.valueAt(i, &key);
            ASSERT_NE(value, nullptr);
            ASSERT_EQ(key, modelKey) << "position " << i;
            ASSERT_EQ(describe(*value), "i:" + std::to_string(values_.at(foldCase(modelKey))));
            ASSERT_EQ(array_.Hashed(modelKey.c_str()), static_cast<uint32_t>(slot)) << testtext::toUtf8(modelKey);
            ASSERT_EQ(array_.Hashed(foldCase(modelKey).c_str()), static_cast<uint32_t>(slot));
        }
        for (const std::u16string& key : erased_) {
            if (!values_.contains(foldCase(key))) {
                ASSERT_EQ(array_.Hashed(key.c_str()), kNotFound) << testtext::toUtf8(key);
            }
        }
    }

    static std::u16string keyFor(int32_t i)
    {
        // Some keys carry capitals, so that folding is part of every lookup.
        return u16((i % 7 == 0 ? "Key" : "key") + std::to_string(i));
    }

    StringHash array_;
    ModelTable model_{StringHash::kDefaultCapacity};
    std::unordered_map<std::u16string, int32_t> values_;
    std::vector<std::u16string> erased_;
    std::mt19937 random_{20240611};
};

TEST_F(LargeTableTest, AgreesWithTheModelThroughGrowthDeletionAndRebuilds)
{
    constexpr int32_t kKeys = 20000;
    for (int32_t i = 0; i < kKeys; ++i)
        ASSERT_NO_FATAL_FAILURE(insert(keyFor(i), i));
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());

    for (int32_t i = 0; i < 6000; ++i) {
        const int32_t position = static_cast<int32_t>(random_() % static_cast<uint32_t>(model_.count()));
        ASSERT_NO_FATAL_FAILURE(eraseAt(position, i % 2 == 0));
    }
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());

    // Re-adding and adding new keys fills the deleted slots' places until the
    // table is full and is rebuilt.
    for (int32_t i = 0; i < 3000; ++i) {
        ASSERT_NO_FATAL_FAILURE(insert(erased_[static_cast<std::size_t>(i)], kKeys + i));
        ASSERT_NO_FATAL_FAILURE(insert(keyFor(kKeys + 3000 + i), kKeys + 3000 + i));
    }
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());

    const int32_t resized = array_.capacity() + 777;
    ASSERT_TRUE(array_.SetRang(resized));
    model_.rebuild(resized);
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());

    // Bare marks from Hash() shadow slots; the lookups must still agree.
    for (const char16_t* bare : {u"bare one", u"bare two"}) {
        ASSERT_TRUE(array_.Hash(bare));
        ASSERT_TRUE(model_.markBare(bare));
    }
    for (int32_t i = 0; i < 500; ++i)
        ASSERT_NO_FATAL_FAILURE(insert(keyFor(kKeys + 6000 + i), kKeys + 6000 + i));
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());

    ASSERT_TRUE(array_.ClearArray());
    model_.reset(model_.capacity());
    values_.clear();
    erased_.clear();
    for (int32_t i = 0; i < 300; ++i)
        ASSERT_NO_FATAL_FAILURE(insert(keyFor(i), i));
    ASSERT_NO_FATAL_FAILURE(expectSameAsModel());
}

} // namespace

// A pinned array keeps every entry a holder may point at: deleted, cleared
// or overwritten entries wait for the last unpin, and an owner that lets go
// leaves the array to that unpin. Run under the sanitizers, a freed entry
// read here is an error.
TEST(StringHashTest, PinnedEntriesOutliveDeletionClearingAndTheOwner)
{
    TValue owner;
    owner.setArray(std::make_unique<StringHash>());
    StringHash& array = *owner.getArray();
    *array.getHashedValue(u"a") = u"first";
    *array.getHashedValue(u"b") = u"second";
    *array.getHashedValue(u"c") = u"third";
    TValue* a = array.getHashedValue(u"a");
    TValue* b = array.getHashedValue(u"b");
    TValue* c = array.getHashedValue(u"c");

    array.pin();
    TValue key;
    key = u"a";
    ASSERT_TRUE(array.DeleteByKey(&key));
    StringHash other;
    *other.getHashedValue(u"z") = int32_t{1};
    StringHash copy(array);
    array = other; // the old entry b now belongs to nobody
    array.ClearArray();
    EXPECT_EQ(array.GetCurrentLength(), 0);
    owner.Clear();           // the owner lets go; the holder still points in
    EXPECT_EQ(describe(*a), "s:first");
    EXPECT_EQ(describe(*b), "s:second");
    EXPECT_EQ(describe(*c), "s:third");
    array.unpin();           // frees the array and what it parked
    EXPECT_EQ(copy.GetCurrentLength(), 2);
}

TEST(StringHashTest, AnUnpinnedArrayFreesAtOnceAndPinsNest)
{
    StringHash array;
    *array.getHashedValue(u"x") = u"kept";
    TValue* x = array.getHashedValue(u"x");
    array.pin();
    array.pin();
    array.ClearArray();
    array.unpin();
    EXPECT_EQ(describe(*x), "s:kept"); // one holder is left
    array.unpin();
    EXPECT_FALSE(array.pinned());
    array.unpin(); // an extra unpin is harmless
    EXPECT_EQ(array.GetCurrentLength(), 0);
}

namespace {

// An integer subscript and the text of that integer name one entry, in
// every order and after every change that drops or moves entries.
TEST(StringHashTest, IntegerSubscriptsAndTheirTextsAreOneKeyThroughChanges)
{
    StringHash array;
    for (int32_t i = 0; i < 40; ++i)
        *array.hashedAndSetValue(i) = i; // past the entries a small table looks through
    EXPECT_EQ(describe(*array.getHashedValue(u"7")), "i:7");
    *array.getHashedValue(u"7") = int32_t{70};
    EXPECT_EQ(describe(*array.hashedAndSetValue(7)), "i:70");

    TValue key = intValue(7);
    ASSERT_TRUE(array.DeleteByKey(&key));
    EXPECT_EQ(describe(*array.hashedAndSetValue(7)), "null") << "a deleted key comes back empty, at the end";
    EXPECT_EQ(array.GetCurrentLength(), 40);
    EXPECT_EQ(keysInOrder(array).back(), u"7");

    ASSERT_TRUE(array.DeleteByIndex(0)); // the key "0"
    EXPECT_EQ(describe(*array.hashedAndSetValue(1)), "i:1");
    EXPECT_EQ(describe(*array.hashedAndSetValue(0)), "null");

    StringHash copy;
    copy = array;
    *copy.hashedAndSetValue(2) = int32_t{-2};
    EXPECT_EQ(describe(*array.hashedAndSetValue(2)), "i:2") << "the copy has entries of its own";
    EXPECT_EQ(describe(*copy.getHashedValue(u"2")), "i:-2");

    ASSERT_TRUE(array.ClearArray());
    EXPECT_EQ(describe(*array.hashedAndSetValue(3)), "null");
    EXPECT_EQ(array.GetCurrentLength(), 1);
}

// Keys that look alike as numbers but differ as texts stay apart.
TEST(StringHashTest, OnlyTheExactTextOfAnIntegerIsItsKey)
{
    StringHash array;
    *array.getHashedValue(u"05") = int32_t{5};
    *array.getHashedValue(u"-1") = int32_t{-1};
    EXPECT_EQ(describe(*array.hashedAndSetValue(5)), "null");
    EXPECT_EQ(describe(*array.hashedAndSetValue(-1)), "i:-1");
    EXPECT_EQ(array.GetCurrentLength(), 3);
}

} // namespace

namespace {

// A key named twice in a row, in other letter case, after a keyless slot
// for it and across the growth that drops such slots: always the one entry
// a fresh lookup finds.
TEST(StringHashTest, RepeatedLookupsFindWhatAFreshLookupFinds)
{
    StringHash array(4);
    *array.getHashedValue(u"abc") = int32_t{1};
    EXPECT_EQ(describe(*array.getHashedValue(u"abc")), "i:1");
    EXPECT_EQ(describe(*array.getHashedValue(u"ABC")), "i:1");

    ASSERT_TRUE(array.Hash(u"bare"));
    *array.getHashedValue(u"bare") = int32_t{2}; // the keyless slot answers
    *array.hashedAndSetValue(9) = int32_t{9};
    for (int32_t i = 0; i < 40; ++i) // growth lays the table out again without the keyless slot
        *array.getHashedValue(u16("k" + std::to_string(i)).c_str()) = i;
    EXPECT_EQ(describe(*array.getHashedValue(u"bare")), "null");
    EXPECT_EQ(describe(*array.hashedAndSetValue(9)), "i:9");
    EXPECT_EQ(describe(*array.getHashedValue(u"abc")), "i:1");

    TValue key = textValue(u"abc");
    ASSERT_TRUE(array.DeleteByKey(&key));
    EXPECT_EQ(describe(*array.getHashedValue(u"abc")), "null");
}

// A keyless slot has no key text: finding it by its key must not make it
// the answer for the empty key, which is a key of its own.
TEST(StringHashTest, AKeylessSlotFoundByItsKeyIsNotTheEmptyKey)
{
    StringHash array;
    *array.getHashedValue(u"a") = int32_t{1};
    ASSERT_TRUE(array.Hash(u"bare"));
    TValue* bare = array.getHashedValue(u"bare");
    *bare = int32_t{2};
    TValue* empty = array.getHashedValue(u"");
    EXPECT_NE(empty, bare);
    EXPECT_EQ(describe(*empty), "null");
    EXPECT_EQ(keysInOrder(array), (std::vector<std::u16string>{u"a", u""}));
    EXPECT_EQ(describe(*array.getHashedValue(u"bare")), "i:2");
}

// A host's key may hold a zero; the text named twice in a row is its part
// before the zero, and comparing the two must stop at the text's end (run
// under the sanitizers, a read past it is an error).
TEST(StringHashTest, AKeyWithAZeroNamedTwiceByItsShortText)
{
    StringHash array;
    TValue key;
    key.setString(std::u16string(u"ab\0cd", 5));
    TValue value = intValue(5);
    ASSERT_TRUE(array.AddByIndex(0, &value, &key));
    const std::vector<char16_t> text = {u'a', u'b', 0}; // exactly as long as the text
    TValue* first = array.getHashedValue(text.data());
    TValue* second = array.getHashedValue(text.data());
    EXPECT_EQ(first, second);
    EXPECT_EQ(describe(*second), "i:5");
    EXPECT_EQ(array.GetCurrentLength(), 1);
}

} // namespace

namespace {

// An array filled with the keys 0, 1, 2... in order, by any of the three
// ways a script does it, must stay indistinguishable from a table that
// holds those keys as texts, whatever comes next: the same keys in the same
// order, the same slots, capacity and next auto index, and every value at
// the address it had.
enum class Fill { BySubscript, ByAutoIndex, ByText };
enum class Next { TextKey, IntegerPastTheEnd, NegativeInteger, DeleteFirst, InsertFirst, PushKeyless, SlotQuery, Clear };

struct SequenceCase {
    Fill fill;
    int32_t count;
    Next next;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c)
{
    return out << "fill " << static_cast<int>(c.fill) << ", " << c.count << " keys, next " << static_cast<int>(c.next);
}

class SequenceFormTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceFormTest, BehavesAsTheKeyedTableThroughTheFirstOtherChange)
{
    const SequenceCase c = GetParam();
    StringHash array;
    ModelTable model(StringHash::kDefaultCapacity);
    std::vector<std::u16string> keys;
    std::vector<TValue*> addresses;
    for (int32_t i = 0; i < c.count; ++i) {
        const std::u16string key = u16(std::to_string(i));
        TValue* value = c.fill == Fill::BySubscript ? array.hashedAndSetValue(i)
                        : c.fill == Fill::ByAutoIndex ? array.AndIndexValue()
                                                      : array.getHashedValue(key.c_str());
        ASSERT_NE(value, nullptr);
        *value = i * 10;
        addresses.push_back(value);
        model.insert(key);
        keys.push_back(key);
    }
    // Text keys leave the auto index; integer subscripts and appends raise it.
    int32_t expectedAutoIndex = c.fill == Fill::ByText ? 0 : c.count;
    EXPECT_EQ(array.nextAutoIndex(), expectedAutoIndex);
    EXPECT_EQ(array.capacity(), model.capacity());

    switch (c.next) {
    case Next::TextKey:
        *array.getHashedValue(u"name") = int32_t{-1};
        model.insert(u"name");
        keys.push_back(u"name");
        break;
    case Next::IntegerPastTheEnd:
        *array.hashedAndSetValue(c.count + 5) = int32_t{-1};
        model.insert(u16(std::to_string(c.count + 5)));
        keys.push_back(u16(std::to_string(c.count + 5)));
        expectedAutoIndex = c.count + 6;
        break;
    case Next::NegativeInteger:
        *array.hashedAndSetValue(-3) = int32_t{-1};
        model.insert(u"-3");
        keys.push_back(u"-3");
        break;
    case Next::DeleteFirst: {
        ASSERT_TRUE(array.DeleteByIndex(0));
        model.erase(u"0");
        keys.erase(keys.begin());
        addresses.erase(addresses.begin());
        break;
    }
    case Next::InsertFirst: {
        TValue value = intValue(-1);
        TValue key = textValue(u"first");
        ASSERT_TRUE(array.AddByIndex(0, &value, &key));
        model.insert(u"first", 0);
        keys.insert(keys.begin(), u"first");
        addresses.insert(addresses.begin(), nullptr);
        break;
    }
    case Next::PushKeyless: {
        const TValue value = intValue(-1);
        // The next auto index names a key the text fill already made.
        const bool added = array.Push(&value, nullptr);
        const std::u16string key = u16(std::to_string(expectedAutoIndex));
        EXPECT_EQ(added, model.find(key) < 0);
        if (added) {
            model.insert(key);
            keys.push_back(key);
            ++expectedAutoIndex;
        }
        break;
    }
    case Next::SlotQuery:
        break; // the checks below ask for slots first
    case Next::Clear:
        ASSERT_TRUE(array.ClearArray());
        model.reset(model.capacity());
        keys.clear();
        addresses.clear();
        expectedAutoIndex = 0;
        *array.hashedAndSetValue(0) = int32_t{-1};
        model.insert(u"0");
        keys.push_back(u"0");
        expectedAutoIndex = 1;
        break;
    }

    ASSERT_EQ(array.GetCurrentLength(), model.count());
    EXPECT_EQ(array.capacity(), model.capacity());
    EXPECT_EQ(array.nextAutoIndex(), expectedAutoIndex);
    for (int32_t i = 0; i < model.count(); ++i) {
        const std::u16string& key = keys[static_cast<std::size_t>(i)];
        ASSERT_EQ(model.keyAt(model.order()[static_cast<std::size_t>(i)]), key);
        EXPECT_EQ(array.Hashed(key.c_str()), static_cast<uint32_t>(model.find(key))) << testtext::toUtf8(key);
        std::u16string heldKey;
        TValue* value = array.valueAt(i, &heldKey);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(heldKey, key);
        if (i < static_cast<int32_t>(addresses.size()) && addresses[static_cast<std::size_t>(i)]) {
            EXPECT_EQ(value, addresses[static_cast<std::size_t>(i)]) << "position " << i;
        }
    }
}

std::vector<SequenceCase> sequenceCases()
{
    std::vector<SequenceCase> cases;
    for (Fill fill : {Fill::BySubscript, Fill::ByAutoIndex, Fill::ByText}) {
        for (int32_t count : {0, 5, 40, 300, 2100}) {
            for (Next next : {Next::TextKey, Next::IntegerPastTheEnd, Next::NegativeInteger, Next::DeleteFirst,
                              Next::InsertFirst, Next::PushKeyless, Next::SlotQuery, Next::Clear}) {
                if (count == 0 && (next == Next::DeleteFirst))
                    continue;
                cases.push_back({fill, count, next});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FillsAndChanges, SequenceFormTest, ::testing::ValuesIn(sequenceCases()));

// Reading an array filled in order, copying it and writing it out give
// what the keys' texts give.
TEST(StringHashTest, AnArrayFilledInOrderReadsCopiesAndWritesAsItsKeys)
{
    StringHash array;
    for (int32_t i = 0; i < 3; ++i)
        *array.AndIndexValue() = i + 1;
    EXPECT_EQ(describe(*array.getHashedValue(u"1")), "i:2");
    EXPECT_EQ(array.GetCurrentLength(), 3) << "reading an existing key adds nothing";
    EXPECT_EQ(describe(*array.getHashedValue(u"01")), "null") << "01 is a key of its own";
    EXPECT_EQ(array.GetCurrentLength(), 4);

    StringHash sequence;
    *sequence.hashedAndSetValue(0) = u"a";
    *sequence.hashedAndSetValue(1) = int32_t{7};
    EXPECT_EQ(sequence.toText(), u"array(\"0\"=\"a\",\"1\"=7)");
    StringHash copy(sequence);
    *copy.hashedAndSetValue(0) = u"b";
    EXPECT_EQ(describe(*sequence.hashedAndSetValue(0)), "s:a");

    TValue value;
    TValue key;
    ASSERT_TRUE(sequence.Getat(1, &value, &key));
    EXPECT_EQ(describe(value), "i:7");
    EXPECT_EQ(describe(key), "s:1");
    const TValue seven = intValue(7);
    EXPECT_EQ(sequence.FindValue(&seven), 1);
    TValue one = textValue(u"1");
    EXPECT_EQ(sequence.FindKey(&one), 1);
}

// A pinned array filled in order and then cleared keeps the old values for
// their holders.
TEST(StringHashTest, APinnedSequenceKeepsItsValuesThroughClearing)
{
    StringHash array;
    for (int32_t i = 0; i < 10; ++i)
        *array.hashedAndSetValue(i) = u16("value " + std::to_string(i)).c_str();
    TValue* held = array.hashedAndSetValue(4);
    array.pin();
    ASSERT_TRUE(array.ClearArray());
    *array.hashedAndSetValue(0) = u"new";
    EXPECT_EQ(describe(*held), "s:value 4");
    EXPECT_EQ(array.GetCurrentLength(), 1);
    array.unpin();
    EXPECT_EQ(describe(*array.hashedAndSetValue(0)), "s:new");
}

// The first values of an array live inside the array object. Holders of
// those values keep reading them through clearing, through the array being
// assigned another (keyed or filled by index, shorter or longer) and
// through refills that follow; the array itself reads the new values, also
// after the last unpin and a later clearing. Under the sanitizers a value
// freed or overwritten under a holder is an error as well.
TEST(StringHashTest, HoldersOfTheFirstValuesKeepThemThroughEveryReplacement)
{
    const auto fill = [](StringHash& array, const std::string& prefix, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            *array.hashedAndSetValue(i) = u16(prefix + std::to_string(i)).c_str();
    };
    StringHash keyed;
    *keyed.getHashedValue(u"k") = u"keyed";
    StringHash longer;
    fill(longer, "long ", 9);

    StringHash array;
    fill(array, "first ", 3);
    std::vector<TValue*> held;
    for (int32_t i = 0; i < 3; ++i)
        held.push_back(array.hashedAndSetValue(i));
    array.pin();
    ASSERT_TRUE(array.ClearArray());
    fill(array, "second ", 4);
    held.push_back(array.hashedAndSetValue(1));
    array = keyed;
    *array.getHashedValue(u"k2") = u"more";
    held.push_back(array.getHashedValue(u"k"));
    array = longer;
    fill(array, "third ", 6);
    ASSERT_TRUE(array.ClearArray());
    fill(array, "fourth ", 2);

    const std::vector<std::string> expected = {"s:first 0", "s:first 1", "s:first 2", "s:second 1", "s:keyed"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(describe(*held[i]), expected[i]) << i;
    EXPECT_EQ(array.GetCurrentLength(), 2);
    EXPECT_EQ(describe(*array.hashedAndSetValue(1)), "s:fourth 1");
    array.unpin();
    EXPECT_EQ(describe(*array.hashedAndSetValue(0)), "s:fourth 0");
    ASSERT_TRUE(array.ClearArray());
    fill(array, "fifth ", 5);
    EXPECT_EQ(array.toText(), u"array(\"0\"=\"fifth 0\",\"1\"=\"fifth 1\",\"2\"=\"fifth 2\",\"3\"=\"fifth 3\",\"4\"=\"fifth 4\")");
    EXPECT_EQ(longer.GetCurrentLength(), 9);
    EXPECT_EQ(describe(*longer.hashedAndSetValue(5)), "s:long 5");
}

// A copy of a small array holds values of its own: writes through either
// side, pinned or not, stay on that side.
TEST(StringHashTest, CopiesOfASmallArrayKeepTheirValuesApart)
{
    StringHash array;
    *array.hashedAndSetValue(0) = u"zero";
    *array.hashedAndSetValue(1) = int32_t{1};
    StringHash copy(array);
    array.pin();
    StringHash pinnedCopy(array);
    *array.hashedAndSetValue(0) = u"changed";
    *copy.hashedAndSetValue(1) = int32_t{2};
    *pinnedCopy.hashedAndSetValue(2) = u"added";
    array.unpin();
    EXPECT_EQ(describe(*array.hashedAndSetValue(0)), "s:changed");
    EXPECT_EQ(describe(*array.hashedAndSetValue(1)), "i:1");
    EXPECT_EQ(describe(*copy.hashedAndSetValue(0)), "s:zero");
    EXPECT_EQ(describe(*copy.hashedAndSetValue(1)), "i:2");
    EXPECT_EQ(describe(*pinnedCopy.hashedAndSetValue(0)), "s:zero");
    EXPECT_EQ(pinnedCopy.GetCurrentLength(), 3);
    EXPECT_EQ(array.GetCurrentLength(), 2);
}

} // namespace

namespace {

// Keys of every shape a script or a host can make (short and long, narrow
// and wide, a zero inside through a host's key value) read back exactly,
// name their entries and are written out as they are.
TEST(StringHashTest, KeysOfEveryShapeReadBackExactly)
{
    const std::vector<std::u16string> keys = {
        u"", u"k", u"k123456", u"k1234567", u"\u00e9t\u00e9", std::u16string(8, u'\u00ff'), u"数组",
        u"abcdef\u0100", std::u16string(200, u'x'), u"key\U0001F600",
    };
    for (int32_t capacity : {32, 512}) { // looked up by walking, and through the index
        StringHash array(capacity);
        for (std::size_t i = 0; i < keys.size(); ++i)
            *array.getHashedValue(keys[i].c_str()) = static_cast<int32_t>(i);
        // A host's key value may hold a zero: the entry keeps the whole
        // text, and its hashes are those of the text before the zero.
        TValue zeroKey;
        zeroKey.setString(std::u16string(u"zero\0inside", 11));
        TValue value = intValue(99);
        ASSERT_TRUE(array.AddByIndex(1, &value, &zeroKey));
        EXPECT_EQ(describe(*array.getHashedValue(u"zero")), "i:99");

        std::vector<std::u16string> expected = keys;
        expected.insert(expected.begin() + 1, std::u16string(u"zero\0inside", 11));
        EXPECT_EQ(keysInOrder(array), expected) << capacity;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(describe(*array.getHashedValue(keys[i].c_str())), "i:" + std::to_string(i));
            TValue key = textValue(keys[i].c_str());
            EXPECT_EQ(array.FindKey(&key), static_cast<int32_t>(i < 1 ? i : i + 1));
        }
        TValue text;
        TValue key;
        ASSERT_TRUE(array.Getat(7, &text, &key)); // after the key with the zero
        EXPECT_EQ(describe(key), "s:" + testtext::toUtf8(u"数组"));
        EXPECT_EQ(array.GetCurrentLength(), static_cast<int32_t>(keys.size()) + 1);
        const std::u16string written = array.toText();
        EXPECT_NE(written.find(u"\"数组\"=6"), std::u16string::npos);
        EXPECT_NE(written.find(u"\"key\U0001F600\"=9"), std::u16string::npos);

        // Laid out again, every entry starts its probe where its key text
        // (up to a zero) says.
        std::vector<TValue*> addresses;
        for (int32_t i = 0; i < array.GetCurrentLength(); ++i)
            addresses.push_back(array.valueAt(i));
        ASSERT_TRUE(array.SetRang(array.capacity() + 50));
        EXPECT_EQ(array.getHashedValue(u"zero"), addresses[1]);
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(array.getHashedValue(keys[i].c_str()), addresses[i < 1 ? i : i + 1]) << i;
        EXPECT_EQ(array.GetCurrentLength(), static_cast<int32_t>(keys.size()) + 1);
    }
}

// Many long keys deleted give their text room back; the keys left read
// back, and every value stays at its address throughout.
TEST(StringHashTest, DeletingManyLongKeysKeepsTheRestWhole)
{
    StringHash array;
    std::vector<std::u16string> keys;
    std::vector<TValue*> addresses;
    for (int32_t i = 0; i < 3000; ++i) {
        keys.push_back(u16("a rather long key, number " + std::to_string(i) + (i % 3 ? " 数" : " x")));
        TValue* value = array.getHashedValue(keys.back().c_str());
        *value = i;
        addresses.push_back(value);
    }
    for (int32_t i = 0; i < 3000; ++i) {
        if (i % 5 == 0)
            continue;
        TValue key = textValue(keys[static_cast<std::size_t>(i)].c_str());
        ASSERT_TRUE(array.DeleteByKey(&key)) << i;
    }
    ASSERT_EQ(array.GetCurrentLength(), 600);
    for (int32_t i = 0; i < 3000; i += 5) {
        const std::size_t at = static_cast<std::size_t>(i);
        std::u16string key;
        TValue* value = array.valueAt(i / 5, &key);
        EXPECT_EQ(key, keys[at]);
        EXPECT_EQ(value, addresses[at]) << i;
        EXPECT_EQ(array.getHashedValue(keys[at].c_str()), addresses[at]) << i;
        EXPECT_EQ(describe(*value), "i:" + std::to_string(i));
    }
}

// An array used as a queue (add one, delete the oldest) takes the room of
// deleted entries again instead of growing for ever.
TEST(StringHashTest, ARoomOfADeletedEntryIsTakenAgain)
{
    StringHash array;
    for (int32_t i = 0; i < 100; ++i)
        *array.getHashedValue(u16("job " + std::to_string(i)).c_str()) = i;
    std::set<const TValue*> addresses;
    for (int32_t i = 100; i < 20000; ++i) {
        TValue* value = array.getHashedValue(u16("job " + std::to_string(i)).c_str());
        *value = i;
        addresses.insert(value);
        ASSERT_TRUE(array.DeleteByIndex(0));
    }
    EXPECT_EQ(array.GetCurrentLength(), 100);
    EXPECT_LE(addresses.size(), 101u);
    EXPECT_EQ(keysInOrder(array).front(), u"job 19900");
    EXPECT_EQ(describe(*array.getHashedValue(u"job 19950")), "i:19950");
    // Popping the newest and adding it again is the same room too.
    TValue* last = array.getHashedValue(u"job 19999");
    TValue value;
    ASSERT_TRUE(array.Pop(&value, nullptr));
    EXPECT_EQ(array.getHashedValue(u"job 20000"), last);
}

// While the array is pinned a deleted entry's room is not given to a new
// entry: a holder of the deleted value still reads it.
TEST(StringHashTest, APinnedArrayGivesNoDeletedRoomAway)
{
    StringHash array;
    *array.getHashedValue(u"held") = u"still here";
    *array.getHashedValue(u"other") = int32_t{1};
    TValue* held = array.getHashedValue(u"held");
    array.pin();
    TValue key = textValue(u"held");
    ASSERT_TRUE(array.DeleteByKey(&key));
    for (int32_t i = 0; i < 50; ++i) {
        TValue* value = array.getHashedValue(u16("new " + std::to_string(i)).c_str());
        EXPECT_NE(value, held);
        *value = u"new value";
    }
    EXPECT_EQ(describe(*held), "s:still here");
    StringHash copy(array); // the copy has no such entry to keep
    EXPECT_EQ(copy.GetCurrentLength(), 51);
    EXPECT_EQ(describe(*copy.getHashedValue(u"held")), "null");
    array.unpin();
    EXPECT_EQ(describe(*array.getHashedValue(u"other")), "i:1");
    EXPECT_EQ(array.GetCurrentLength(), 51);
}

} // namespace
