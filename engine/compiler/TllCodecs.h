#pragma once

// The enciphered Base64 forms of a module file's parts (GlobalRunTime's
// TllHeadEncode, TllHeadDecode and TllBodyEncode). An empty text gives an
// empty text; no shared state.

#include <string>
#include <string_view>

namespace tllcodec {

// Head (description, export list): UTF-8, two-key triple DES.
std::u16string headEncode(std::u16string_view text);
// The text headEncode was given; the empty text for a text that is not
// well-formed Base64.
std::u16string headDecode(std::u16string_view text);
// Body (the sources): UTF-8, AES-256 with the module key expansion.
std::u16string bodyEncode(std::u16string_view text);

} // namespace tllcodec
