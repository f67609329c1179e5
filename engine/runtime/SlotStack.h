#pragma once

// The variables of the calls running on one thread, kept one above the
// other: a call takes room for its slots when it starts and gives it back
// when it ends, last taken first given back. Room that is not taken holds
// null values, none of them defined, so a call finds its slots ready as
// they are and leaves them so when it gives them back.
//
// Room is kept in blocks that never move while they are in use: a value
// may refer to a slot of a call further down for as long as that call
// runs. A call needing more than the rest of a block starts the next one;
// blocks stay for the next calls. Taking room raises std::bad_alloc only
// when a new block cannot be had.

#include <scrivcore/TValue.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace scriv {

class SlotStack {
public:
    SlotStack() = default;
    SlotStack(const SlotStack&) = delete;
    SlotStack& operator=(const SlotStack&) = delete;

    // The stack of the calling thread.
    static SlotStack& ofThisThread()
    {
        thread_local SlotStack stack;
        return stack;
    }

    // Room for count slots, each null and not defined.
    [[gnu::always_inline]] void take(std::size_t count, TValue*& values, bool*& defined)
    {
        if (count >= static_cast<std::size_t>(end_ - top_)) [[unlikely]]
            startBlock(count);
        values = top_;
        defined = definedTop_;
        // One slot more than asked (it stays null), so that no two calls
        // start at the same place, also calls without slots: the one that
        // started a block is the one whose room begins it. (One more
        // always takes fewer steps than one more only when none is asked.)
        top_ += count + 1;
        definedTop_ += count + 1;
    }

    // Gives back the room take handed out last: the slots are emptied, in
    // their order, and the room is free again.
    [[gnu::always_inline]] void giveBack(TValue* values, bool* defined, std::size_t count) noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            values[i].Clear();
        if (count <= kFlagPadding) {
            // The flags after the room taken are free, hence false, and a
            // block has kFlagPadding more of them: cleared with one store.
            static_assert(kFlagPadding == sizeof(uint64_t));
            const uint64_t none = 0;
            std::memcpy(defined, &none, sizeof none);
        } else {
            std::memset(defined, 0, count);
        }
        top_ = values;
        definedTop_ = defined;
        if (values == first_) [[unlikely]]
            leaveBlock();
    }

    // Flags a block has beyond its slots, always false: a call with up to
    // this many slots may read and write its flags as one word.
    static constexpr std::size_t kFlagPadding = 8;

private:
    // Slots of a block unless a call needs more.
    static constexpr std::size_t kBlockSlots = 2048;

    struct Block {
        explicit Block(std::size_t size)
            : capacity(size), values(std::make_unique<TValue[]>(size)),
              defined(std::make_unique<bool[]>(size + kFlagPadding))
        {
        }
        std::size_t capacity;
        std::unique_ptr<TValue[]> values;
        std::unique_ptr<bool[]> defined;
        // Where the free room was when this block was started.
        TValue* previousTop = nullptr;
        bool* previousDefined = nullptr;
    };

    [[gnu::noinline]] void startBlock(std::size_t count)
    {
        // The block above the current one, unless none is there yet or it
        // is too small (then it is free, and replaced).
        const std::size_t next = top_ ? current_ + 1 : 0;
        const std::size_t size = std::max(kBlockSlots, count + 1);
        if (next == blocks_.size())
            blocks_.push_back(std::make_unique<Block>(size));
        else if (blocks_[next]->capacity <= count)
            blocks_[next] = std::make_unique<Block>(size);
        Block& block = *blocks_[next];
        block.previousTop = top_;
        block.previousDefined = definedTop_;
        enter(next);
    }

    // The room of the block below is free from where it was left.
    [[gnu::noinline]] void leaveBlock() noexcept
    {
        const Block& left = *blocks_[current_];
        if (current_ == 0) {
            top_ = end_ = first_ = nullptr;
            definedTop_ = nullptr;
            return;
        }
        enter(current_ - 1);
        top_ = left.previousTop;
        definedTop_ = left.previousDefined;
    }

    void enter(std::size_t index) noexcept
    {
        Block& block = *blocks_[index];
        current_ = index;
        first_ = block.values.get();
        top_ = first_;
        definedTop_ = block.defined.get();
        end_ = first_ + block.capacity;
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t current_ = 0;
    TValue* top_ = nullptr;
    bool* definedTop_ = nullptr;
    TValue* end_ = nullptr;
    // The first slot of the current block.
    TValue* first_ = nullptr;
};

} // namespace scriv
