#pragma once

// The native function table's change counter, for the engine's own code:
// an answer about the table may be kept while the counter stays the same
// (CMyJsonParse::generation gives the same to hosts).

#include <atomic>
#include <cstdint>

namespace scriv {

extern constinit std::atomic<uint64_t> nativeTableGeneration;

} // namespace scriv
