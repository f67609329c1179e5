#include "projects/core/ExampleCopy.h"

#include "projects/core/ProjectLayout.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProgramFiles.h"
#include "support/text/TimeStamp.h"
#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::FolderHandle;

std::u16string categoryFolderUnder(std::u16string_view root, const ExampleLocation& example)
{
    return JoinPath(JoinPath(root, kExamplesFolderName), example.category);
}

std::u16string exampleFolderUnder(std::u16string_view root, const ExampleLocation& example)
{
    return JoinPath(categoryFolderUnder(root, example), example.folder);
}

ExampleToOpen ready(std::u16string projectFile)
{
    ExampleToOpen result;
    result.projectFile = std::move(projectFile);
    return result;
}

ExampleToOpen fromCopy(std::u16string projectFile, std::u16string copyFolder, bool fresh)
{
    ExampleToOpen result = ready(std::move(projectFile));
    result.copyFolder = std::move(copyFolder);
    result.freshCopy = fresh;
    return result;
}

ExampleToOpen failure(ExampleToOpen::Outcome outcome, std::u16string detail)
{
    ExampleToOpen result;
    result.outcome = outcome;
    result.detail = std::move(detail);
    return result;
}

bool isKind(const FolderHandle& folder, const std::string& relative, mode_t kind)
{
    struct stat status {};
    return ::fstatat(folder.Descriptor(), relative.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
           && (status.st_mode & S_IFMT) == kind;
}

// Whether what opening needs of the project is there in the example's
// folder: its project file, a regular file, and beside it its source
// folder, a real folder named after the project file.
bool isWholeProject(const FolderHandle& example, std::u16string_view fileName)
{
    const std::u16string_view name = projectlayout::FileNameOf(fileName);
    const std::size_t extension = projectlayout::kProjectFileExtension.size();
    if (name.size() <= extension)
        return false;
    const std::u16string sourceFolder = std::u16string(fileName.substr(0, fileName.size() - name.size()))
                                        + std::u16string(name.substr(0, name.size() - extension));
    return isKind(example, support::ToUtf8(fileName), S_IFREG)
           && isKind(example, support::ToUtf8(sourceFolder), S_IFDIR);
}

// Fills a temporary folder in parent with the example and renames it to
// name; Ready also when another run of the program put its copy there
// first. Nothing is left of a copy that failed.
ExampleToOpen::Outcome copyInto(const FolderHandle& example, const FolderHandle& parent, const std::string& name,
                                std::u16string& refusedEntry)
{
    std::string staging;
    const FolderHandle staged = parent.MakeTemporaryChild(name, staging);
    if (!staged.Valid())
        return ExampleToOpen::Outcome::CopyFailed;
    std::string refused;
    // The copy's files come with the installed files' permission bits,
    // which may deny writing; the copy is the user's.
    const support::CopyOutcome outcome = support::CopyFolderForOwnerAt(example, staged, refused);
    bool placed = false;
    if (outcome == support::CopyOutcome::Copied) {
        placed = ::renameat2(parent.Descriptor(), staging.c_str(), parent.Descriptor(), name.c_str(),
                             RENAME_NOREPLACE) == 0;
        // Another instance of the program made the copy meanwhile: it is used.
        if (!placed && errno == EEXIST && parent.OpenChild(name).Valid()) {
            support::DeleteEntryAt(parent, staging);
            return ExampleToOpen::Outcome::Ready;
        }
    }
    if (!placed) {
        support::DeleteEntryAt(parent, staging);
        if (outcome == support::CopyOutcome::Refused) {
            refusedEntry = support::FromUtf8(refused);
            return ExampleToOpen::Outcome::CopyRefused;
        }
        return ExampleToOpen::Outcome::CopyFailed;
    }
    return ExampleToOpen::Outcome::Ready;
}

// Renames the copy name of parent to "<name> (损坏 <time stamp>)" (with
// "-2", "-3", ... after the stamp when that name is taken); the new name,
// or empty when the copy could not be renamed.
std::string setAside(const FolderHandle& parent, const std::string& name)
{
    const std::string base = name + support::ToUtf8(kBrokenCopyMark) + support::ToUtf8(GetTimeStamp());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = base + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + ")";
        if (::renameat2(parent.Descriptor(), name.c_str(), parent.Descriptor(), aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

} // namespace

ExampleToOpen PrepareExample(const ExampleLocation& example, std::u16string_view dataFolder)
{
    const std::u16string inPlace = exampleFolderUnder(example.programFolder, example);
    const std::u16string inPlaceFile = JoinPath(inPlace, example.fileName);
    if (dataFolder.empty() || dataFolder == example.programFolder)
        return ready(inPlaceFile);

    const std::u16string copyFolder = exampleFolderUnder(dataFolder, example);
    const std::u16string copyFile = JoinPath(copyFolder, example.fileName);
    // The data folder is the user's own, a link to elsewhere included; it
    // is made again when it went away while the program ran.
    std::error_code error;
    std::filesystem::create_directories(ToFileSystemPath(dataFolder), error);
    std::filesystem::path dataPath = std::filesystem::canonical(ToFileSystemPath(dataFolder), error);
    if (error)
        dataPath = ToFileSystemPath(dataFolder);
    const FolderHandle parent = FolderHandle::Open(dataPath)
                                    .MakeChild(support::ToUtf8(kExamplesFolderName))
                                    .MakeChild(support::ToUtf8(example.category));
    if (!parent.Valid())
        return failure(ExampleToOpen::Outcome::CopyFailed, copyFolder);
    const std::string name = support::ToUtf8(example.folder);
    const FolderHandle source = FolderHandle::Open(ToFileSystemPath(inPlace));
    const bool sourceWhole = source.Valid() && isWholeProject(source, example.fileName);

    std::u16string setAsideFolder;
    if (const FolderHandle copy = parent.OpenChild(name); copy.Valid()) {
        // The copy made before, with whatever the user changed in it; a
        // broken one is put aside only when a fresh copy would be whole.
        if (!sourceWhole || isWholeProject(copy, example.fileName))
            return fromCopy(copyFile, copyFolder, false);
        const std::string aside = setAside(parent, name);
        if (aside.empty())
            return failure(ExampleToOpen::Outcome::BrokenCopyKept, copyFolder);
        setAsideFolder = JoinPath(categoryFolderUnder(dataFolder, example), support::FromUtf8(aside));
    } else if (errno != ENOENT) {
        // Something else has the copy's name (a file, a link): left alone.
        return failure(ExampleToOpen::Outcome::CopyFailed, copyFolder);
    }

    // Nothing to copy the project from: the load says what is missing, in
    // place, where it writes nothing to a file that is not there.
    if (!source.Valid() || !isRegularFile(ToFileSystemPath(inPlaceFile)))
        return ready(inPlaceFile);
    std::u16string refusedEntry;
    switch (copyInto(source, parent, name, refusedEntry)) {
    case ExampleToOpen::Outcome::Ready: {
        ExampleToOpen result = fromCopy(copyFile, copyFolder, true);
        result.setAside = std::move(setAsideFolder);
        return result;
    }
    case ExampleToOpen::Outcome::CopyRefused:
        return failure(ExampleToOpen::Outcome::CopyRefused, std::move(refusedEntry));
    case ExampleToOpen::Outcome::CopyFailed:
    case ExampleToOpen::Outcome::InsideProgram:
    case ExampleToOpen::Outcome::BrokenCopyKept:
        break;
    }
    return failure(ExampleToOpen::Outcome::CopyFailed, copyFolder);
}

ExampleToOpen ProjectFileToOpen(std::u16string_view projectFile, std::u16string_view programFolder,
                                std::u16string_view dataFolder)
{
    if (programFolder.empty() || dataFolder.empty() || dataFolder == programFolder)
        return ready(std::u16string(projectFile));
    const fs::path file = ToFileSystemPath(projectFile);
    const std::optional<std::vector<std::u16string>> below
        = support::NamesBelowFolder(file.parent_path(), ToFileSystemPath(programFolder));
    if (!below)
        return ready(std::u16string(projectFile));
    const std::vector<std::u16string>& names = *below;
    if (names.size() < 3 || names[0] != kExamplesFolderName) {
        // Not there at all, or no file: the load refuses it before it writes.
        if (!isRegularFile(file))
            return ready(std::u16string(projectFile));
        return failure(ExampleToOpen::Outcome::InsideProgram, std::u16string(projectFile));
    }
    std::u16string fileName;
    for (std::size_t i = 3; i < names.size(); ++i)
        fileName += names[i] + u"/";
    fileName += FromFileSystemPath(file.filename());
    return PrepareExample({programFolder, names[1], names[2], fileName}, dataFolder);
}

std::u16string ExampleFailureText(const ExampleToOpen& result)
{
    std::u16string_view text;
    switch (result.outcome) {
    case ExampleToOpen::Outcome::CopyRefused:
        text = kExampleCopyRefusedText;
        break;
    case ExampleToOpen::Outcome::InsideProgram:
        text = kInsideProgramFolderText;
        break;
    case ExampleToOpen::Outcome::BrokenCopyKept:
        text = kBrokenCopyKeptText;
        break;
    case ExampleToOpen::Outcome::CopyFailed:
    case ExampleToOpen::Outcome::Ready:
        text = kExampleCopyFailedText;
        break;
    }
    return std::u16string(text) + result.detail;
}

std::u16string ExampleNoticeText(const ExampleToOpen& result)
{
    if (result.outcome != ExampleToOpen::Outcome::Ready || result.setAside.empty())
        return {};
    return std::u16string(kBrokenCopySetAsideText) + result.setAside + std::u16string(kBrokenCopySetAsideEnd);
}
