#pragma once

// The variable text of a debugger pause: one item per visible variable,
// in the format the IDE reads (see CMyDebugManager.h).

class ByteBuffer;

namespace scriv {

class VisibleVariables;

// Appends the items of every visible variable to the buffer.
void writeVariableText(ByteBuffer& buffer, const VisibleVariables& visible);

} // namespace scriv
