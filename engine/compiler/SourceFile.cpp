#include "compiler/SourceFile.h"

#include <scrivcore/TString.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The whole file as bytes; nothing when it cannot be opened or a read
// fails part way (a folder opens on Linux but fails on the first read).
std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.append(chunk, got);
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::u16string> sourcefile::readText(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;

    std::string_view content = *bytes;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark))
        content.remove_prefix(kByteOrderMark.size());

    // Engine text is NUL-terminated everywhere else, so a NUL in the file
    // ends the source here rather than somewhere later by accident. A zero
    // byte is U+0000 wherever it stands in UTF-8 (it never continues a
    // sequence), so the bytes are cut there before they are converted.
    if (const auto nul = content.find('\0'); nul != std::string_view::npos)
        content = content.substr(0, nul);
    return TString::fromUtf8(content);
}
