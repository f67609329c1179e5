/*
 * Decides whether a path lies in the program folder by walking up from the path's resolved form,
 * comparing each ancestor's device and inode with the folder's. IsInstalledProgramFile applies
 * this only when data lives elsewhere.
 */
#include "support/text/ProgramFiles.h"

#include "support/text/PathHelpers.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace support {

std::optional<std::vector<std::u16string>> NamesBelowFolder(const fs::path& path, const fs::path& folder)
{
    struct stat wanted {};
    if (::stat(folder.c_str(), &wanted) != 0 || !S_ISDIR(wanted.st_mode))
        return std::nullopt;
    std::error_code error;
    // weakly_canonical resolves the existing part, so a file not yet created below the folder
    // still maps through it.
    fs::path at = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        return std::nullopt;
    std::vector<std::u16string> names;
    for (;;) {
        struct stat status {};
        if (::stat(at.c_str(), &status) == 0 && status.st_dev == wanted.st_dev && status.st_ino == wanted.st_ino)
            return std::vector<std::u16string>(names.rbegin(), names.rend());
        // At the root nothing is left to climb, so the path lies elsewhere.
        if (!at.has_relative_path())
            return std::nullopt;
        names.push_back(FromFileSystemPath(at.filename()));
        at = at.parent_path();
    }
}

bool IsInstalledProgramFile(std::u16string_view path, std::u16string_view programFolder,
                            std::u16string_view dataFolder)
{
    if (path.empty() || programFolder.empty() || dataFolder.empty() || dataFolder == programFolder)
        return false;
    return NamesBelowFolder(ToFileSystemPath(path), ToFileSystemPath(programFolder)).has_value();
}

} // namespace support
