#include <scrivcore/ValueStore.h>

#include <new>
#include <utility>

ValueStore::ValueStore(ValueStore&& other) noexcept
    : first_(std::exchange(other.first_, nullptr)), rest_(std::move(other.rest_)), size_(std::exchange(other.size_, 0))
{
    other.rest_.clear();
}

ValueStore& ValueStore::operator=(ValueStore&& other) noexcept
{
    if (this != &other) {
        clear();
        first_ = std::exchange(other.first_, nullptr);
        rest_ = std::move(other.rest_);
        other.rest_.clear();
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

uint32_t ValueStore::append()
{
    const uint32_t id = size_;
    // The first id of chunk k is kFirstChunk * (2^k - 1): a new chunk
    // starts exactly there.
    const uint32_t chunkIndex = static_cast<uint32_t>(std::bit_width(id / kFirstChunk + 1)) - 1;
    if (id == kFirstChunk * ((1u << chunkIndex) - 1)) {
        const std::size_t length = static_cast<std::size_t>(kFirstChunk) << chunkIndex;
        auto* chunk = static_cast<TValue*>(::operator new(length * sizeof(TValue)));
        if (chunkIndex == 0) {
            first_ = chunk;
        } else {
            try {
                rest_.push_back(chunk);
            } catch (...) {
                ::operator delete(chunk);
                throw;
            }
        }
    }
    new (&at(id)) TValue();
    ++size_;
    return id;
}

void ValueStore::clear() noexcept
{
    for (uint32_t id = 0; id < size_; ++id)
        at(id).~TValue();
    size_ = 0;
    ::operator delete(first_);
    first_ = nullptr;
    for (TValue* chunk : rest_)
        ::operator delete(chunk);
    rest_.clear();
}
