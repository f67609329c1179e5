#pragma once

// The values of one keyed array, at addresses that never change.
//
// Values live in chunks of 4, 8, 16... values; a chunk is allocated once
// and never moved, so a pointer to a value stays valid until the store is
// cleared or destroyed. A value is known by its id, its place in the
// store; ids are handed out in order. Chunk memory is touched only as
// values are added, so the untouched tail of a large chunk costs no pages.
//
// append() either adds a null value or throws std::bad_alloc leaving the
// store as it was.

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

#include <bit>
#include <cstdint>
#include <vector>

class SCRIVCORE_API ValueStore {
public:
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
        const uint32_t chunk = static_cast<uint32_t>(std::bit_width(id / kFirstChunk + 1)) - 1;
        return rest_[chunk - 1][id - kFirstChunk * ((1u << chunk) - 1)];
    }

    // A new null value at the end; its id.
    uint32_t append();
    // Destroys every value and frees the chunks.
    void clear() noexcept;

private:
    static constexpr uint32_t kFirstChunk = 4;

    TValue* first_ = nullptr;
    std::vector<TValue*> rest_;
    uint32_t size_ = 0;
};
