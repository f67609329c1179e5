#include "runtime/DebugHook.h"

namespace scriv {

// Without the debugger link nothing pauses.
void pauseAtStatement(const BaseBlock&, const VisibleVariables&) {}

} // namespace scriv
