// libFuzzer target of what a debugged run sends the IDE: the frame decoder
// (fed in two pieces split at the first byte's value) and the variable text
// of each decoded message. Any bytes must decode or be refused without a
// fault; every message decoded must pass the checks and encode back to the
// same message.

#include "projects/debug/DebugMessages.h"
#include "projects/debug/VariableText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size ? data[0] % (size + 1) : 0;
    DebugMessageDecoder decoder;
    std::vector<DebugMessage> messages = decoder.Feed(bytes.substr(0, split));
    for (DebugMessage& message : decoder.Feed(bytes.substr(split)))
        messages.push_back(std::move(message));
    for (const DebugMessage& message : messages) {
        if (!IsValidDebugMessage(message))
            __builtin_trap();
        DebugMessageDecoder again;
        const std::vector<DebugMessage> back = again.Feed(EncodeDebugMessage(message));
        if (back.size() != 1 || back[0] != message)
            __builtin_trap();
        if (const auto content = ParseVariableText(message.text)) {
            for (const VariableArray& array : content->arrays)
                (void)array.elements.size();
        }
    }
    // The variable text parser on the raw bytes as UTF-16 too.
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    (void)ParseVariableText(text);
    return 0;
}
