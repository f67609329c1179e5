// The per-thread stack of call slots: fresh room is null and undefined,
// room in use never moves, and what a call leaves behind is gone when
// its room is taken again.

#include "runtime/SlotStack.h"

#include <scrivcore/StringHash.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using scriv::SlotStack;

struct Taken {
    TValue* values;
    bool* defined;
    std::size_t count;
};

Taken take(SlotStack& stack, std::size_t count)
{
    Taken taken{nullptr, nullptr, count};
    stack.take(count, taken.values, taken.defined);
    return taken;
}

void expectFresh(const Taken& taken)
{
    ASSERT_NE(taken.values, nullptr);
    ASSERT_NE(taken.defined, nullptr);
    for (std::size_t i = 0; i < taken.count; ++i) {
        EXPECT_EQ(taken.values[i].type(), TVAR_NULL) << "slot " << i << " of " << taken.count;
        EXPECT_EQ(taken.values[i].flag(), 0) << "slot " << i << " of " << taken.count;
        EXPECT_FALSE(taken.defined[i]) << "slot " << i << " of " << taken.count;
    }
}

// Fills every slot with something to free: a text, an array, a number.
void fill(const Taken& taken, int mark)
{
    for (std::size_t i = 0; i < taken.count; ++i) {
        switch (i % 3) {
        case 0:
            taken.values[i].setString(u"text " + std::u16string(1, static_cast<char16_t>(u'a' + mark % 26)));
            break;
        case 1:
            taken.values[i].setArray(std::make_unique<StringHash>(StringHash::kDefaultCapacity));
            break;
        default:
            taken.values[i] = mark;
            taken.values[i].setFlag(1);
            break;
        }
        taken.defined[i] = true;
    }
}

bool holds(const Taken& taken, int mark)
{
    for (std::size_t i = 0; i < taken.count; ++i) {
        if (!taken.defined[i])
            return false;
        const TValue& value = taken.values[i];
        switch (i % 3) {
        case 0:
            if (value.type() != TVAR_STRING ||
                value.stringStorage() != u"text " + std::u16string(1, static_cast<char16_t>(u'a' + mark % 26)))
                return false;
            break;
        case 1:
            if (value.type() != TVAR_ARRAY)
                return false;
            break;
        default:
            if (value.type() != TVAR_INT || value.getInt() != mark)
                return false;
            break;
        }
    }
    return true;
}

// Calls nested as a script's would be, of these sizes in turn: below,
// at and beyond a block, and none at all; deep enough to need several
// blocks.
TEST(SlotStackTest, NestedRoomStaysInPlaceAndComesBackEmpty)
{
    const std::vector<std::vector<std::size_t>> shapes = {
        std::vector<std::size_t>(3000, 1),             // many small calls: more than one block
        {0, 0, 5, 0, 8, 9, 0},                         // no slots, up to the padded flags and past them
        {2047, 1, 2048, 2049, 3, 5000, 0, 7},          // a block's size and beyond, each in a block of its own
        {4000, 2, 4000},                               // a block too small for the next call is replaced
    };
    SlotStack stack;
    for (int round = 0; round < 2; ++round) { // the second round reuses the blocks the first made
        for (const auto& sizes : shapes) {
            std::vector<Taken> live;
            for (std::size_t count : sizes) {
                live.push_back(take(stack, count));
                expectFresh(live.back());
                fill(live.back(), static_cast<int>(live.size()));
                if (::testing::Test::HasFailure())
                    return;
            }
            // Every call's slots still hold what it wrote, whatever was
            // taken above them.
            for (std::size_t i = 0; i < live.size(); ++i)
                ASSERT_TRUE(holds(live[i], static_cast<int>(i + 1))) << "call " << i << " of " << live.size();
            while (!live.empty()) {
                stack.giveBack(live.back().values, live.back().defined, live.back().count);
                live.pop_back();
            }
        }
    }
    // After all that, fresh room of every size is clean.
    for (std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{3000}}) {
        const Taken taken = take(stack, count);
        expectFresh(taken);
        stack.giveBack(taken.values, taken.defined, taken.count);
    }
}

// Room given back and taken again by a call of another size: no defined
// flag or value of the earlier call shows through, also not in the flags
// one word past a small call.
TEST(SlotStackTest, RoomTakenAgainIsClean)
{
    SlotStack stack;
    const Taken outer = take(stack, 2);
    for (std::size_t first : {1, 3, 8, 12}) {
        for (std::size_t second : {1, 4, 8, 16}) {
            const Taken a = take(stack, first);
            fill(a, 1);
            stack.giveBack(a.values, a.defined, a.count);
            const Taken b = take(stack, second);
            EXPECT_EQ(b.values, a.values);
            expectFresh(b);
            for (std::size_t i = second; i < second + SlotStack::kFlagPadding; ++i)
                EXPECT_FALSE(b.defined[i]) << first << " then " << second << ", flag " << i;
            stack.giveBack(b.values, b.defined, b.count);
        }
    }
    stack.giveBack(outer.values, outer.defined, outer.count);
}

} // namespace
