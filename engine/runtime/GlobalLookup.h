#pragma once

// Finding the global variable an operand names. The global's position is
// found once and kept with the operand, with the list's generation: an
// operand belongs to one program, and that program's list only grows until
// it is cleared. Both the general way and the numeric tree look globals up
// here, so that they find the same variable.

#include "program/CompiledExpression.h"
#include "runtime/Variables.h"

#include <atomic>
#include <cstdint>

namespace scriv {

// The global the operand names, or null when there is none of that name.
inline TValue* globalNamedBy(MyVarList& globals, const Operand& operand)
{
    std::atomic_ref<uint64_t> cached(operand.globalSlot);
    const uint64_t kept = cached.load(std::memory_order_relaxed);
    const uint64_t generation = globals.generation();
    if (const uint64_t position = kept & 0xFFFFFFFFu;
        position != 0 && (kept >> 32) == generation && position <= globals.size())
        return &globals.at(position - 1).value;
    const int32_t index = globals.indexOf(operand.text);
    if (index < 0)
        return nullptr;
    cached.store((generation << 32) | (static_cast<uint64_t>(index) + 1), std::memory_order_relaxed);
    return &globals.at(static_cast<std::size_t>(index)).value;
}

} // namespace scriv
