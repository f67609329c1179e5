/*
 * Converts bytes to Base64 text and back. Encoding packs each three bytes into four six-bit digits
 * and pads a short last group. Decoding drops the trailing padding, maps each digit through a
 * reverse table built at compile time, and emits a byte for every eight bits gathered.
 */
#include "compiler/Base64.h"

#include <array>
#include <cstdint>

namespace scriv {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
constexpr int8_t kNotInAlphabet = -1;

// Every byte value outside the alphabet, "=" included, maps to -1.
constexpr std::array<int8_t, 256> kValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}();

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            text.push_back(k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : kPadding);
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::size_t padding = 0;
    // At most two "=" count as padding; a third stays among the digits and is refused there.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == kPadding)
        ++padding;
    if (padding > 0 && text.size() % 4 != 0)
        return std::nullopt;
    const std::string_view digits = text.substr(0, text.size() - padding);
    if (digits.size() % 4 == 1)
        return std::nullopt;

    std::string bytes;
    bytes.reserve(digits.size() / 4 * 3 + 2);
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const char digit : digits) {
        const int8_t value = kValues[static_cast<unsigned char>(digit)];
        if (value == kNotInAlphabet)
            return std::nullopt; // a stray "=" lands here as well
        pending = (pending << 6) | static_cast<uint32_t>(value);
        pendingBits += 6;
        // Bits shifted out above the 32 do no harm, as only the pending ones are read. For "TQ",
        // 12 bits gather, 0x4D is emitted, and the four left over are dropped.
        if (pendingBits >= 8) {
            pendingBits -= 8;
            bytes.push_back(static_cast<char>((pending >> pendingBits) & 0xFF));
        }
    }
    return bytes;
}

} // namespace scriv
