/*
 * Converts between UTF-16 text and byte encodings chosen by Windows code page number. A page
 * number is resolved to an iconv name through kCodePageNames when a converter is built. Each
 * Decode or Encode call then opens its own iconv descriptor and converts in rounds through a fixed
 * stack buffer; UTF-8 bypasses iconv. Code page 0 is read from the atomic process-wide setting at
 * construction, so a later change leaves existing converters as they were.
 */
#include "support/text/CodePageConverter.h"

#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <utility>

namespace support {
namespace {

std::atomic<int> g_ansiCodePage{kDefaultAnsiCodePage};

struct CodePageName {
    int codePage;
    std::string_view iconvName;
};

// Windows code pages that glibc can convert, sorted by number. Pages that
// are missing here (the ISCII pages, HZ, several Mac and teletext pages)
// have no converter on this platform.
constexpr std::array kCodePageNames{
    CodePageName{154, "PT154"},
    CodePageName{437, "CP437"},
    CodePageName{708, "ASMO-708"},
    CodePageName{737, "CP737"},
    CodePageName{775, "CP775"},
    CodePageName{850, "CP850"},
    CodePageName{852, "CP852"},
    CodePageName{855, "CP855"},
    CodePageName{857, "CP857"},
    CodePageName{858, "CP858"},
    CodePageName{860, "CP860"},
    CodePageName{861, "CP861"},
    CodePageName{862, "CP862"},
    CodePageName{863, "CP863"},
    CodePageName{864, "CP864"},
    CodePageName{865, "CP865"},
    CodePageName{866, "CP866"},
    CodePageName{869, "CP869"},
    CodePageName{874, "CP874"},
    CodePageName{932, "CP932"},
    CodePageName{936, "CP936"},
    CodePageName{949, "CP949"},
    CodePageName{950, "CP950"},
    CodePageName{1125, "CP1125"},
    CodePageName{1133, "CP1133"},
    CodePageName{1200, "UTF-16LE"},
    CodePageName{1201, "UTF-16BE"},
    CodePageName{1250, "CP1250"},
    CodePageName{1251, "CP1251"},
    CodePageName{1252, "CP1252"},
    CodePageName{1253, "CP1253"},
    CodePageName{1254, "CP1254"},
    CodePageName{1255, "CP1255"},
    CodePageName{1256, "CP1256"},
    CodePageName{1257, "CP1257"},
    CodePageName{1258, "CP1258"},
    CodePageName{1361, "JOHAB"},
    CodePageName{10000, "MACINTOSH"},
    CodePageName{10001, "SHIFT_JIS"},
    CodePageName{10002, "BIG5"},
    CodePageName{10003, "EUC-KR"},
    CodePageName{10007, "MAC-CYRILLIC"},
    CodePageName{10008, "EUC-CN"},
    CodePageName{10017, "MAC-UK"},
    CodePageName{10029, "MAC-CENTRALEUROPE"},
    CodePageName{10079, "MAC-IS"},
    CodePageName{12000, "UTF-32LE"},
    CodePageName{12001, "UTF-32BE"},
    CodePageName{20106, "ISO646-DE"},
    CodePageName{20107, "ISO646-SE"},
    CodePageName{20108, "ISO646-NO"},
    CodePageName{20127, "ASCII"},
    CodePageName{20261, "T.61-8BIT"},
    CodePageName{20866, "KOI8-R"},
    CodePageName{20932, "EUC-JP"},
    CodePageName{20936, "EUC-CN"},
    CodePageName{20949, "EUC-KR"},
    CodePageName{21866, "KOI8-U"},
    CodePageName{28591, "ISO-8859-1"},
    CodePageName{28592, "ISO-8859-2"},
    CodePageName{28593, "ISO-8859-3"},
    CodePageName{28594, "ISO-8859-4"},
    CodePageName{28595, "ISO-8859-5"},
    CodePageName{28596, "ISO-8859-6"},
    CodePageName{28597, "ISO-8859-7"},
    CodePageName{28598, "ISO-8859-8"},
    CodePageName{28599, "ISO-8859-9"},
    CodePageName{28603, "ISO-8859-13"},
    CodePageName{28605, "ISO-8859-15"},
    CodePageName{38598, "ISO-8859-8"},
    CodePageName{50220, "ISO-2022-JP"},
    CodePageName{50221, "ISO-2022-JP"},
    CodePageName{50222, "ISO-2022-JP"},
    CodePageName{50225, "ISO-2022-KR"},
    CodePageName{50227, "ISO-2022-CN"},
    CodePageName{51932, "EUC-JP-MS"},
    CodePageName{51936, "EUC-CN"},
    CodePageName{51949, "EUC-KR"},
    CodePageName{54936, "GB18030"},
    CodePageName{65000, "UTF-7"},
    CodePageName{65001, "UTF-8"},
};

// Owns one iconv descriptor.
class IconvHandle {
public:
    // iconv_open reports failure by returning (iconv_t)-1, which valid tests for; the descriptor
    // is closed only when it was opened, and copying is deleted so it is never closed twice.
    IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

// Bytes of the stack buffer that each iconv call writes into; a longer conversion takes several
// rounds of the loops.
constexpr std::size_t kChunk = 16384;

// Reads little-endian byte pairs as UTF-16 units; a trailing single byte is not appended.
void appendUtf16LeBytes(std::u16string& out, const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i + 1 < count; i += 2)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
}

// Lays the units out as little-endian byte pairs, the form the UTF-16LE side of the descriptors
// reads: u'A' becomes 0x41 0x00.
std::string toUtf16LeBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.resize(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

} // namespace

int GetAnsiCodePage()
{
    // Relaxed ordering is used because the page number is the only value passed through this
    // variable.
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

void SetAnsiCodePage(int codePage)
{
    g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

std::string_view IconvNameForCodePage(int codePage)
{
    // Binary search, which relies on kCodePageNames being sorted by page number; a number not in
    // the table gives an empty view.
    const auto found = std::lower_bound(kCodePageNames.begin(), kCodePageNames.end(), codePage,
                                        [](const CodePageName& entry, int value) { return entry.codePage < value; });
    if (found == kCodePageNames.end() || found->codePage != codePage)
        return {};
    return found->iconvName;
}

// m_iconvName is declared after m_codePage and so is initialised after it, which means the lookup
// sees the already resolved page.
CodePageConverter::CodePageConverter(int codePage)
    : m_codePage(codePage == kAnsiCodePage ? GetAnsiCodePage() : codePage)
    , m_iconvName(IconvNameForCodePage(m_codePage))
{
}

bool CodePageConverter::IsAvailable() const
{
    // UTF-8 needs no iconv name, so it counts as available without a probe.
    if (m_codePage == kUtf8CodePage)
        return true;
    if (m_iconvName.empty())
        return false;
    // A descriptor is opened only to see whether the system's iconv accepts the name, and it is
    // closed again at once.
    IconvHandle probe("UTF-16LE", m_iconvName.c_str());
    return probe.valid();
}

bool CodePageConverter::Decode(std::string_view bytes, std::u16string& out) const
{
    if (m_codePage == kUtf8CodePage) {
        AppendUtf16FromUtf8(out, bytes);
        return true;
    }
    if (m_iconvName.empty())
        return false;
    IconvHandle handle("UTF-16LE", m_iconvName.c_str());
    if (!handle.valid())
        return false;

    out.reserve(out.size() + bytes.size());
    char buffer[kChunk];
    // iconv's interface takes a non-const char**, though it only reads the input.
    char* input = const_cast<char*>(bytes.data());
    std::size_t inputLeft = bytes.size();
    while (inputLeft > 0) {
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        const std::size_t result = iconv(handle.get(), &input, &inputLeft, &output, &outputLeft);
        // errno is saved straight away, before the appending below can change it.
        const int error = errno;
        // What iconv wrote before stopping is kept in every case, because it has already moved
        // input past the bytes it converted.
        appendUtf16LeBytes(out, buffer, sizeof buffer - outputLeft);
        if (result != static_cast<std::size_t>(-1))
            continue;
        // E2BIG means only that the buffer filled up; the next round carries on with an empty
        // buffer.
        if (error == E2BIG)
            continue;
        // A byte the code page does not accept, or a sequence cut off by the
        // end of the input.
        out.push_back(u'\uFFFD');
        // EINVAL marks a sequence cut short by the end of the input, so one replacement stands for
        // it and the loop ends; otherwise the byte at input is stepped over and conversion
        // resumes.
        if (error == EINVAL)
            break;
        ++input;
        --inputLeft;
    }
    return true;
}

bool CodePageConverter::Encode(std::u16string_view text, std::string& out, bool* lost) const
{
    if (m_codePage == kUtf8CodePage) {
        AppendUtf8(out, text);
        return true;
    }
    if (m_iconvName.empty())
        return false;
    IconvHandle handle(m_iconvName.c_str(), "UTF-16LE");
    if (!handle.valid())
        return false;

    // The descriptor reads UTF-16LE bytes, so the text is laid out in that form first.
    const std::string source = toUtf16LeBytes(text);
    char buffer[kChunk];
    char* input = const_cast<char*>(source.data());
    std::size_t inputLeft = source.size();
    // Appends what the last iconv call wrote into buffer, up to where its output pointer stopped.
    const auto flush = [&](char* output) { out.append(buffer, static_cast<std::size_t>(output - buffer)); };
    const auto appendReplacement = [&] {
        // "?" in the target's own form (it is two bytes in UTF-16, for one).
        std::string questionBytes = toUtf16LeBytes(u"?");
        char* replacementInput = questionBytes.data();
        std::size_t replacementLeft = questionBytes.size();
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        // The replacement goes through the same descriptor, so a stateful encoding's shift state
        // stays in step; buffer is free to reuse because flush has already emptied it.
        iconv(handle.get(), &replacementInput, &replacementLeft, &output, &outputLeft);
        flush(output);
    };

    while (inputLeft > 0) {
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        const std::size_t result = iconv(handle.get(), &input, &inputLeft, &output, &outputLeft);
        const int error = errno;
        flush(output);
        // A completed conversion or a full buffer simply continues; any other failure reaches the
        // skip below.
        if (result != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        // The character at input cannot be written (or is a lone surrogate):
        // skip its one or two units.
        std::size_t skip = 2;
        // A high surrogate followed by a low one is a single character and is skipped whole: bytes
        // 3D D8 00 DE read as D83D then DE00, so four bytes go.
        if (inputLeft >= 4) {
            const unsigned first = static_cast<uint8_t>(input[0]) | (static_cast<uint8_t>(input[1]) << 8);
            const unsigned second = static_cast<uint8_t>(input[2]) | (static_cast<uint8_t>(input[3]) << 8);
            if (first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF)
                skip = 4;
        }
        // Capped at the bytes left, so input never moves past the end.
        skip = std::min(skip, inputLeft);
        input += skip;
        inputLeft -= skip;
        appendReplacement();
        if (lost)
            *lost = true;
    }
    // Stateful encodings (ISO-2022) close with a shift back to ASCII.
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    // Null input pointers make iconv write only that closing shift; a stateless encoding writes
    // nothing here.
    iconv(handle.get(), nullptr, nullptr, &output, &outputLeft);
    flush(output);
    return true;
}

bool CodePageConverter::EncodeExact(std::u16string_view text, std::string& out) const
{
    // Encoding into a local string first leaves out untouched when any character was lost.
    std::string encoded;
    bool lost = false;
    if (!Encode(text, encoded, &lost) || lost)
        return false;
    out += encoded;
    return true;
}

} // namespace support
