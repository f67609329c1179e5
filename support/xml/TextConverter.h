#pragma once

// One conversion step of the XML file layer: UTF-16 to or from the
// encoding a file uses, named as a declaration names it.

#include "support/text/CodePageConverter.h"

#include <cstddef>
#include <string>
#include <string_view>

class TextConverter {
public:
    // The encoding by name (see CodePageFromName); an empty name is the
    // ANSI code page.
    explicit TextConverter(std::u16string_view encoding);

    int CodePage() const { return m_codePage; }
    // False when this system has no converter for the encoding.
    bool IsAvailable() const { return m_converter.IsAvailable(); }
    // UTF-16 and UTF-32 cannot be told from 8-bit text without a byte-order
    // mark: the file layer refuses them then.
    bool IsWideEncoding() const;

    // Bytes to UTF-16; with a null output it only counts. Returns the units.
    std::size_t ToUtf16(std::string_view bytes, std::u16string* out);
    // UTF-16 to bytes; with a null output it only counts. Returns the bytes.
    std::size_t FromUtf16(std::u16string_view text, std::string* out);

    // Set when FromUtf16 had to replace characters the encoding cannot
    // hold (not reported for the code pages whose conversion cannot tell).
    bool HadLoss() const { return m_lost; }

private:
    int m_codePage;
    support::CodePageConverter m_converter;
    bool m_lost = false;
};
