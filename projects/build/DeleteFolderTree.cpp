#include "projects/build/DeleteFolderTree.h"

#include "support/text/PathHelpers.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// True when inner lies strictly below outer (both canonical).
bool isStrictlyInside(const fs::path& inner, const fs::path& outer)
{
    auto innerPart = inner.begin();
    for (const fs::path& part : outer) {
        if (innerPart == inner.end() || *innerPart != part)
            return false;
        ++innerPart;
    }
    return innerPart != inner.end();
}

void makeWritable(const fs::path& path)
{
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
}

// Deletes what the folder holds; the folder is a real folder, no link.
bool emptyFolder(const fs::path& folder)
{
    makeWritable(folder);
    // Listed first, deleted afterwards: a folder is not changed while it is read.
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    bool complete = !error;
    for (const fs::path& entry : entries) {
        std::error_code statusError;
        const fs::file_status status = fs::symlink_status(entry, statusError);
        if (!statusError && fs::is_directory(status))
            complete = emptyFolder(entry) && complete;
        std::error_code removeError;
        if (!fs::remove(entry, removeError) || removeError)
            complete = false;
    }
    return complete;
}

} // namespace

bool DeleteFolderTree(std::u16string_view folder, bool removeFolder, std::u16string_view allowedRoot)
{
    if (folder.empty() || allowedRoot.empty())
        return false;
    const fs::path target = ToFileSystemPath(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (error || !fs::is_directory(status))
        return false;
    const fs::path canonicalTarget = fs::canonical(target, error);
    if (error)
        return false;
    const fs::path canonicalRoot = fs::canonical(ToFileSystemPath(allowedRoot), error);
    if (error || !isStrictlyInside(canonicalTarget, canonicalRoot))
        return false;
    const bool emptied = emptyFolder(canonicalTarget);
    if (!removeFolder)
        return emptied;
    return emptied && fs::remove(canonicalTarget, error) && !error;
}
