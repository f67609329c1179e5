#pragma once

// The key of application packages (".lmv"): 8 bytes and a terminating
// zero, computed when asked for so that it is never stored whole in the
// program. Every writer and reader of packages uses this one.

#include <array>

std::array<char, 9> PackageKey();
