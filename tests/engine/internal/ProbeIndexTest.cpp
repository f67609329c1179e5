// The lookup aids of large arrays: the pair index (linear probing with
// deletion by moving cells back) and the free-slot finder.

#include "values/ProbeIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Runs 20000 random steps against a std::map model. A present pair is erased on an even draw, and
// an absent pair is inserted under the next id, so ids are never reused.
TEST(PairIndexTest, MatchesAMapThroughInsertsAndErases)
{
    scriv::PairIndex index;
    // Each id carries a pair; few distinct first hashes force long runs of
    // cells that share their home and differ only in the second hash.
    std::vector<std::pair<uint32_t, uint32_t>> pairOf;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> model;
    // find resolves each candidate id to its second hash through this callback. pairOf therefore
    // keeps the pairs of erased ids, and indexing by id stays valid.
    const auto secondHashOf = [&pairOf](uint32_t id) { return pairOf[id].second; };
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        // 300 first values times 40 second values allow at most 12000 live pairs.
        const std::pair<uint32_t, uint32_t> pair{static_cast<uint32_t>(random() % 300) * 0x01000193u,
                                                 static_cast<uint32_t>(random() % 40)};
        const auto it = model.find(pair);
        if (it != model.end() && random() % 2 == 0) {
            index.erase(pair.first, it->second);
            model.erase(it);
        } else if (it == model.end()) {
            const auto id = static_cast<uint32_t>(pairOf.size());
            pairOf.push_back(pair);
            index.insert(pair.first, id);
            model.emplace(pair, id);
        }
        ASSERT_EQ(index.size(), model.size());
        // Every 500 rounds every seventh first value is checked against all 40 second values, so
        // misses that must return kNone are tested as well as hits.
        if (round % 500 == 0) {
            for (uint32_t a = 0; a < 300; a += 7) {
                for (uint32_t b = 0; b < 40; ++b) {
                    const std::pair<uint32_t, uint32_t> probe{a * 0x01000193u, b};
                    const auto found = model.find(probe);
                    EXPECT_EQ(index.find(probe.first, probe.second, secondHashOf),
                              found == model.end() ? scriv::PairIndex::kNone : found->second)
                        << a << "/" << b;
                }
            }
        }
    }
}

TEST(PairIndexTest, EraseLeavesOtherIdsOfTheFirstHashAlone)
{
    scriv::PairIndex index;
    const std::vector<uint32_t> second = {10, 20};
    const auto secondHashOf = [&second](uint32_t id) { return second[id]; };
    index.insert(42, 0);
    index.insert(42, 1);
    EXPECT_EQ(index.find(42, 10, secondHashOf), 0u);
    EXPECT_EQ(index.find(42, 20, secondHashOf), 1u);
    // Erasing an id that was never stored under that first hash leaves the size at 2.
    index.erase(42, 7); // not an id of the index
    EXPECT_EQ(index.size(), 2u);
    index.erase(42, 0);
    EXPECT_EQ(index.find(42, 10, secondHashOf), scriv::PairIndex::kNone);
    EXPECT_EQ(index.find(42, 20, secondHashOf), 1u);
}

TEST(PairIndexTest, StaysAtMostHalfFull)
{
    scriv::PairIndex index;
    for (uint32_t id = 0; id < 5000; ++id) {
        index.insert(id * 2654435761u, id);
        // bytes() divided by 8 gives the cell count, so size × 2 × 8 ≤ bytes keeps the index at
        // most half full after every insert.
        ASSERT_LE(index.size() * 2 * 8, index.bytes()) << id;
    }
    // Twice 100000 is 200000, and the smallest power of two at or above it is 262144.
    index.reserve(100000);
    EXPECT_EQ(index.bytes(), 262144u * 8) << "the smallest power of two at least twice the count";
}

TEST(FreeSlotsTest, FindsTheFirstUnusedSlotWrappingRound)
{
    scriv::FreeSlots slots;
    // After the marks below, of the six slots only 0 and 3 are free.
    slots.reset(6);
    for (int32_t used : {1, 2, 4, 5})
        slots.markUsed(used);
    EXPECT_EQ(slots.firstFree(0), 0);
    // From 1 the search passes the used slots 1 and 2 and stops at 3.
    EXPECT_EQ(slots.firstFree(1), 3);
    EXPECT_EQ(slots.firstFree(4), 0) << "past the last slot the search goes on at slot 0";
    slots.markUsed(0);
    slots.markUsed(3);
    // With all six slots used, -1 means none is free; the following reset clears every mark again.
    EXPECT_EQ(slots.firstFree(5), -1);
    slots.reset(6);
    EXPECT_EQ(slots.firstFree(5), 5);
}

} // namespace
