/*
 * Turns debug messages into 12-byte little-endian frames and turns a byte stream back into
 * messages, with one content check, IsValidDebugMessage, used on both sides. EncodeDebugMessage
 * refuses any message that the check rejects, and the decoder runs the same check on each frame it
 * completes, so a frame that gets encoded also gets accepted. DebugMessageDecoder keeps the bytes
 * it has not yet used in m_pending from one Feed call to the next. A header with an unknown kind
 * or an unusable length sets m_failed, and from then on every Feed returns nothing.
 */
#include "projects/debug/DebugMessages.h"

#include "shell/api/WindowMessages.h"

namespace {

constexpr uint32_t kPausedKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_PAUSED);
constexpr uint32_t kOutputKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_OUTPUT);

bool knownKind(uint32_t kind)
{
    // kDebugVariablesKind comes from the header, and the other two come from the window-message
    // enum; any other value means the header cannot be trusted.
    return kind == kPausedKind || kind == kOutputKind || kind == kDebugVariablesKind;
}

// Builds the value from bytes[3] down to bytes[0], shifting left each time, so bytes 01 00 00 00
// give 1. The unsigned char cast stops sign extension for bytes above 0x7F. The caller must supply
// at least four bytes.
uint32_t readUint32(const char* bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Writes the lowest byte first, matching readUint32, so 0x464 becomes the bytes 64 04 00 00.
void appendUint32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A well-formed UTF-16 text: no lone surrogate.
bool wellFormed(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate must be followed at once by a low one, and the pair is stepped over as
        // one unit. A low surrogate met on its own fails the check. Empty text passes.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsValidDebugMessage(const DebugMessage& message)
{
    // size() * 2 is the payload's byte count, and it is checked before the surrogate scan runs.
    if (!knownKind(message.kind) || message.text.size() * 2 > kMaxDebugTextBytes || !wellFormed(message.text))
        return false;
    if (message.kind != kPausedKind)
        return message.line == 0;
    return message.line > 0 && !message.text.empty() && message.text.size() <= kMaxDebugPathUnits
           && message.text.find(u'\0') == std::u16string::npos;
}

std::string EncodeDebugMessage(const DebugMessage& message)
{
    // A valid frame always holds its 12-byte header, so an empty result can only mean refusal.
    if (!IsValidDebugMessage(message))
        return {};
    std::string frame;
    frame.reserve(kDebugFrameHeaderBytes + message.text.size() * 2);
    appendUint32(frame, message.kind);
    appendUint32(frame, static_cast<uint32_t>(message.line));
    // This cannot overflow, because the check above capped the text at kMaxDebugTextBytes.
    appendUint32(frame, static_cast<uint32_t>(message.text.size() * 2));
    for (char16_t unit : message.text) {
        frame.push_back(static_cast<char>(unit & 0xFF));
        frame.push_back(static_cast<char>(unit >> 8));
    }
    return frame;
}

std::vector<DebugMessage> DebugMessageDecoder::Feed(std::string_view bytes)
{
    std::vector<DebugMessage> messages;
    // Once the decoder has failed, new input is dropped rather than buffered.
    if (m_failed)
        return messages;
    m_pending.append(bytes);
    std::size_t start = 0;
    // start marks the first frame not yet used. The loop runs only while a whole header remains
    // after it.
    while (m_pending.size() - start >= kDebugFrameHeaderBytes) {
        const char* header = m_pending.data() + start;
        const uint32_t kind = readUint32(header);
        const uint32_t length = readUint32(header + 8);
        // An odd length cannot split into UTF-16 units, and an over-cap or unknown header leaves
        // the frame's end unknown.
        if (!knownKind(kind) || length > kMaxDebugTextBytes || length % 2 != 0) {
            // The frame's end cannot be known: nothing after it can be read.
            m_failed = true;
            ++m_rejected;
            m_pending.clear();
            return messages;
        }
        // Example: the header announces 10 payload bytes but only 6 have arrived. The loop breaks
        // and keeps the frame for the next Feed.
        if (m_pending.size() - start - kDebugFrameHeaderBytes < length)
            break;
        DebugMessage message;
        message.kind = kind;
        message.line = static_cast<int32_t>(readUint32(header + 4));
        const char* payload = header + kDebugFrameHeaderBytes;
        message.text.resize(length / 2);
        for (std::size_t i = 0; i < message.text.size(); ++i)
            message.text[i] = static_cast<char16_t>(static_cast<unsigned char>(payload[2 * i])
                                                    | (static_cast<unsigned char>(payload[2 * i + 1]) << 8));
        // The cursor advances before validation, so a frame with bad content is skipped and the
        // next frame still starts at the right byte.
        start += kDebugFrameHeaderBytes + length;
        if (IsValidDebugMessage(message))
            messages.push_back(std::move(message));
        else
            ++m_rejected;
    }
    // Removes all used frames in one erase; a partial frame stays at the front.
    m_pending.erase(0, start);
    return messages;
}
