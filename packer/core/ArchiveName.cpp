#include "packer/core/ArchiveName.h"

#include "support/text/PathHelpers.h"

#include <filesystem>
#include <system_error>

std::u16string WithZipSuffix(std::u16string_view fileName)
{
    std::u16string name(fileName);
    if (!name.ends_with(u".zip"))
        name += u".zip";
    return name;
}

std::u16string ArchivePathFor(std::u16string_view saveFolder, std::u16string_view fileName)
{
    return JoinPath(saveFolder, WithZipSuffix(fileName));
}

NameCheckResult CheckArchiveName(std::u16string_view saveFolder, std::u16string_view fileName)
{
    if (fileName.empty())
        return {NameCheck::NameMissing, {}};
    std::u16string path = ArchivePathFor(saveFolder, fileName);
    std::error_code error;
    // A folder left empty or relative means the working folder; the
    // question, the pack and the file manager all get the full path.
    const std::filesystem::path full = std::filesystem::absolute(ToFileSystemPath(path), error);
    if (!error)
        path = FromFileSystemPath(full);
    const bool exists = std::filesystem::exists(ToFileSystemPath(path), error);
    return {exists ? NameCheck::AskOverwrite : NameCheck::Ready, std::move(path)};
}
