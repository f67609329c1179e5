#pragma once

// The pseudo-random numbers of the texture backgrounds: a linear
// congruential generator per thread, state x 214013 + 2531011 modulo 2^32,
// giving bits 16 to 30 of the new state (0 to 32767). Each thread's state
// starts at 1 and is never re-seeded, so a thread's textures follow one
// fixed sequence.

#include <cstdint>

namespace TextureRandom {

int Next();
// Restarts the calling thread's sequence; for tests only.
void ResetForTesting();

} // namespace TextureRandom
