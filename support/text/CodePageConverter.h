#pragma once

// Conversion between UTF-16 and the byte encodings named by Windows code
// page numbers, carried out with the C library's iconv. UTF-8 (65001) is
// converted by hand (Utf8Codec). Code page 0 stands for the process-wide
// "ANSI code page", a setting that defaults to 936 (GBK).

#include <string>
#include <string_view>

namespace support {

inline constexpr int kAnsiCodePage = 0;
inline constexpr int kDefaultAnsiCodePage = 936;
inline constexpr int kUtf8CodePage = 65001;

// The process-wide ANSI code page. Safe to read and set from any thread.
int GetAnsiCodePage();
void SetAnsiCodePage(int codePage);

// The iconv name for a Windows code page; empty when this system has no
// converter for it.
std::string_view IconvNameForCodePage(int codePage);

class CodePageConverter {
public:
    // kAnsiCodePage picks the process-wide ANSI code page at construction.
    explicit CodePageConverter(int codePage);

    int CodePage() const { return m_codePage; }
    // False when no converter for the code page exists on this system;
    // Decode and Encode then do nothing and return false.
    bool IsAvailable() const;

    // Appends the bytes as UTF-16. A byte sequence that is not valid in the
    // code page reads as U+FFFD, one per offending byte.
    bool Decode(std::string_view bytes, std::u16string& out) const;
    // Appends the text in the code page. A character the code page cannot
    // hold (and a lone surrogate) is written as "?" and sets *lost.
    bool Encode(std::u16string_view text, std::string& out, bool* lost = nullptr) const;
    // Appends the text in the code page only when the code page holds every
    // character of it; otherwise false, and out is left as it was. For
    // values that must not change on the way (a password, a name the peer
    // looks up), where a "?" in place of a character would be a different
    // value.
    bool EncodeExact(std::u16string_view text, std::string& out) const;

private:
    int m_codePage;
    std::string m_iconvName;
};

} // namespace support
