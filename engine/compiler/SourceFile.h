#pragma once

// Reading a source or module file into engine text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sourcefile {

// The whole file, read as UTF-8: a leading byte-order mark is dropped,
// ill-formed UTF-8 becomes U+FFFD and the text ends at its first U+0000.
// Nothing when the file cannot be opened, is no regular file (a pipe or a
// device is never opened), is larger than support::kLargestContentFile
// (by its size, never read) or a read fails part way. The path is used as
// the file system spells it, so a name that is no UTF-8 opens too.
std::optional<std::u16string> readText(const std::filesystem::path& path);
// The same for bytes already read.
std::u16string decodeText(std::string_view bytes);

} // namespace sourcefile
