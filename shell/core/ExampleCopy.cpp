#include "shell/core/ExampleCopy.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

using support::FolderHandle;

std::u16string exampleFolderUnder(std::u16string_view root, const ExampleLocation& example)
{
    return JoinPath(JoinPath(JoinPath(root, kExamplesFolderName), example.category), example.folder);
}

ExampleToOpen ready(std::u16string projectFile)
{
    return {ExampleToOpen::Outcome::Ready, std::move(projectFile), {}};
}

ExampleToOpen failed(std::u16string copyFolder)
{
    return {ExampleToOpen::Outcome::CopyFailed, {}, std::move(copyFolder)};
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

} // namespace

ExampleToOpen PrepareExample(const ExampleLocation& example, std::u16string_view dataFolder)
{
    const std::u16string inPlace = exampleFolderUnder(example.programFolder, example);
    if (dataFolder.empty() || dataFolder == example.programFolder)
        return ready(JoinPath(inPlace, example.fileName));

    const std::u16string copyFolder = exampleFolderUnder(dataFolder, example);
    const std::u16string copyFile = JoinPath(copyFolder, example.fileName);
    // The data folder is the user's own, a link to elsewhere included.
    std::error_code error;
    std::filesystem::path dataPath = std::filesystem::canonical(ToFileSystemPath(dataFolder), error);
    if (error)
        dataPath = ToFileSystemPath(dataFolder);
    const FolderHandle parent = FolderHandle::Open(dataPath)
                                    .MakeChild(support::ToUtf8(kExamplesFolderName))
                                    .MakeChild(support::ToUtf8(example.category));
    if (!parent.Valid())
        return failed(copyFolder);
    const std::string name = support::ToUtf8(example.folder);
    // The copy made before, with whatever the user changed in it.
    if (parent.OpenChild(name).Valid())
        return ready(copyFile);
    // Something else has the copy's name (a file, a link): left alone.
    if (errno != ENOENT)
        return failed(copyFolder);

    const FolderHandle source = FolderHandle::Open(ToFileSystemPath(inPlace));
    if (!source.Valid())
        return failed(copyFolder);
    std::u16string refusedEntry;
    switch (copyInto(source, parent, name, refusedEntry)) {
    case ExampleToOpen::Outcome::Ready:
        return ready(copyFile);
    case ExampleToOpen::Outcome::CopyRefused:
        return {ExampleToOpen::Outcome::CopyRefused, {}, std::move(refusedEntry)};
    case ExampleToOpen::Outcome::CopyFailed:
        break;
    }
    return failed(copyFolder);
}

std::u16string ExampleFailureText(const ExampleToOpen& result)
{
    std::u16string text(result.outcome == ExampleToOpen::Outcome::CopyRefused ? kExampleCopyRefusedText
                                                                                : kExampleCopyFailedText);
    return text + result.detail;
}
