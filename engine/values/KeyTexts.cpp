/*
 * Stores the key texts of one keyed array and hands out eight-byte KeyRef handles. add() packs a
 * short text with only narrow units into the handle itself and appends any other text to one
 * growing byte buffer. Readers decode either form from the handle and that buffer. remove() only
 * counts freed stored bytes as garbage, and the buffer is left untouched until the owner calls
 * compact().
 */
#include "values/KeyTexts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace scriv {

namespace {

bool allNarrow(std::u16string_view text) noexcept
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 256; });
}

} // namespace

KeyRef KeyTexts::add(std::u16string_view text)
{
    // Example: u"abc" packs 0x636261 into low, and high gets the flag plus length 3 in bits 24-26.
    // A short text with a unit of 256 or more falls through to the stored form.
    if (text.size() <= kInlineUnits) {
        uint64_t packed = 0;
        bool narrow = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
            narrow = narrow && text[i] < 256;
            packed |= static_cast<uint64_t>(text[i] & 0xFF) << (8 * i);
        }
        if (narrow) {
            KeyRef key;
            key.low = static_cast<uint32_t>(packed);
            key.high = KeyRef::kInlineFlag | static_cast<uint32_t>(text.size()) << 24 | static_cast<uint32_t>(packed >> 32);
            return key;
        }
    }
    const bool narrow = allNarrow(text);
    const std::size_t bytes = narrow ? text.size() : text.size() * 2;
    // Both checks come before the buffer changes, so a throw leaves the store as it was. The
    // second check keeps the new offset and its end within the 32-bit low field.
    if (text.size() > KeyRef::kLengthMask || bytes > std::numeric_limits<uint32_t>::max() - bytes_.size())
        throw std::bad_alloc();
    const std::size_t offset = bytes_.size();
    bytes_.resize(offset + bytes);
    uint8_t* to = bytes_.data() + offset;
    if (narrow) {
        for (char16_t unit : text)
            *to++ = static_cast<uint8_t>(unit);
    } else {
        std::memcpy(to, text.data(), bytes);
    }
    KeyRef key;
    key.low = static_cast<uint32_t>(offset);
    // The length goes in bits 0-29 with bit 31 clear, which is what makes isInline() false.
    key.high = static_cast<uint32_t>(text.size()) | (narrow ? 0u : KeyRef::kWideFlag);
    return key;
}

void KeyTexts::remove(KeyRef& key) noexcept
{
    // Inline keys own no buffer bytes, so only stored keys add to the garbage that
    // wantsCompacting() weighs.
    if (!key.isInline())
        garbage_ += byteLength(key);
    key = KeyRef{};
}

char16_t KeyTexts::unitAt(KeyRef key, std::size_t i) const noexcept
{
    if (key.isInline())
        return static_cast<char16_t>(((i < 4 ? key.low >> (8 * i) : key.high >> (8 * (i - 4)))) & 0xFF);
    const uint8_t* from = bytes_.data() + key.low;
    if (!(key.high & KeyRef::kWideFlag))
        return from[i];
    char16_t unit;
    std::memcpy(&unit, from + 2 * i, sizeof unit);
    return unit;
}

void KeyTexts::appendTo(std::u16string& out, KeyRef key) const
{
    const std::size_t length = key.length();
    // Wide stored text has the layout of char16_t, so it is copied in one block; the narrow and
    // inline forms widen unit by unit.
    if (!key.isInline() && (key.high & KeyRef::kWideFlag)) {
        const std::size_t at = out.size();
        out.resize(at + length);
        std::memcpy(out.data() + at, bytes_.data() + key.low, length * 2);
        return;
    }
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(unitAt(key, i));
}

std::u16string KeyTexts::text(KeyRef key) const
{
    std::u16string out;
    appendTo(out, key);
    return out;
}

bool KeyTexts::equals(KeyRef key, const char16_t* text) const noexcept
{
    const char16_t* p = text ? text : u"";
    const std::size_t length = key.length();
    // A zero in the text ends it; the key may hold a zero of its own.
    if (key.isInline()) {
        // Unit by unit against the packed key, so that a different text
        // (the usual answer) is told at its first different unit. A zero
        // in the text, or a unit too large for an inline key, differs.
        uint64_t packed = key.low | static_cast<uint64_t>(key.high & 0xFFFFFF) << 32;
        for (std::size_t i = 0; i < length; ++i, packed >>= 8) {
            const uint32_t unit = p[i];
            if (unit == 0 || unit != (packed & 0xFF))
                return false;
        }
        // The text must end exactly here, so a longer text that begins with the key is not equal.
        return p[length] == 0;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (p[i] == 0 || unitAt(key, i) != p[i])
            return false;
    }
    return p[length] == 0;
}

} // namespace scriv
