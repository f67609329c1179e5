#pragma once

// The allocation functions of the memory tests' binary fail on demand.

namespace memorytest {

// How many more allocations succeed on this thread; negative: all do.
extern thread_local long allocationsLeft;
// How many more bytes this thread may ask for, all its allocations
// together; negative: any number.
extern thread_local long long bytesLeft;

} // namespace memorytest
