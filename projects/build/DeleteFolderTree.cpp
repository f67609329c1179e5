/*
 * Turns folder into a path relative to allowedRoot, opens it from the project folder through its
 * parent, empties it through that descriptor and, when asked, removes the emptied folder by name
 * from its opened parent.
 */
#include "projects/build/DeleteFolderTree.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool DeleteFolderTree(std::u16string_view folder, bool removeFolder, std::u16string_view allowedRoot,
                      const std::function<void(std::string_view deleted)>& afterDeleted)
{
    if (folder.empty() || allowedRoot.empty())
        return false;
    // An empty relative path means folder is not strictly below allowedRoot, so nothing is
    // touched.
    const fs::path below = support::PathBelow(ToFileSystemPath(folder), ToFileSystemPath(allowedRoot));
    if (below.empty())
        return false;
    // The project folder is the one the user opened, by whatever path;
    // below it nothing is a link.
    support::FolderHandle root = support::FolderHandle::OpenFollowing(ToFileSystemPath(allowedRoot));
    // A one-component path such as "build" has no parent path, so the project folder itself
    // becomes the parent and is moved rather than reopened.
    const support::FolderHandle parent = below.has_parent_path() ? root.OpenBelow(below.parent_path()) : std::move(root);
    const support::FolderHandle target = parent.OpenChild(below.filename().string());
    if (!target.Valid())
        return false;
    const bool emptied = support::EmptyFolderAt(target, afterDeleted);
    if (!removeFolder)
        return emptied;
    // The folder is removed only after it was emptied, and relative to the opened parent's
    // descriptor rather than by its path text.
    return emptied && ::unlinkat(parent.Descriptor(), below.filename().c_str(), AT_REMOVEDIR) == 0;
}
