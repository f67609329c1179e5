#include "projects/build/PackageKey.h"

std::array<char, 9> PackageKey()
{
    std::array<char, 9> key{};
    // Printable bytes from a small recurrence; none is zero.
    unsigned value = 0x4C;
    for (std::size_t i = 0; i < 8; ++i) {
        value = (value * 29 + 17) % 94;
        key[i] = static_cast<char>(0x21 + value);
    }
    key[8] = '\0';
    return key;
}
