#pragma once

// A fixed number of values, made when the buffer is: inside the buffer
// itself for up to N of them (the usual few, with no allocation), on the
// heap for more. Each value starts value-initialised (null, false, 0).

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace scriv {

template <typename T, std::size_t N>
class InlineBuffer {
public:
    explicit InlineBuffer(std::size_t count) : count_(count)
    {
        if (count > N) {
            heap_ = std::make_unique<T[]>(count);
            data_ = heap_.get();
            return;
        }
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            // All N at once: a fixed size costs a few stores, no loop.
            std::memset(inline_, 0, sizeof(inline_));
            data_ = reinterpret_cast<T*>(inline_);
        } else {
            data_ = std::launder(reinterpret_cast<T*>(inline_));
            std::uninitialized_value_construct_n(data_, count);
        }
    }
    ~InlineBuffer()
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            if (!heap_)
                std::destroy_n(data_, count_);
        }
    }
    InlineBuffer(const InlineBuffer&) = delete;
    InlineBuffer& operator=(const InlineBuffer&) = delete;

    T* data() const { return data_; }
    T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return count_; }

private:
    alignas(T) unsigned char inline_[N * sizeof(T)];
    std::unique_ptr<T[]> heap_;
    T* data_ = nullptr;
    std::size_t count_;
};

} // namespace scriv
