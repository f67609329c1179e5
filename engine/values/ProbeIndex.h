#pragma once

// Lookup aids for large hash-mode arrays. The array's rule stays the linear
// probe walk over its slots; these only answer the walk's two questions
// faster:
//  - PairIndex: which live entry carries a pair of check hashes (a key's
//    entry always lies on its probe path before the first never-used slot,
//    so finding the pair is the same as walking to it), and
//  - FreeSlots: which is the first never-used slot at or after a start
//    slot, wrapping round (a union-find over slots: slots only ever go from
//    unused to used until the whole table is reset).
//
// Growing either throws std::bad_alloc leaving it as it was.

#include <cstdint>
#include <vector>

namespace scriv {

// A map from a pair of 32-bit check hashes to an entry id, open-addressed
// with linear probing over a power-of-two table kept at most half full.
// A cell holds the first hash and the id; the second hash is the entry's
// own, read through the caller's function only when the first matches.
// Ids are below 0xFFFFFFFF.
class PairIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The id whose first hash is hashA and whose second hash, as
    // secondHashOf(id) tells, is hashB; kNone when there is none.
    template <typename SecondHashOf>
    uint32_t find(uint32_t hashA, uint32_t hashB, const SecondHashOf& secondHashOf) const
    {
        if (cells_.empty())
            return kNone;
        for (std::size_t i = home(hashA);; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (cell.id == kNone)
                return kNone;
            if (cell.hashA == hashA && secondHashOf(cell.id) == hashB)
                return cell.id;
        }
    }

    // Adds an id whose pair is not in the map yet.
    void insert(uint32_t hashA, uint32_t id)
    {
        reserve(size_ + 1);
        place(cells_, mask_, shift_, {hashA, id});
        ++size_;
    }

    // Removes the id; later cells of its run move back, so that no searches
    // need tombstones.
    void erase(uint32_t hashA, uint32_t id) noexcept
    {
        if (cells_.empty())
            return;
        std::size_t hole = home(hashA);
        for (;; hole = (hole + 1) & mask_) {
            if (cells_[hole].id == kNone)
                return;
            if (cells_[hole].id == id)
                break;
        }
        for (std::size_t next = (hole + 1) & mask_; cells_[next].id != kNone; next = (next + 1) & mask_) {
            const std::size_t cellHome = home(cells_[next].hashA);
            // The cell may move into the hole when its home does not lie
            // between the hole and itself (cyclically).
            const bool homeInBetween =
                hole <= next ? (cellHome > hole && cellHome <= next) : (cellHome > hole || cellHome <= next);
            if (!homeInBetween) {
                cells_[hole] = cells_[next];
                hole = next;
            }
        }
        cells_[hole] = Cell{};
        --size_;
    }

    void clear() noexcept
    {
        std::vector<Cell>().swap(cells_);
        size_ = 0;
        mask_ = 0;
        shift_ = 32;
    }

    // Room for count ids without growing again.
    void reserve(std::size_t count)
    {
        if (count * 2 <= cells_.size())
            return;
        std::size_t cells = cells_.empty() ? 64 : cells_.size();
        while (cells < count * 2)
            cells *= 2;
        if (cells != cells_.size())
            rehash(cells);
    }

    std::size_t size() const noexcept { return size_; }
    std::size_t bytes() const noexcept { return cells_.size() * sizeof(Cell); }

private:
    struct Cell {
        uint32_t hashA = 0;
        uint32_t id = kNone;
    };

    // Fibonacci hashing: the top bits of the product spread hashes that
    // differ only in their high bits as well.
    std::size_t home(uint32_t hashA) const noexcept { return (hashA * 0x9E3779B1u) >> shift_ & mask_; }

    static void place(std::vector<Cell>& cells, std::size_t mask, unsigned shift, Cell cell) noexcept
    {
        std::size_t i = (cell.hashA * 0x9E3779B1u) >> shift & mask;
        while (cells[i].id != kNone)
            i = (i + 1) & mask;
        cells[i] = cell;
    }

    void rehash(std::size_t cellCount)
    {
        std::vector<Cell> fresh(cellCount);
        const std::size_t mask = cellCount - 1;
        unsigned shift = 32;
        for (std::size_t n = cellCount; n > 1; n >>= 1)
            --shift;
        for (const Cell& cell : cells_) {
            if (cell.id != kNone)
                place(fresh, mask, shift, cell);
        }
        cells_.swap(fresh);
        mask_ = mask;
        shift_ = shift;
    }

    std::vector<Cell> cells_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 32;
};

// The first never-used slot at or after a start slot of a table of fixed
// capacity.
class FreeSlots {
public:
    // Forgets which slots are used: every slot is free again.
    void reset(int32_t capacity)
    {
        std::vector<int32_t> next(static_cast<std::size_t>(capacity) + 1);
        for (int32_t i = 0; i <= capacity; ++i)
            next[static_cast<std::size_t>(i)] = i;
        nextFree_.swap(next);
    }
    void release() noexcept { std::vector<int32_t>().swap(nextFree_); }
    void markUsed(int32_t slot) noexcept { nextFree_[static_cast<std::size_t>(slot)] = slot + 1; }

    // The first unused slot at or after start, wrapping; -1 when none.
    int32_t firstFree(int32_t start) const noexcept
    {
        const int32_t capacity = static_cast<int32_t>(nextFree_.size()) - 1;
        int32_t slot = root(start);
        if (slot == capacity)
            slot = root(0);
        return slot == capacity ? -1 : slot;
    }

private:
    int32_t root(int32_t slot) const noexcept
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

    mutable std::vector<int32_t> nextFree_;
};

} // namespace scriv
