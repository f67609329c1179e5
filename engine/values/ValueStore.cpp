/*
 * Keeps script values in a chain of chunks: a first chunk that the caller may lend, then chunks
 * that each hold twice as many values as the one before. Chunks are never reallocated, so a value
 * keeps its address as the store grows. addChunk appends the next chunk and records each later
 * chunk's address in rest_, biased by its first id. clear destroys the size_ live values chunk by
 * chunk, frees only the chunks the store owns, and returns it to the empty state that a move also
 * leaves behind.
 */
#include <scrivcore/ValueStore.h>

#include <algorithm>
#include <new>
#include <utility>

// Nulling and zeroing the source leaves it owning nothing, so its own clear or destructor frees
// nothing twice.
ValueStore::ValueStore(ValueStore&& other) noexcept
    : rest_(std::exchange(other.rest_, nullptr)), size_(std::exchange(other.size_, 0)),
      firstLent_(std::exchange(other.firstLent_, false)), first_(std::exchange(other.first_, nullptr))
{
}

ValueStore& ValueStore::operator=(ValueStore&& other) noexcept
{
    // Without this check, self-assignment would clear the store and then read back the nulls.
    if (this != &other) {
        clear();
        rest_ = std::exchange(other.rest_, nullptr);
        size_ = std::exchange(other.size_, 0);
        firstLent_ = std::exchange(other.firstLent_, false);
        first_ = std::exchange(other.first_, nullptr);
    }
    return *this;
}

// Everything that can fail comes before anything changes.
void ValueStore::addChunk(uint32_t chunkIndex, TValue* firstRoom)
{
    if (chunkIndex == 0) {
        if (firstRoom) {
            first_ = firstRoom;
            firstLent_ = true;
            return;
        }
        // This is raw storage, and no TValue is constructed here; clear destroys only the first
        // size_ slots.
        first_ = static_cast<TValue*>(::operator new(kFirstChunk * sizeof(TValue)));
        firstLent_ = false;
        return;
    }
    // Chunk k holds kFirstChunk << k values, so chunk 3 holds eight times as many as the first
    // chunk.
    const std::size_t length = static_cast<std::size_t>(kFirstChunk) << chunkIndex;
    auto* chunk = static_cast<TValue*>(::operator new(length * sizeof(TValue)));
    const uint32_t held = chunkIndex - 1; // chunks in the list so far
    // The list is regrown only at 0, 1, 2, 4, 8… entries, to 1 or double the size. Chunk index 3
    // (held 2) makes room for 4 entries, and chunk 4 (held 3) then writes into slot 3 without
    // regrowing. Chunks must therefore be added in index order.
    if (held == 0 || std::has_single_bit(held)) {
        std::uintptr_t* list = nullptr;
        try {
            list = new std::uintptr_t[held == 0 ? 1 : held * 2];
        } catch (...) {
            ::operator delete(chunk);
            throw;
        }
        std::copy(rest_, rest_ + held, list);
        delete[] rest_;
        rest_ = list;
    }
    // Subtracting the first id's byte offset means that adding id * sizeof(TValue) to the stored
    // number lands on that id's slot in this chunk.
    rest_[held] = reinterpret_cast<std::uintptr_t>(chunk) - std::uintptr_t{firstIdOf(chunkIndex)} * sizeof(TValue);
}

namespace {

// Values destroyed in order; the texts and arrays a few places ahead are
// asked for meanwhile: those of a large array lie all over memory, and
// freeing one waits for it to arrive.
void destroyValues(TValue* values, uint32_t count) noexcept
{
    constexpr uint32_t kAhead = 8;
    for (uint32_t i = 0; i < count; ++i) {
        // Prefetching stops eight values before the end so that it never reads past count - 1;
        // with count 10, only i = 0 and 1 prefetch.
        if (i + kAhead < count) {
            const TValue& ahead = values[i + kAhead];
            if (ahead.type() == TVAR_ARRAY)
                __builtin_prefetch(ahead.readArray());
            else if (ahead.type() == TVAR_STRING)
                __builtin_prefetch(&ahead.stringStorage());
        }
        values[i].~TValue();
    }
}

} // namespace

void ValueStore::clear() noexcept
{
    uint32_t left = size_;
    if (left > 0)
        destroyValues(first_, std::min(left, kFirstChunk));
    // A store that is empty or fits in the first chunk has no later chunks to visit.
    const uint32_t chunks = size_ > kFirstChunk ? chunkOf(size_ - 1) : 0;
    for (uint32_t k = 1; k <= chunks; ++k) {
        left = size_ - firstIdOf(k);
        destroyValues(chunkStart(k), std::min(left, kFirstChunk << k));
    }
    // Chunks are freed only in a second pass, after every value in every chunk has been destroyed.
    for (uint32_t k = 1; k <= chunks; ++k)
        ::operator delete(chunkStart(k));
    delete[] rest_;
    rest_ = nullptr;
    // A lent first chunk belongs to the caller and is only forgotten here.
    if (!firstLent_)
        ::operator delete(first_);
    first_ = nullptr;
    firstLent_ = false;
    size_ = 0;
}
