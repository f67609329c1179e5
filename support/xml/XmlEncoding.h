#pragma once

// Encoding detection for XML and HTML text: the encoding a document
// declares, and whether bytes have the shape of UTF-8.

#include <string>
#include <string_view>

// The encoding the text declares: the "encoding" of an XML declaration at
// offset 0, or, in an HTML document, the charset of a
// <meta http-equiv="Content-Type" content="...; charset=..."> before the
// end of its head. Empty when it declares none. Names are compared without
// regard to ASCII letter case.
std::u16string GetDeclaredEncoding(std::u16string_view text);

// True when the bytes up to the length or the first zero byte have the
// shape of UTF-8: a lead byte 0x80 to 0xDF, 0xE0 to 0xEF or 0xF0 to 0xF7 is
// followed by 1, 2 or 3 bytes of 0x80 or above; 0xF8 to 0xFF is invalid; a
// sequence cut off by the end is invalid. Overlong forms and encoded
// surrogates are not rejected.
bool IsUtf8Text(std::string_view bytes);
