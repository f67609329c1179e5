/*
 * Converts between the IDE's UTF-16 paths and std::filesystem paths through UTF-8, and answers
 * small path questions. It compares trimmed text, decides whether two paths name one file,
 * searches a folder's single listing for a name of a given kind, and detects links and special
 * files.
 */
#include "support/text/PathHelpers.h"
#include "support/text/SameFile.h"

#include "support/text/Utf8Codec.h"

#include <sys/stat.h>
#include <system_error>

namespace {

// White space as the wide-character classification knows it: the ASCII
// blanks and controls and the Unicode space characters.
bool isWideSpace(char16_t unit)
{
    switch (unit) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        // U+2000 through U+200A are the Unicode space characters not named above.
        return unit >= 0x2000 && unit <= 0x200A;
    }
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isWideSpace(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && isWideSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

enum class EntryKind { Folder, NotFolder };

bool findEntry(std::u16string_view name, std::u16string_view folder, EntryKind kind, std::u16string& found)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(ToFileSystemPath(folder), error);
    if (error)
        return false;
    // A listing error midway ends the search as false, even when a later entry would have matched.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error)
            return false;
        const std::filesystem::directory_entry& entry = *entries;
        const std::u16string entryName = FromFileSystemPath(entry.path().filename());
        if (entryName != name)
            continue;
        std::error_code typeError;
        // is_directory follows links, so a link to a folder counts as a folder. An entry whose
        // type cannot be read counts as not a folder.
        const bool isFolder = entry.is_directory(typeError);
        if ((kind == EntryKind::Folder) == isFolder) {
            found = entryName;
            return true;
        }
    }
    return false;
}

// The path with its "." parts and doubled separators taken out.
std::filesystem::path withoutDotsAndDoubleSeparators(const std::filesystem::path& path)
{
    std::filesystem::path kept;
    for (const std::filesystem::path& part : path) {
        // An empty part comes from a trailing separator and is dropped unless nothing is kept yet,
        // so "a/./b/" becomes "a/b".
        if (part == "." || (part.empty() && !kept.empty()))
            continue;
        kept /= part;
    }
    return kept;
}

} // namespace

std::filesystem::path ToFileSystemPath(std::u16string_view path)
{
    return std::filesystem::path(support::ToUtf8(path));
}

std::u16string FromFileSystemPath(const std::filesystem::path& path)
{
    return support::FromUtf8(path.native());
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name)
{
    std::u16string joined(folder);
    // ("/p", "x") and ("/p/", "x") both give "/p/x"; ("", "x") gives "x", with no leading
    // separator.
    if (!joined.empty() && joined.back() != kPathSeparator)
        joined.push_back(kPathSeparator);
    joined.append(name);
    return joined;
}

bool IsSamePath(std::u16string_view first, std::u16string_view second)
{
    return trimmed(first) == trimmed(second);
}

bool IsSameFile(std::u16string_view first, std::u16string_view second)
{
    const std::u16string_view one = trimmed(first);
    const std::u16string_view other = trimmed(second);
    // An empty path names no file, even when both are empty.
    if (one.empty() || other.empty())
        return false;
    if (one == other)
        return true;
    const std::filesystem::path onePath = ToFileSystemPath(one);
    const std::filesystem::path otherPath = ToFileSystemPath(other);
    std::error_code error;
    const bool oneExists = std::filesystem::exists(onePath, error);
    const bool otherExists = std::filesystem::exists(otherPath, error);
    // When either path exists, both must exist and be the same file, and an error from equivalent
    // counts as different. Only when neither exists are they compared as cleaned text.
    if (oneExists || otherExists)
        return oneExists && otherExists && std::filesystem::equivalent(onePath, otherPath, error) && !error;
    // ".." is left alone: through a link it leads elsewhere than its text.
    return withoutDotsAndDoubleSeparators(onePath) == withoutDotsAndDoubleSeparators(otherPath);
}

bool FindSubFolder(std::u16string_view name, std::u16string_view folder, std::u16string& found)
{
    return findEntry(name, folder, EntryKind::Folder, found);
}

bool FindFileInFolder(std::u16string_view name, std::u16string_view folder, std::u16string& found)
{
    return findEntry(name, folder, EntryKind::NotFolder, found);
}

bool IsLinkOrSpecialFile(std::u16string_view path)
{
    struct stat status {};
    // lstat does not follow a final link, so a link counts here even when it points to a regular
    // file. A missing or unreadable path gives false.
    return !path.empty() && ::lstat(ToFileSystemPath(path).c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
