#include "projects/tree/FileOperations.h"

#include "support/text/PathHelpers.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

bool PathExists(std::u16string_view path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(ToFileSystemPath(path), error));
}

bool RenameNoReplace(std::u16string_view from, std::u16string_view to)
{
    const std::string source = ToFileSystemPath(from).string();
    const std::string target = ToFileSystemPath(to).string();
    return ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

bool CopyNoReplace(std::u16string_view from, std::u16string_view to)
{
    std::error_code error;
    if (PathExists(to))
        return false;
    return fs::copy_file(ToFileSystemPath(from), ToFileSystemPath(to), fs::copy_options::none, error) && !error;
}

bool CopyReplacing(std::u16string_view from, std::u16string_view to)
{
    std::error_code error;
    const fs::path target = ToFileSystemPath(to);
    fs::path temporary = target;
    temporary += ".lumivaret-copy";
    fs::remove(temporary, error);
    if (!fs::copy_file(ToFileSystemPath(from), temporary, fs::copy_options::none, error) || error) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

bool RemoveFile(std::u16string_view path)
{
    std::error_code error;
    return fs::remove(ToFileSystemPath(path), error) && !error;
}
