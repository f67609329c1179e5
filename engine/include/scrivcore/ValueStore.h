#pragma once

// The values of one keyed array, at addresses that never change.
//
// Values live in chunks of 4, 8, 16... values; a chunk is allocated once
// and never moved, so a pointer to a value stays valid until the store is
// cleared or destroyed. A value is known by its id, its place in the
// store; ids are handed out in order. Chunk memory is touched only as
// values are added, so the untouched tail of a large chunk costs no pages.
//
// The first chunk may be room that the store's owner lends it (room for
// kFirstChunk values inside the array object, so that a small array is one
// allocation and its values sit beside it): the store then never frees
// that room, and the lender keeps it alive as long as the store holds
// values in it.
//
// append() either adds a null value or throws std::bad_alloc leaving the
// store as it was.

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

#include <bit>
#include <cstdint>
#include <new>

class SCRIVCORE_API ValueStore {
public:
    static constexpr uint32_t kFirstChunk = 4;

    ValueStore() = default;
    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;
    ValueStore(ValueStore&& other) noexcept;
    ValueStore& operator=(ValueStore&& other) noexcept;
    ~ValueStore() { clear(); }

    uint32_t size() const noexcept { return size_; }

    TValue& at(uint32_t id) const noexcept
    {
        if (id < kFirstChunk)
            return first_[id];
        return *reinterpret_cast<TValue*>(rest_[chunkOf(id) - 1] + std::uintptr_t{id} * sizeof(TValue));
    }

    // A new null value at the end (its id is size() before the call). When
    // the first chunk is needed and firstRoom is given, the values of that
    // chunk go there (room for kFirstChunk values, kept alive by the caller
    // while the store holds them).
    TValue& append(TValue* firstRoom = nullptr)
    {
        const uint32_t id = size_;
        if (startsChunk(id))
            addChunk(chunkOf(id), firstRoom);
        TValue* value = new (&at(id)) TValue();
        ++size_;
        return *value;
    }
    // Destroys every value and frees the chunks (lent room is left as is).
    void clear() noexcept;
    // Whether the first chunk is the given room.
    bool holdsRoom(const TValue* room) const noexcept { return firstLent_ && first_ == room; }

private:
    static uint32_t chunkOf(uint32_t id) noexcept
    {
        return static_cast<uint32_t>(std::bit_width(id / kFirstChunk + 1)) - 1;
    }
    // Whether id is the first of its chunk (kFirstChunk * (2^k - 1)).
    static bool startsChunk(uint32_t id) noexcept
    {
        return id % kFirstChunk == 0 && std::has_single_bit(id / kFirstChunk + 1);
    }
    // The id of the first value of chunk k.
    static uint32_t firstIdOf(uint32_t chunk) noexcept { return kFirstChunk * ((1u << chunk) - 1); }
    TValue* chunkStart(uint32_t chunk) const noexcept
    {
        return reinterpret_cast<TValue*>(rest_[chunk - 1] + std::uintptr_t{firstIdOf(chunk)} * sizeof(TValue));
    }
    void addChunk(uint32_t chunkIndex, TValue* firstRoom);

    // Chunk k (k >= 1) through rest_[k - 1]: the chunk's address less the
    // room of the ids before it, so that value id lies id values past it
    // (one addition instead of an offset worked out per read). The list
    // has room for a power of two of chunks.
    std::uintptr_t* rest_ = nullptr;
    uint32_t size_ = 0;
    bool firstLent_ = false;
    // Last, so that the owner can place its lent room right behind it.
    TValue* first_ = nullptr;
};
