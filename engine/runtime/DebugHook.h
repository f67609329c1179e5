#pragma once

// The point where the debugger link looks at a running script: called
// before each statement it may pause at, with the variables the statement
// can see. While no debugger is attached it costs one read of the mode.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class BaseBlock;
class TValue;

namespace scriv {

// The variables a statement can see, in the order they came to be:
// globals first, then parameters and locals, then inner scopes.
class VisibleVariables {
public:
    using Visitor = std::function<void(const std::u16string& name, const TValue& value)>;

    virtual ~VisibleVariables() = default;
    virtual void forEach(const Visitor& visit) const = 0;
};

// The debug mode: 0 off, 1 step, 2 run to a breakpoint.
inline std::atomic<int32_t> debugMode{0};

// Pauses before the statement when the mode and the breakpoints say so.
void pauseAtStatement(const BaseBlock& statement, const VisibleVariables& visible);

inline void debugStatementHook(const BaseBlock& statement, const VisibleVariables& visible)
{
    if (debugMode.load(std::memory_order_relaxed) != 0)
        pauseAtStatement(statement, visible);
}

} // namespace scriv
