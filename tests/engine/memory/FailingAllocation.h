#pragma once

// The allocation functions of the memory tests' binary fail on demand.

namespace memorytest {

// How many more allocations succeed on this thread; negative: all do.
extern thread_local long allocationsLeft;

} // namespace memorytest
