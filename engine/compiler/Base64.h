#pragma once

// Base64 of RFC 4648 (A-Z, a-z, 0-9, "+", "/", "=" padding), as one text
// without line breaks: the outer form of the parts of a module file.

#include <optional>
#include <string>
#include <string_view>

namespace scriv {

std::string base64Encode(std::string_view bytes);

// The bytes of a Base64 text. A module file is outside input, so the text
// must be well formed: only alphabet characters, "=" only as the padding
// of a complete last group ("xx==" or "xxx="). A last group of two or three
// characters without padding is read as far as it goes; a group of one
// character carries no byte and is refused. Nothing for a refused text.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace scriv
