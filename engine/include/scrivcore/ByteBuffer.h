#pragma once

#include <scrivcore/Export.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// A growable block of bytes; the content runs from start() to end(). It
// grows by half again, or to the size asked for when that is larger.
class SCRIVCORE_API ByteBuffer {
public:
    static constexpr uint32_t kInitialCapacity = 4096;

    ByteBuffer();

    // Frees the block; the next append allocates a fresh one.
    void reset();
    // Moves the content to a new block of the given size (see the .cpp).
    void reserve(uint32_t size);
    void append(const void* bytes, uint32_t count);

    const uint8_t* data() const { return data_.get(); }
    uint32_t capacity() const { return capacity_; }
    uint32_t start() const { return start_; }
    uint32_t end() const { return end_; }
    uint32_t size() const { return end_ - start_; }
    const uint8_t* content() const { return data_ ? data_.get() + start_ : nullptr; }

private:
    std::unique_ptr<uint8_t[]> data_;
    uint32_t capacity_ = kInitialCapacity;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
};
