/*
 * A growable array of TValue items that grows by eight slots at a time. push copies the given
 * value, or a default value for null, into the next slot, first moving every item into a larger
 * array when the list is full. getat returns a checked pointer that is invalid after the next
 * growth. Clear frees all storage, and the next push grows from 0 to 8.
 */
#include <scrivcore/TValueList.h>

#include <algorithm>

namespace {
constexpr int32_t kGrowthStep = 8;
}

TValueList::TValueList()
    : capacity_(kGrowthStep), items_(std::make_unique<TValue[]>(kGrowthStep))
{
}

TValueList::TValueList(const TValueList& other)
    : count_(other.count_), capacity_(other.capacity_),
      items_(other.capacity_ ? std::make_unique<TValue[]>(static_cast<std::size_t>(other.capacity_)) : nullptr)
{
    // Only the count_ live items are copied into storage of the same capacity. A cleared source
    // has no storage and no items to copy.
    std::copy(other.items_.get(), other.items_.get() + other.count_, items_.get());
}

TValueList& TValueList::operator=(const TValueList& other)
{
    if (this != &other) {
        // The source is copied into a temporary first, so a failed allocation leaves this list
        // unchanged.
        TValueList copy(other);
        count_ = copy.count_;
        capacity_ = copy.capacity_;
        items_ = std::move(copy.items_);
    }
    return *this;
}

TValueList::~TValueList() = default;

void TValueList::push(const TValue* value)
{
    // Copy before growing: the value may live in this list.
    TValue copy = value ? *value : TValue();
    if (count_ >= capacity_)
        refresh();
    items_[static_cast<std::size_t>(count_++)] = std::move(copy);
}

void TValueList::refresh()
{
    // Each growth adds 8 slots, so a full list of 8 moves its items into 16.
    const int32_t grown = capacity_ + kGrowthStep;
    auto items = std::make_unique<TValue[]>(static_cast<std::size_t>(grown));
    std::move(items_.get(), items_.get() + count_, items.get());
    items_ = std::move(items);
    capacity_ = grown;
}

TValue* TValueList::getat(int32_t i)
{
    if (i < 0 || i >= count_)
        return nullptr;
    return &items_[static_cast<std::size_t>(i)];
}

void TValueList::Clear()
{
    items_.reset();
    count_ = 0;
    capacity_ = 0;
}
