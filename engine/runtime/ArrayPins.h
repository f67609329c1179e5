#pragma once
// The arrays one evaluation points into. A reference to an array's entry
// can outlive the code that made it (a later operand may call a function
// that drops the array); the arrays stay pinned until the evaluation that
// holds the references is over.

#include <scrivcore/StringHash.h>

#include <cstddef>
#include <vector>

namespace scriv {

class ArrayPins {
public:
    ArrayPins() = default;
    ~ArrayPins()
    {
        if (count_ != 0) // the spilled ones come only after the inline ones
            releaseAll();
    }
    ArrayPins(const ArrayPins&) = delete;
    ArrayPins& operator=(const ArrayPins&) = delete;

    void hold(StringHash& array)
    {
        array.pin();
        if (count_ < kInline) {
            inline_[count_++] = &array;
            return;
        }
        try {
            spilled_.push_back(&array);
        } catch (...) {
            array.unpin();
            throw;
        }
    }

    // Takes over another list's pins, which then holds none.
    void adopt(ArrayPins& other)
    {
        for (std::size_t i = 0; i < other.count_; ++i)
            hold(*other.inline_[i]);
        for (StringHash* array : other.spilled_)
            hold(*array);
        other.releaseAll();
    }

    bool empty() const { return count_ == 0; }

private:
    static constexpr std::size_t kInline = 4;

    void releaseAll() noexcept
    {
        for (std::size_t i = 0; i < count_; ++i)
            inline_[i]->unpin();
        for (StringHash* array : spilled_)
            array->unpin();
        count_ = 0;
        spilled_.clear();
    }

    StringHash* inline_[kInline]; // the first count_ are set
    std::size_t count_ = 0;
    std::vector<StringHash*> spilled_;
};

} // namespace scriv
