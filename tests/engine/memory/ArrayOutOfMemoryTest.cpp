// Array operations that run out of memory: whichever allocation fails, the
// operation throws std::bad_alloc and the array keeps every entry it had
// (keys, order, values at their addresses, next auto index) and stays
// usable.

#include "FailingAllocation.h"

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using memorytest::allocationsLeft;

// Widens each char of the text to a char16_t, so keyFor("k", 3) gives u"k3"; the prefixes used
// here are plain ASCII.
std::u16string keyFor(const std::string& prefix, int i)
{
    const std::string text = prefix + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

// Arrays in each of their forms.
struct State {
    const char* name;
    // Fills a freshly constructed array into the form the name gives; each attempt below rebuilds
    // the array through it.
    std::function<void(StringHash&)> make;
};

std::vector<State> states()
{
    return {
        {"empty", [](StringHash&) {}},
        {"a few text keys", [](StringHash& a) {
             for (int i = 0; i < 5; ++i)
                 *a.getHashedValue(keyFor("k", i).c_str()) = i;
         }},
        {"laid-out small table", [](StringHash& a) {
             // Compared with the previous state, this one grows the same kind of keys to 31
             // entries instead of 5.
             for (int i = 0; i < 31; ++i)
                 *a.getHashedValue(keyFor("k", i).c_str()) = i;
         }},
        {"large table, layout waiting", [](StringHash& a) {
             for (int i = 0; i < 700; ++i)
                 *a.getHashedValue(keyFor("key number ", i).c_str()) = i;
         }},
        {"large table, laid out", [](StringHash& a) {
             // Same count as the previous state but shorter keys, followed by one Hashed query on
             // u"k3".
             for (int i = 0; i < 700; ++i)
                 *a.getHashedValue(keyFor("k", i).c_str()) = i;
             (void)a.Hashed(u"k3");
         }},
        {"after deletions", [](StringHash& a) {
             for (int i = 0; i < 300; ++i)
                 *a.getHashedValue(keyFor("k", i).c_str()) = i;
             // Deletes positions 0, 3, …, 117, each counted in the array as it stands after the
             // earlier deletions.
             for (int i = 0; i < 40; ++i)
                 a.DeleteByIndex(i * 3);
         }},
        {"filled by index", [](StringHash& a) {
             for (int i = 0; i < 200; ++i)
                 *a.hashedAndSetValue(i) = i;
         }},
        {"with a keyless slot", [](StringHash& a) {
             for (int i = 0; i < 20; ++i)
                 *a.getHashedValue(keyFor("k", i).c_str()) = i;
             a.Hash(u"bare");
         }},
    };
}

struct Operation {
    const char* name;
    std::function<void(StringHash&)> run;
};

// Neither key occurs in any state; kLongKey is 100 copies of u'L'.
const std::u16string kNewKey = u"a new key";
const std::u16string kLongKey(100, u'L');

std::vector<Operation> operations()
{
    return {
        {"new text key", [](StringHash& a) { *a.getHashedValue(kNewKey.c_str()) = 1; }},
        {"new long key", [](StringHash& a) { *a.getHashedValue(kLongKey.c_str()) = 1; }},
        {"new integer key", [](StringHash& a) { *a.hashedAndSetValue(5000) = 1; }},
        {"next auto index", [](StringHash& a) { *a.AndIndexValue() = 1; }},
        {"push", [](StringHash& a) {
             TValue value;
             value = int32_t{1};
             a.Push(&value, kNewKey.c_str());
         }},
        {"insert first", [](StringHash& a) {
             TValue value;
             value = int32_t{1};
             TValue key;
             key.setString(kNewKey);
             a.AddByIndex(0, &value, &key);
         }},
        {"delete the middle", [](StringHash& a) { a.DeleteByIndex(a.GetCurrentLength() / 2); }},
        {"keyless slot", [](StringHash& a) { a.Hash(u"another bare"); }},
        {"slot query", [](StringHash& a) { (void)a.Hashed(u"k1"); }},
        {"grow", [](StringHash& a) { a.SetRang(a.capacity() + 100); }},
        {"assign a copy", [](StringHash& a) {
             // Allocations fail in the copy, in the insertion or in the assignment back, and a
             // must come out as it went in whichever one it is.
             StringHash other;
             *other.getHashedValue(u"x") = 1;
             other = a;
             *other.getHashedValue(kNewKey.c_str()) = 1;
             a = other;
         }},
    };
}

// Everything a failed operation must leave exactly as it was, read through the array's own
// accessors.
struct Seen {
    std::vector<std::u16string> keys;
    std::vector<const TValue*> addresses;
    std::vector<int32_t> values;
    int32_t nextAutoIndex;
};

Seen see(StringHash& array)
{
    // Reads nextAutoIndex first, then walks positions 0 to GetCurrentLength() - 1 in order.
    Seen seen{{}, {}, {}, array.nextAutoIndex()};
    for (int32_t i = 0; i < array.GetCurrentLength(); ++i) {
        std::u16string key;
        const TValue* value = array.valueAt(i, &key);
        seen.keys.push_back(key);
        seen.addresses.push_back(value);
        // Non-integer entries, such as one made by Hash(u"bare"), are recorded as -1, so only
        // their key and address are compared.
        seen.values.push_back(value->type() == TVAR_INT ? value->getInt() : -1);
    }
    return seen;
}

// Every entry is found by its key at its own address, in its own slot.
void expectWhole(StringHash& array, const std::string& where)
{
    // One flag per slot in the array's capacity; two keys whose Hashed result is the same slot
    // fail the check.
    std::vector<bool> slotTaken(static_cast<std::size_t>(array.capacity()), false);
    for (int32_t i = 0; i < array.GetCurrentLength(); ++i) {
        std::u16string key;
        TValue* value = array.valueAt(i, &key);
        // The lookup must return the very pointer valueAt gave, not another one for the same key.
        ASSERT_EQ(array.getHashedValue(key.c_str()), value) << where << ", position " << i;
        const uint32_t slot = array.Hashed(key.c_str());
        ASSERT_LT(slot, slotTaken.size()) << where;
        ASSERT_FALSE(slotTaken[slot]) << where << ", slot " << slot;
        slotTaken[slot] = true;
    }
}

TEST(ArrayOutOfMemoryTest, AFailedOperationKeepsEveryEntry)
{
    for (const State& state : states()) {
        for (const Operation& operation : operations()) {
            const std::string where = std::string(state.name) + " / " + operation.name;
            bool finished = false;
            // Lets 0, 1, 2, … allocations succeed until the operation completes without running
            // out; 400 attempts bound the search.
            for (long allowed = 0; !finished && allowed < 400; ++allowed) {
                StringHash array;
                state.make(array);
                // Taken before the limit is set, so the snapshot's own vectors never meet a
                // failing allocation.
                const Seen before = see(array);
                bool failed = false;
                allocationsLeft = allowed;
                try {
                    operation.run(array);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
                // Lifted before any assertion, since gtest's messages and the second snapshot
                // allocate too.
                allocationsLeft = -1;
                if (!failed) {
                    finished = true;
                } else {
                    const Seen after = see(array);
                    ASSERT_EQ(after.keys, before.keys) << where << " after " << allowed;
                    ASSERT_EQ(after.addresses, before.addresses) << where << " after " << allowed;
                    ASSERT_EQ(after.values, before.values) << where << " after " << allowed;
                    ASSERT_EQ(after.nextAutoIndex, before.nextAutoIndex) << where << " after " << allowed;
                }
                // Checked after success as well, so the finished operation must also leave every
                // key in its own slot.
                ASSERT_NO_FATAL_FAILURE(expectWhole(array, where + " after " + std::to_string(allowed)));
                // Still usable: the operation works once memory is there.
                if (failed) {
                    // With no limit set, the operation has to succeed on the array it failed on
                    // earlier.
                    operation.run(array);
                    ASSERT_NO_FATAL_FAILURE(expectWhole(array, where + ", then done"));
                }
            }
            // Fails when even 399 allowed allocations were not enough for the operation to
            // complete.
            EXPECT_TRUE(finished) << where;
        }
    }
}

} // namespace
