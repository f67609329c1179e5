// The lookup aid's map: linear probing with deletion by moving cells back.

#include "values/ProbeIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

TEST(FlatPairMapTest, MatchesAMapThroughInsertsAndErases)
{
    scriv::FlatPairMap<int> map;
    std::map<uint64_t, int*> model;
    std::vector<int> values(4000);
    std::mt19937_64 random(7);
    for (int round = 0; round < 20000; ++round) {
        // Few distinct low bits force long runs of colliding keys.
        const uint64_t key = (random() % 3000) << 20 | (random() % 4);
        int* value = &values[key % values.size()];
        if (random() % 3 == 0) {
            const auto it = model.find(key);
            map.erase(key, it == model.end() ? value : it->second);
            if (it != model.end())
                model.erase(it);
        } else {
            map.insert(key, value);
            model.emplace(key, value);
        }
        if (round % 500 == 0) {
            for (uint64_t probe = 0; probe < 3000; probe += 7) {
                for (uint64_t low = 0; low < 4; ++low) {
                    const uint64_t k = probe << 20 | low;
                    const auto it = model.find(k);
                    EXPECT_EQ(map.find(k), it == model.end() ? nullptr : it->second) << k;
                }
            }
        }
    }
}

TEST(FlatPairMapTest, EraseLeavesOtherValuesOfTheKeyAlone)
{
    scriv::FlatPairMap<int> map;
    int a = 1;
    int b = 2;
    map.insert(42, &a);
    map.insert(42, &b); // the first value stays
    EXPECT_EQ(map.find(42), &a);
    map.erase(42, &b); // not the value the key maps to
    EXPECT_EQ(map.find(42), &a);
    map.erase(42, &a);
    EXPECT_EQ(map.find(42), nullptr);
}

} // namespace
