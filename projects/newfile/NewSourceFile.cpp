/*
 * Validates the name typed in the new-file dialog, checks that nothing is already at the location
 * joined with the name plus the source extension, creates that file empty and exclusively, and
 * hands its path to the editor callback. Every refusal shows one of the header's messages through
 * IProjectPrompts and returns false, so the dialog stays open. Inside the project folder the file
 * is created through a folder handle and an entry name. Outside it, a plain open of the full path
 * is used.
 */
#include "projects/newfile/NewSourceFile.h"

#include "projects/core/ProjectLayout.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Rejects both slash kinds, C0 control characters and DEL, so the name stays a single path
// component; an empty name passes.
bool staysInFolder(std::u16string_view name)
{
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

NewSourceFile::NewSourceFile(IProjectPrompts& prompts, std::function<void(std::u16string_view)> openScriptFile)
    : m_prompts(prompts), m_openScriptFile(std::move(openScriptFile))
{
}

std::u16string NewSourceFile::FilePath() const
{
    return projectlayout::Join(location, fileName + std::u16string(projectlayout::kSourceExtension));
}

bool NewSourceFile::OnOK()
{
    if (!staysInFolder(fileName)) {
        m_prompts.ShowMessage(kBadFileNameMessage);
        return false;
    }
    const std::u16string path = FilePath();
    const fs::path filePath = ToFileSystemPath(path);
    std::error_code error;
    // symlink_status does not follow a link, so even a dangling link at the path counts as taken.
    // A failed status query reads as absent and is left to the exclusive open below.
    if (fs::exists(fs::symlink_status(filePath, error))) {
        m_prompts.ShowMessage(kFileExistsMessage);
        return false;
    }
    // O_EXCL: a file that appeared since the check is not overwritten.
    // Inside the project the file is made in the folder reached from the
    // project folder without following a link.
    std::string name;
    // inProject is true only when a project folder is set and PathBelow gives a non-empty result
    // for the new path under it.
    const bool inProject = !projectFolder.empty() && !support::PathBelow(filePath, ToFileSystemPath(projectFolder)).empty();
    const support::FolderHandle folder =
        inProject ? support::OpenFolderHolding(ToFileSystemPath(projectFolder), filePath, name) : support::FolderHandle();
    // OpenFolderHolding fills name with the entry to create inside the returned folder; an invalid
    // handle gives -1, which goes to the failure branch below.
    const int fd = inProject ? (folder.Valid() ? ::openat(folder.Descriptor(), name.c_str(),
                                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)
                                               : -1)
                             : ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // EEXIST means something appeared at the path after the check; any other failure gets the
        // generic creation message.
        m_prompts.ShowMessage(errno == EEXIST ? kFileExistsMessage : kFileCreateFailedMessage);
        return false;
    }
    ::close(fd);
    // A second check after creation: only a file seen on disk is passed to the editor.
    if (!fs::exists(filePath, error)) {
        m_prompts.ShowMessage(kFileMissingAfterCreateMessage);
        return false;
    }
    // The callback may be unset; OnOK still returns true then.
    if (m_openScriptFile)
        m_openScriptFile(path);
    return true;
}
