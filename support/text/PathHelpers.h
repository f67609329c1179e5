#pragma once

// Paths as the IDE keeps them (UTF-16, '/' between components) and the
// small path and folder queries the backup managers and the project tree
// use. The file system is case-sensitive: names are compared exactly.

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr char16_t kPathSeparator = u'/';

// UTF-16 path <-> the file system's byte path (UTF-8).
std::filesystem::path ToFileSystemPath(std::u16string_view path);
std::u16string FromFileSystemPath(const std::filesystem::path& path);

// Joins a folder and a name with one separator (none added when the folder
// is empty or already ends with one).
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// True when the two paths are equal after white space is trimmed from both
// ends of each. Nothing else is normalised: separators, a trailing
// separator and "." or ".." parts are compared as written, and letter case
// counts.
bool IsSamePath(std::u16string_view first, std::u16string_view second);

// True when the folder holds a sub-folder (FindSubFolder) or a non-folder
// entry (FindFileInFolder) whose name equals name exactly; found then
// receives the entry's name. False, found unchanged, when there is none or
// the folder cannot be listed.
bool FindSubFolder(std::u16string_view name, std::u16string_view folder, std::u16string& found);
bool FindFileInFolder(std::u16string_view name, std::u16string_view folder, std::u16string& found);

// True when an entry is at path and it is not a regular file: a symbolic
// link (whatever it points to, a dangling one too), a folder, a pipe or a
// device. Files that come with a project and that the program reads and
// rewrites by itself must not be such entries: a link would carry the
// write to its target, a pipe would block the read.
bool IsLinkOrSpecialFile(std::u16string_view path);
