#pragma once

// The messages a debugged run sends to the IDE, as length-checked frames
// on a local socket: the data travels by value, never as an address in the
// sender's memory.
//
// A frame is 12 bytes of header, little-endian, then the payload:
//   uint32 kind     WM_DEBUG_PAUSED (0x464), WM_DEBUG_OUTPUT (0x468) or
//                   kDebugVariablesKind
//   int32  line     the one-based line of a pause; 0 for the others
//   uint32 length   payload bytes: UTF-16LE text, no terminator
// A pause carries the file path (1 to 259 units, no zero unit, line above
// 0); output and variables carry a text of at most kMaxDebugTextBytes.
//
// The decoder takes the stream in pieces of any size. A frame whose
// header cannot be right (unknown kind, a length above the cap or odd)
// leaves the stream unreadable: the decoder stops and drops the rest. A
// frame that is well framed but whose content is wrong is skipped. Either
// way a bad frame yields no message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The variable text of a pause (the engine's text, shown in the variable
// list).
inline constexpr uint32_t kDebugVariablesKind = 0x469;
inline constexpr uint32_t kMaxDebugTextBytes = 1u << 20;
inline constexpr std::size_t kMaxDebugPathUnits = 259;
inline constexpr std::size_t kDebugFrameHeaderBytes = 12;

struct DebugMessage {
    uint32_t kind = 0;
    int32_t line = 0;
    std::u16string text; // the path of a pause, or the text

    bool operator==(const DebugMessage&) const = default;
};

// The frame of a message; empty when the message could not pass the
// decoder's checks (so a sender never sends what the receiver refuses).
std::string EncodeDebugMessage(const DebugMessage& message);

class DebugMessageDecoder {
public:
    // Takes the next bytes of the stream and returns the messages they
    // complete, in order.
    std::vector<DebugMessage> Feed(std::string_view bytes);
    // True once a bad header made the stream unreadable.
    bool Failed() const { return m_failed; }
    // Frames skipped for bad content, and the stream given up.
    std::size_t Rejected() const { return m_rejected; }

private:
    std::string m_pending;
    bool m_failed = false;
    std::size_t m_rejected = 0;
};

// Whether a message's content is acceptable (the checks above).
bool IsValidDebugMessage(const DebugMessage& message);
