#pragma once

// Conversions between the IDE's UTF-16 text and byte strings: UTF-8 for
// source files, JSON and web requests, the ANSI code page for the few
// places that still need it. None of them reports a failure: malformed
// input converts as described in Utf8Codec.h and CodePageConverter.h.

#include <cstddef>
#include <string>
#include <string_view>

// Converts the text up to its first zero unit to UTF-8 and replaces out
// with the bytes. Returns the byte count (no terminator counted).
std::size_t WideToUtf8(std::u16string_view text, std::string& out);

// The same into the process-wide ANSI code page (936 unless set otherwise);
// characters the code page cannot hold become "?".
std::size_t WideToAnsi(std::u16string_view text, std::string& out);

// Converts all bytes of input (an embedded zero byte included) from UTF-8
// and returns the number of UTF-16 units the conversion produced; out
// receives those units up to the first zero unit.
std::size_t Utf8ToWide(std::u16string& out, std::string_view input);
