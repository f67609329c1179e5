#pragma once

// 32-bit integer arithmetic of the language: it wraps instead of
// overflowing, and never traps.

#include <cstdint>

namespace scriv {

inline int32_t wrapped(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

inline int32_t wrappingAdd(int32_t a, int32_t b)
{
    return wrapped(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrappingSubtract(int32_t a, int32_t b)
{
    return wrapped(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrappingMultiply(int32_t a, int32_t b)
{
    return wrapped(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t wrappingNegate(int32_t a)
{
    return wrapped(0u - static_cast<uint32_t>(a));
}

// Truncates toward zero; -2147483648 / -1 wraps to -2147483648.
inline int32_t wrappingDivide(int32_t a, int32_t b)
{
    return b == -1 ? wrappingNegate(a) : a / b;
}

// The sign follows the left; anything % -1 is 0 (also -2147483648).
inline int32_t safeRemainder(int32_t a, int32_t b)
{
    return b == -1 ? 0 : a % b;
}

} // namespace scriv
