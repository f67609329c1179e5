/*
 * Helpers for null-terminated UTF-16 text in caller-owned buffers: comparison, searching, bounded
 * copying and appending, in-place trimming and case folding, and conversion between UTF-8 bytes
 * and UTF-16 strings. Most reading functions treat a null pointer as empty text, through orEmpty
 * or an explicit check, so null and empty compare equal and have length 0. The bounded copy and
 * append functions cut the text to fit the given size and end it with a terminator. The UTF-8
 * decoder turns each malformed sequence into U+FFFD, and the encoder does the same for unpaired
 * surrogates.
 */
#include <scrivcore/TString.h>

#include "support/text/Utf8Encode.h"

#include <algorithm>
#include <cstring>

namespace {

// Null pointers are redirected here so that callers can read a terminator instead of testing for
// null.
const char16_t kEmpty[] = u"";

const char16_t* orEmpty(const char16_t* text)
{
    return text ? text : kEmpty;
}

// Drops one leading `open` and one trailing `close` unit, each on its own.
void trimOnePair(char16_t* text, char16_t open, char16_t close)
{
    // Null or empty text is left as it is.
    if (!text || !*text)
        return;
    const int n = TString::length(text);
    const int lead = text[0] == open ? 1 : 0;
    // The n > lead test stops a single unit from counting as both opener and closer. A lone quote
    // loses only its opening role and ends empty, while "(a)" ends as "a".
    if (n > lead && text[n - 1] == close)
        text[n - 1] = 0;
    if (lead)
        std::memmove(text, text + 1, static_cast<std::size_t>(n) * sizeof(char16_t)); // n units hold the terminator
}

bool isEscapeLetter(char16_t unit)
{
    // This is the same letter set that escapeCharacter maps, so paramIndexOf accepts exactly the
    // escapes that can be decoded.
    return unit == u'"' || unit == u'\'' || unit == u'\\' || unit == u'n' || unit == u'r' || unit == u't';
}

} // namespace

bool TString::equals(const char16_t* a, const char16_t* b)
{
    // The same pointer, including two nulls, is equal without a scan. Otherwise null reads as
    // empty, so equals(nullptr, u"") is true.
    if (a == b)
        return true;
    a = orEmpty(a);
    b = orEmpty(b);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool TString::equalN(const char16_t* a, const char16_t* b, int n)
{
    // With n == 0 any two texts match, and a negative n means no limit and falls back to the full
    // comparison.
    if (a == b || n == 0)
        return true;
    if (n < 0)
        return equals(a, b);
    a = orEmpty(a);
    b = orEmpty(b);
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
        // Both texts ended together inside the window, so they are equal: equalN(u"ab", u"ab", 5)
        // is true.
        if (!a[i])
            return true;
    }
    return true;
}

bool TString::startsWith(const char16_t* text, const char16_t* prefix)
{
    // An empty or null prefix starts every text, even a null one.
    if (isEmpty(prefix))
        return true;
    // A text shorter than the prefix fails at its terminator, which differs from the prefix unit
    // at that position.
    return equalN(text, prefix, length(prefix));
}

int TString::length(const char16_t* text)
{
    if (!text)
        return 0;
    return static_cast<int>(std::char_traits<char16_t>::length(text));
}

bool TString::isEmpty(const char16_t* text)
{
    return !text || !*text;
}

bool TString::isWhitespace(char16_t unit)
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
}

bool TString::isAllWhitespace(const char16_t* text)
{
    // Null and empty text both count as all whitespace.
    for (const char16_t* p = orEmpty(text); *p; ++p) {
        if (!isWhitespace(*p))
            return false;
    }
    return true;
}

bool TString::isChinese(char16_t unit)
{
    // This is an inclusive range test on a single unit. Characters outside the basic plane are
    // stored as surrogates and never match.
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool TString::isChineseUtf8(uint8_t byte)
{
    // Only the byte itself is examined, and any byte from 0xE0 to 0xFF gives true.
    return byte >= 0xE0;
}

bool TString::isAlpha(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

bool TString::isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool TString::isHex(char16_t unit)
{
    return isDigit(unit) || (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
}

void TString::copyString(char16_t* dst, std::size_t dstSize, const char16_t* src)
{
    // With no buffer or a zero size nothing can be written, not even a terminator.
    if (!dst || dstSize == 0)
        return;
    // At most dstSize - 1 units are copied, which leaves room for the terminator: size 4 with
    // "hello" gives "hel". memmove lets source and destination overlap.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length(src)), dstSize - 1);
    if (n)
        std::memmove(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
}

void TString::copyNString(char16_t* dst, const char16_t* src, int n)
{
    // count is clamped to 0..length(src), so a negative n gives an empty string and a large n
    // copies the whole source. dst needs room for count + 1 units.
    const int available = length(src);
    const int count = std::max(0, std::min(available, n));
    std::memmove(dst, src, static_cast<std::size_t>(count) * sizeof(char16_t));
    dst[count] = 0;
}

std::unique_ptr<char16_t[]> TString::replicate(const char16_t* text)
{
    // Null stays null, while empty text gives a one-unit buffer holding only the terminator.
    if (!text)
        return nullptr;
    const std::size_t n = static_cast<std::size_t>(length(text));
    auto copy = std::make_unique<char16_t[]>(n + 1);
    std::memcpy(copy.get(), text, n * sizeof(char16_t));
    copy[n] = 0;
    return copy;
}

void TString::release(std::unique_ptr<char16_t[]>& text)
{
    text.reset();
}

void TString::catString(char16_t* dst, std::size_t dstSize, const char16_t* src)
{
    if (!dst || dstSize == 0)
        return;
    // The source is appended at the current terminator within the remaining room. With size 6, dst
    // "abc" and src "defg", 3 units remain, so "de" is copied and the result is "abcde".
    const std::size_t used = static_cast<std::size_t>(length(dst));
    // A destination whose length already reaches dstSize gets nothing appended.
    if (used >= dstSize)
        return;
    copyString(dst + used, dstSize - used, src);
}

void TString::catChar(char16_t* dst, std::size_t dstSize, char16_t unit)
{
    // A two-unit temporary turns the unit into text so that catString's bounds apply to it.
    const char16_t text[2] = {unit, 0};
    catString(dst, dstSize, text);
}

void TString::trim(char16_t* text)
{
    if (!text)
        return;
    int n = length(text);
    // Trailing whitespace is trimmed first so the leading scan stops at n. For "  ab \n", n drops
    // from 6 to 4, lead becomes 2, and "ab" moves to the front. All-whitespace text ends empty.
    while (n > 0 && isWhitespace(text[n - 1]))
        --n;
    int lead = 0;
    while (lead < n && isWhitespace(text[lead]))
        ++lead;
    std::memmove(text, text + lead, static_cast<std::size_t>(n - lead) * sizeof(char16_t));
    text[n - lead] = 0;
}

bool TString::isOneParen(const char16_t* text)
{
    const int n = length(text);
    // Only the two ends are checked, so "(a)(b)" qualifies. A lone "(" does not, because n must be
    // at least 2.
    return n >= 2 && text[0] == u'(' && text[n - 1] == u')';
}

void TString::trimOneParen(char16_t* text)
{
    trimOnePair(text, u'(', u')');
}

void TString::trimOneSquare(char16_t* text)
{
    trimOnePair(text, u'[', u']');
}

void TString::trimDoubleQuote(char16_t* text)
{
    trimOnePair(text, u'"', u'"');
}

char16_t TString::escapeCharacter(const char16_t* text)
{
    // text points at the backslash, so the escape letter is text[1], and a letter outside the set
    // gives 0.
    switch (text[1]) {
    case u'"':
    case u'\'':
    case u'\\':
        return text[1];
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return 0;
    }
}

int TString::indexOf(const char16_t* text, char16_t unit)
{
    if (!text)
        return -1;
    // The loop stops at the terminator, so searching for unit 0 always returns -1.
    for (int i = 0; text[i]; ++i) {
        if (text[i] == unit)
            return i;
    }
    return -1;
}

int TString::paramIndexOf(const char16_t* text, char16_t unit)
{
    if (isEmpty(text))
        return -1;
    for (int i = 0; text[i]; ++i) {
        // Only units outside quotes are compared, and a quote always opens a string, so searching
        // for '"' never matches. In "\"a,b\",c" the first ',' lies inside the string and is
        // skipped, giving 5.
        if (text[i] != u'"') {
            if (text[i] == unit)
                return i;
            continue;
        }
        // Inside a string: skip escapes, stop at the closing quote.
        for (++i;; ++i) {
            // An unterminated string means no match.
            if (!text[i])
                return -1;
            if (text[i] == u'"')
                break;
            if (text[i] == u'\\') {
                // An escape letter outside isEscapeLetter ends the search with -1. A valid one is
                // stepped over, so an escaped quote does not close the string.
                if (!isEscapeLetter(text[i + 1]))
                    return -1;
                ++i;
            }
        }
    }
    return -1;
}

bool TString::subString(char16_t* dst, const char16_t* src, int start, int end)
{
    return subString(dst, src, start, end, length(src));
}

bool TString::subString(char16_t* dst, const char16_t* src, int start, int end, int limit)
{
    // The range is [start, end) and must lie within limit, and on failure dst is left untouched.
    // src "hello" with 1 and 3 gives "el", and start == end writes an empty string.
    if (!dst || end < start || end > limit || start < 0)
        return false;
    const int count = end - start;
    if (count)
        std::memmove(dst, src + start, static_cast<std::size_t>(count) * sizeof(char16_t));
    dst[count] = 0;
    return true;
}

int TString::findString(const char16_t* needle, const char16_t* haystack)
{
    // An empty needle is found at 0 in any non-empty haystack, but an empty or null haystack gives
    // -1 for every needle.
    if (!needle || isEmpty(haystack))
        return -1;
    const std::u16string_view hay(haystack);
    const std::size_t at = hay.find(std::u16string_view(needle));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int32_t TString::GetUtf8CharLength(char16_t unit)
{
    // Only the low byte of the unit is used, read by its top four bits. 0x00E4 has low byte 0xE4
    // and gives 3, while 0x4E2D has low byte 0x2D and gives 1.
    switch ((unit & 0xFF) >> 4) {
    case 0xC:
    case 0xD:
        return 2;
    case 0xE:
        return 3;
    case 0xF:
        return 4;
    default:
        return 1;
    }
}

int32_t TString::utf8length(const char16_t* text)
{
    if (!text)
        return 0;
    int32_t characters = 0;
    const char16_t* p = text;
    while (*p) {
        ++characters;
        // A sequence cut short by the terminator counts as one character.
        const int32_t units = GetUtf8CharLength(*p);
        // The loop steps over as many units as the lead announces, so the units 0xC3, 0xA4, 'a'
        // count as 2 characters.
        for (int32_t i = 0; i < units && *p; ++i)
            ++p;
    }
    return characters;
}

int32_t TString::isDbForwardSlashStart(const char16_t* text)
{
    // Short-circuit order keeps text[1] from being read when the text is null or does not start
    // with '/'.
    return text && text[0] == u'/' && text[1] == u'/' ? 1 : 0;
}

int32_t TString::cmp(const char16_t* a, const char16_t* b)
{
    // Both pointers must be non-null. Units compare as unsigned 16-bit values, and the result is
    // only -1, 0 or 1.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

int32_t TString::cmpn(const char16_t* a, const char16_t* b, int n)
{
    // At most n units are compared, so an n of zero or less gives 0, and a shared terminator ends
    // the comparison early.
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
    return 0;
}

void TString::upperCase(char16_t* text)
{
    for (; *text; ++text) {
        // Only ASCII letters change; every other unit is left as it is.
        if (*text >= u'a' && *text <= u'z')
            *text = static_cast<char16_t>(*text - u'a' + u'A');
    }
}

void TString::lowerCase(char16_t* text)
{
    for (; *text; ++text) {
        if (*text >= u'A' && *text <= u'Z')
            *text = static_cast<char16_t>(*text - u'A' + u'a');
    }
}

std::u16string TString::fromUtf8(std::string_view bytes)
{
    constexpr char16_t kReplacement = 0xFFFD;
    // No byte sequence gives more units than it has bytes (four bytes give
    // a surrogate pair, a stray byte one replacement): the text is written
    // into room for all of them and cut to its length at the end.
    std::u16string out(bytes.size(), u'\0');
    char16_t* write = out.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes map to themselves, one unit each.
        if (lead < 0x80) {
            *write++ = lead;
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // Lead bytes outside these ranges, such as continuation bytes, 0xC0, 0xC1 and 0xF5 and
        // above, keep length 0. Each becomes one replacement for that byte alone.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        }
        std::size_t taken = 1;
        // Continuation bytes of the form 10xxxxxx are gathered here. Any other byte stops the loop
        // without being consumed, so E4 B8 41 gives one replacement and then 'A'.
        while (length && taken < length && i + taken < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // Short sequences, overlong forms below minimum, values past 0x10FFFF and surrogate code
        // points are all rejected. E4 B8 AD builds 0x4E2D and is kept.
        const bool valid = length && taken == length && code >= minimum && code <= 0x10FFFF &&
                           !(code >= 0xD800 && code <= 0xDFFF);
        i += taken;
        // F0 9F 98 80 builds 0x1F600, which lies above 0xFFFF and is written as the pair 0xD83D
        // 0xDE00.
        if (!valid) {
            *write++ = kReplacement;
        } else if (code >= 0x10000) {
            *write++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *write++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *write++ = static_cast<char16_t>(code);
        }
    }
    // The buffer is cut down to the units actually written.
    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}

std::string TString::toUtf8(std::u16string_view text)
{
    std::string out;
    // Each unit yields at least one byte, so the input size is a lower bound for the output.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        // A high surrogate followed by a low one is joined and both are consumed: 0xD83D 0xDE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A lone surrogate of either kind becomes U+FFFD.
            code = 0xFFFD;
        }
        support::appendCodePointUtf8(out, code);
    }
    return out;
}
