#pragma once

// Reading a source or module file into engine text.

#include <filesystem>
#include <optional>
#include <string>

namespace sourcefile {

// The whole file, read as UTF-8: a leading byte-order mark is dropped,
// ill-formed UTF-8 becomes U+FFFD and the text ends at its first U+0000.
// Nothing when the file cannot be opened or a read fails part way (a
// folder opens on Linux but fails on the first read). The path is used as
// the file system spells it, so a name that is no UTF-8 opens too.
std::optional<std::u16string> readText(const std::filesystem::path& path);

} // namespace sourcefile
