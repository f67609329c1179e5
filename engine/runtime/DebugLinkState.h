#pragma once

// Shared between the debugger link (CMyDebugManager) and the statement
// hook: the lock that makes pauses one at a time. The paused thread holds
// it while it waits; opening and closing the link take it too, so the
// record never goes away under a paused thread.

#include <mutex>

namespace scriv {

std::mutex& debugLinkMutex();

} // namespace scriv
