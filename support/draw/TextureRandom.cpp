/*
 * Keeps one generator state per thread, which Next advances and ResetForTesting rewinds to 1.
 */
#include "support/draw/TextureRandom.h"

namespace {
thread_local uint32_t t_state = 1;
} // namespace

int TextureRandom::Next()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

void TextureRandom::ResetForTesting()
{
    t_state = 1;
}
