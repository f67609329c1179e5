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
#include <vector>

namespace scriv {

// A map from a 64-bit key to a non-null pointer, open-addressed with linear
// probing over a power-of-two table kept at most half full. The keys are
// already well-spread hashes, so they index the table as they are.
template <typename Value>
class FlatPairMap {
public:
    Value* find(uint64_t key) const
    {
        if (cells_.empty())
            return nullptr;
        for (std::size_t i = key & mask_;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (!cell.value)
                return nullptr;
            if (cell.key == key)
                return cell.value;
        }
    }

    // Adds the pair unless the key is there already.
    void insert(uint64_t key, Value* value)
    {
        if ((size_ + 1) * 2 > cells_.size())
            grow();
        for (std::size_t i = key & mask_;; i = (i + 1) & mask_) {
            Cell& cell = cells_[i];
            if (!cell.value) {
                cell = {key, value};
                ++size_;
                return;
            }
            if (cell.key == key)
                return;
        }
    }

    // Removes the key when it maps to that value; later cells of its run
    // move back, so that no searches need tombstones.
    void erase(uint64_t key, const Value* value)
    {
        if (cells_.empty())
            return;
        std::size_t hole = key & mask_;
        for (;; hole = (hole + 1) & mask_) {
            if (!cells_[hole].value)
                return;
            if (cells_[hole].key == key)
                break;
        }
        if (cells_[hole].value != value)
            return;
        for (std::size_t next = (hole + 1) & mask_; cells_[next].value; next = (next + 1) & mask_) {
            const std::size_t home = cells_[next].key & mask_;
            // The cell may move into the hole when its home does not lie
            // between the hole and itself (cyclically).
            const bool homeInBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!homeInBetween) {
                cells_[hole] = cells_[next];
                hole = next;
            }
        }
        cells_[hole] = Cell{};
        --size_;
    }

    void clear()
    {
        cells_.clear();
        size_ = 0;
        mask_ = 0;
    }

    void reserve(std::size_t count)
    {
        while (cells_.size() < count * 2)
            grow();
    }

private:
    struct Cell {
        uint64_t key = 0;
        Value* value = nullptr;
    };

    void grow()
    {
        std::vector<Cell> old = std::move(cells_);
        cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
        mask_ = cells_.size() - 1;
        size_ = 0;
        for (const Cell& cell : old) {
            if (cell.value)
                insert(cell.key, cell.value);
        }
    }

    std::vector<Cell> cells_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
};

template <typename Entry>
class ProbeIndex {
public:
    explicit ProbeIndex(int32_t capacity) { resetSlots(capacity); }

    Entry* find(uint32_t hashA, uint32_t hashB) const { return pairs_.find(pairKey(hashA, hashB)); }
    void add(uint32_t hashA, uint32_t hashB, Entry* entry) { pairs_.insert(pairKey(hashA, hashB), entry); }
    void remove(uint32_t hashA, uint32_t hashB, const Entry* entry) { pairs_.erase(pairKey(hashA, hashB), entry); }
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

    FlatPairMap<Entry> pairs_;
    mutable std::vector<int32_t> nextFree_;
};

} // namespace scriv
