#pragma once

// A lookup aid for large hash-mode arrays. The array's rule stays the
// linear probe walk; this index only answers the walk's two questions
// faster:
//  - which live entry carries a pair of check hashes (a key's entry always
//    lies on its probe path before the first never-used slot, so finding
//    the pair is the same as walking to it), and
//  - which is the first never-used slot at or after a start slot, wrapping
//    round (a union-find over slots: slots only ever go from unused to used
//    until the whole table is reset).

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace scriv {

template <typename Entry>
class ProbeIndex {
public:
    explicit ProbeIndex(int32_t capacity) { resetSlots(capacity); }

    Entry* find(uint32_t hashA, uint32_t hashB) const
    {
        const auto it = pairs_.find(pairKey(hashA, hashB));
        return it == pairs_.end() ? nullptr : it->second;
    }
    void add(uint32_t hashA, uint32_t hashB, Entry* entry) { pairs_.try_emplace(pairKey(hashA, hashB), entry); }
    void remove(uint32_t hashA, uint32_t hashB, const Entry* entry)
    {
        const auto it = pairs_.find(pairKey(hashA, hashB));
        if (it != pairs_.end() && it->second == entry)
            pairs_.erase(it);
    }
    void clearPairs() { pairs_.clear(); }
    void reservePairs(std::size_t count) { pairs_.reserve(count); }

    // Forgets which slots are used: every slot is free again.
    void resetSlots(int32_t capacity)
    {
        nextFree_.resize(static_cast<std::size_t>(capacity) + 1);
        for (int32_t i = 0; i <= capacity; ++i)
            nextFree_[static_cast<std::size_t>(i)] = i;
    }
    void markUsed(int32_t slot) { nextFree_[static_cast<std::size_t>(slot)] = slot + 1; }

    // The first unused slot at or after start, wrapping; -1 when none.
    int32_t firstFree(int32_t start) const
    {
        const int32_t capacity = static_cast<int32_t>(nextFree_.size()) - 1;
        int32_t slot = root(start);
        if (slot == capacity)
            slot = root(0);
        return slot == capacity ? -1 : slot;
    }

private:
    static uint64_t pairKey(uint32_t hashA, uint32_t hashB) { return (static_cast<uint64_t>(hashA) << 32) | hashB; }

    int32_t root(int32_t slot) const
    {
        int32_t top = slot;
        while (nextFree_[static_cast<std::size_t>(top)] != top)
            top = nextFree_[static_cast<std::size_t>(top)];
        while (nextFree_[static_cast<std::size_t>(slot)] != top) { // compress the path behind us
            const int32_t next = nextFree_[static_cast<std::size_t>(slot)];
            nextFree_[static_cast<std::size_t>(slot)] = top;
            slot = next;
        }
        return top;
    }

    std::unordered_map<uint64_t, Entry*> pairs_;
    mutable std::vector<int32_t> nextFree_;
};

} // namespace scriv
