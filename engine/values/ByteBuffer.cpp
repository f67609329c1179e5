#include <scrivcore/ByteBuffer.h>

#include <algorithm>
#include <cstring>

ByteBuffer::ByteBuffer() : data_(std::make_unique<uint8_t[]>(kInitialCapacity)) {}

void ByteBuffer::reset()
{
    if (!data_)
        return;
    data_.reset();
    start_ = 0;
    end_ = 0;
    capacity_ = kInitialCapacity;
}

// Moves the content to the front of a new block. A size above the capacity
// grows to at least half as much again; a smaller size is taken as it is,
// keeping as much content as fits.
void ByteBuffer::reserve(uint32_t size)
{
    uint64_t grown = size;
    if (size > capacity_)
        grown = std::max<uint64_t>(size, static_cast<uint64_t>(capacity_) * 3 / 2);
    const uint32_t newSize = static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX));
    const uint32_t kept = std::min(end_ - start_, newSize);
    auto block = std::make_unique<uint8_t[]>(newSize);
    if (kept)
        std::memcpy(block.get(), data_.get() + start_, kept);
    data_ = std::move(block);
    capacity_ = newSize;
    start_ = 0;
    end_ = kept;
}

void ByteBuffer::append(const void* bytes, uint32_t count)
{
    if (!data_) {
        // After reset: start over with a fresh block.
        data_ = std::make_unique<uint8_t[]>(capacity_);
        start_ = end_ = 0;
    }
    const uint64_t needed = static_cast<uint64_t>(end_ - start_) + count;
    if (capacity_ - start_ < needed)
        reserve(static_cast<uint32_t>(needed));
    if (count)
        std::memcpy(data_.get() + end_, bytes, count);
    end_ += count;
}
