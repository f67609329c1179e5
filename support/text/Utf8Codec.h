#pragma once

// UTF-8 <-> UTF-16 conversion done by hand: it is on the path of every file
// the IDE reads, and its replacement rules are fixed here rather than left
// to a library. Malformed input never fails: a lone surrogate is written as
// U+FFFD, and each byte that does not start a well-formed UTF-8 sequence
// (overlong forms, encoded surrogates and values above U+10FFFF included)
// reads as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

// UTF-8 bytes that the text needs.
std::size_t Utf8Length(std::u16string_view text);
// Appends the text as UTF-8.
void AppendUtf8(std::string& out, std::u16string_view text);
std::string ToUtf8(std::u16string_view text);

// UTF-16 units that the bytes decode to.
std::size_t Utf16LengthOfUtf8(std::string_view bytes);
// Appends the decoded bytes.
void AppendUtf16FromUtf8(std::u16string& out, std::string_view bytes);
std::u16string FromUtf8(std::string_view bytes);

} // namespace support
