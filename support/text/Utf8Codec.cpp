/*
 * Converts between UTF-16 and UTF-8 in both directions, each with a function that only counts. The
 * encoding side walks code points with nextCodePoint, then sizes them with encodedSize or writes
 * them with appendCodePointUtf8. The decoding side checks each multi-byte sequence with
 * decodeSequence. Counting and converting follow the same replacement rules, so Utf8Length and
 * Utf16LengthOfUtf8 give exactly the sizes that AppendUtf8 and AppendUtf16FromUtf8 write.
 */
#include "support/text/Utf8Codec.h"
#include "support/text/Utf8Encode.h"

#include <cstdint>

namespace support {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point at pos and advances pos; a lone surrogate reads as
// U+FFFD.
char32_t nextCodePoint(std::u16string_view text, std::size_t& pos)
{
    // The caller keeps pos below text.size(); a high surrogate as the last unit has no partner and
    // reads as U+FFFD.
    const char16_t unit = text[pos++];
    if (isHighSurrogate(unit)) {
        if (pos < text.size() && isLowSurrogate(text[pos])) {
            const char16_t low = text[pos++];
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
        return kReplacement;
    }
    if (isLowSurrogate(unit))
        return kReplacement;
    return unit;
}

std::size_t encodedSize(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    // nextCodePoint never yields more than 0x10FFFF, so four bytes always suffice.
    return 4;
}

// Decodes one well-formed sequence at pos. Returns the number of bytes it
// takes, or 0 when the byte at pos does not start one.
std::size_t decodeSequence(std::string_view bytes, std::size_t pos, char32_t& cp)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byteAt(pos);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of input fails here, so its lead byte alone becomes U+FFFD and
    // the bytes after it are decoded on their own.
    if (pos + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const uint8_t next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // minimum rejects overlong forms (E0 80 80 would give 0), and the other tests reject encoded
    // surrogates and F4 leads that reach above U+10FFFF.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    cp = value;
    return length;
}

} // namespace

std::size_t Utf8Length(std::u16string_view text)
{
    std::size_t total = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] < 0x80) {
            ++total;
            ++pos;
            continue;
        }
        total += encodedSize(nextCodePoint(text, pos));
    }
    return total;
}

void AppendUtf8(std::string& out, std::u16string_view text)
{
    out.reserve(out.size() + text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] < 0x80) {
            out.push_back(static_cast<char>(text[pos++]));
            continue;
        }
        appendCodePointUtf8(out, nextCodePoint(text, pos));
    }
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::size_t Utf16LengthOfUtf8(std::string_view bytes)
{
    std::size_t total = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<uint8_t>(bytes[pos]) < 0x80) {
            ++total;
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t taken = decodeSequence(bytes, pos, cp);
        // A bad byte advances by one and counts one unit, matching the U+FFFD that
        // AppendUtf16FromUtf8 writes for it.
        pos += taken == 0 ? 1 : taken;
        total += (taken != 0 && cp >= 0x10000) ? 2 : 1;
    }
    return total;
}

void AppendUtf16FromUtf8(std::u16string& out, std::string_view bytes)
{
    // Never more units than bytes: write into room of that size, then trim.
    const std::size_t base = out.size();
    out.resize(base + bytes.size());
    char16_t* const first = out.data() + base;
    char16_t* next = first;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const uint8_t lead = static_cast<uint8_t>(bytes[pos]);
        if (lead < 0x80) {
            *next++ = lead;
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const std::size_t taken = decodeSequence(bytes, pos, cp);
        if (taken == 0) {
            *next++ = static_cast<char16_t>(kReplacement);
            ++pos;
            continue;
        }
        pos += taken;
        // Four bytes give two units, so the room still holds: 0x1F600 less 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *next++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *next++ = static_cast<char16_t>(cp);
        }
    }
    // Shrinks to what was written; the units that were in out before base are kept.
    out.resize(base + static_cast<std::size_t>(next - first));
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    AppendUtf16FromUtf8(out, bytes);
    return out;
}

} // namespace support
