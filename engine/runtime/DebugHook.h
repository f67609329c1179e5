#pragma once

// The point where the debugger link looks at a running script: called
// before each statement it may stop at. Without a debugger attached it
// does nothing.

class BaseBlock;

namespace scriv {

inline void debugStatementHook(const BaseBlock&) {}

} // namespace scriv
