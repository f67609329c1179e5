#include "projects/build/SourceStaging.h"

#include "support/text/DiskSpace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

bool IsSourceOrModuleName(std::string_view name)
{
    return (name.size() >= 3 && name.ends_with(".t")) || (name.size() >= 5 && name.ends_with(".tll"));
}

support::CopyOutcome StageSourceFiles(const support::FolderHandle& sourceFolder, const support::FolderHandle& staged,
                                      std::vector<std::string>& copied, std::string& stopped,
                                      support::SpaceShortage* shortage)
{
    std::vector<support::FolderEntry> entries;
    if (!staged.Valid() || !support::ListFolderAt(sourceFolder, entries))
        return support::CopyOutcome::Failed;
    // Nothing is staged of sources that would not all fit.
    support::CopyNeeds needs(staged);
    for (const support::FolderEntry& entry : entries) {
        struct stat status {};
        if (entry.kind == support::EntryKind::File && IsSourceOrModuleName(entry.name) &&
            ::fstatat(sourceFolder.Descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            needs.AddEntry(status);
    }
    support::SpaceShortage missing;
    if (!needs.Fits(missing)) {
        if (shortage)
            *shortage = missing;
        stopped.clear();
        errno = ENOSPC;
        return support::CopyOutcome::Failed;
    }
    support::LinkedFileCopies files(staged);
    for (const support::FolderEntry& entry : entries) {
        if (!IsSourceOrModuleName(entry.name) || entry.kind == support::EntryKind::Folder)
            continue;
        // A link would bring in a script from outside the project; a pipe
        // or a device is no source and might never end; a name that is not
        // UTF-8 is one the IDE cannot show nor name in a row, so its code
        // would be compiled unseen.
        stopped = entry.name;
        if (!support::NameKeepsItsBytes(entry.name)) {
            errno = EILSEQ;
            return support::CopyOutcome::Refused;
        }
        if (entry.kind != support::EntryKind::File) {
            errno = entry.kind == support::EntryKind::Link ? ELOOP : ENODEV;
            return support::CopyOutcome::Refused;
        }
        if (!files.CopyFileAt(sourceFolder, entry.name, staged, entry.name))
            return support::CopyOutcome::Failed;
        stopped.clear();
        copied.push_back(entry.name);
    }
    return support::CopyOutcome::Copied;
}

std::u16string NameProjectFiles(std::u16string_view text, std::u16string_view stagedFolder,
                                std::u16string_view sourceFolder)
{
    const std::u16string staged = std::u16string(stagedFolder) + u'/';
    const std::u16string project = std::u16string(sourceFolder) + u'/';
    std::u16string named;
    std::size_t at = 0;
    for (std::size_t found = text.find(staged); found != std::u16string_view::npos; found = text.find(staged, at)) {
        named.append(text.substr(at, found - at));
        named += project;
        at = found + staged.size();
    }
    named.append(text.substr(at));
    return named;
}
