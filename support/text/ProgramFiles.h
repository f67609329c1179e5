#pragma once

// The files of the installed program. A copy of the program that keeps its
// data beside itself (a build tree, a portable copy it may write) has no
// such files: everything there is the user's. Any other copy (an installed
// one, whose data folder lies elsewhere) never changes its own files,
// whoever runs it, root included: a file of its folder is opened for
// viewing only, and a save there is refused. The program folder is
// recognised however a path spells it (links, "..", the same folder
// mounted twice).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The names from folder down to path when path is folder or lies below it
// (compared by device and inode, each folder on the way as it resolves),
// first name first; nothing when it lies elsewhere or folder is no folder.
std::optional<std::vector<std::u16string>> NamesBelowFolder(const std::filesystem::path& path,
                                                            const std::filesystem::path& folder);

// True when path (UTF-16) lies in programFolder and the program keeps its
// data elsewhere (dataFolder neither empty nor the program folder).
bool IsInstalledProgramFile(std::u16string_view path, std::u16string_view programFolder,
                            std::u16string_view dataFolder);

} // namespace support
