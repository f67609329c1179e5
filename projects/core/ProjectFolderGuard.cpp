/*
 * Checks that a project's source, resource, staging and build folders are real folders inside the
 * project, and decides which folder receives the build output. The folder check stats each path
 * with lstat, so a link never counts as a folder. For the output folder, a path written below the
 * project folder is walked one component at a time through open folder handles. Any other path is
 * opened with links followed and accepted only when the user chose it or its parents, climbed by
 * device and inode, reach the project folder. UsedOutputDir turns that decision into one path,
 * falling back to the build folder.
 */
#include "projects/core/ProjectFolderGuard.h"

#include "projects/core/ProjectLayout.h"

#include "support/text/FolderTree.h"
#include "support/text/PathHelpers.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using support::FolderHandle;

// A real folder inside the project, or nothing at all of that name.
bool isUsable(std::u16string_view folder, std::u16string_view projectDir)
{
    // An empty path names nothing to check, so it never refuses the project.
    if (folder.empty())
        return true;
    struct stat status {};
    // A path lstat cannot stat, such as a missing folder, passes; lstat does not follow links, so
    // a link is never S_ISDIR.
    if (::lstat(ToFileSystemPath(folder).c_str(), &status) != 0)
        return true;
    return S_ISDIR(status.st_mode) && LiesInsideFolder(folder, projectDir);
}

} // namespace

ProjectFolders ProjectFoldersOf(std::u16string_view projectDir, std::u16string_view name)
{
    return {std::u16string(projectDir), projectlayout::Join(projectDir, name),
            projectlayout::Join(projectDir, projectlayout::kCompileFolder),
            projectlayout::Join(projectDir, projectlayout::kBuildFolder)};
}

std::u16string ProjectFolderRefusal(const ProjectFolders& folders)
{
    if (folders.projectDir.empty())
        return {};
    // The resource folder is derived from the source folder; with no source folder it stays empty
    // and passes like any empty path.
    const std::u16string resources =
        folders.sourceDir.empty() ? std::u16string() : JoinPath(folders.sourceDir, projectlayout::kResourceFolder);
    const struct {
        const std::u16string* folder;
        std::u16string_view text;
    } checks[] = {
        {&folders.sourceDir, u">错误:源文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {&resources, u">错误:资源文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {&folders.compileDir, u">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {&folders.buildDir, u">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:"},
    };
    // Checks run in order and the first failure wins: a linked source folder gives the source row
    // even when the build folder is a link too.
    for (const auto& check : checks) {
        if (!isUsable(*check.folder, folders.projectDir))
            return std::u16string(check.text) + *check.folder;
    }
    return {};
}

namespace {

// The components of a path, without the empty ones of doubled separators
// and without ".", which names the folder it is in.
std::vector<std::u16string_view> componentsOf(std::u16string_view path)
{
    std::vector<std::u16string_view> parts;
    std::size_t at = 0;
    // The test is <= so the text after the last separator is still read, e.g. "/a//b/" yields "a"
    // and "b", skipping the empty parts at 0, 3 and 6.
    while (at <= path.size()) {
        std::size_t end = path.find(kPathSeparator, at);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view part = path.substr(at, end - at);
        if (!part.empty() && part != u".")
            parts.push_back(part);
        at = end + 1;
    }
    return parts;
}

// The components of path below root when path is written below it (or is
// root itself); nothing when it is not.
std::optional<std::vector<std::u16string_view>> componentsBelow(std::u16string_view path, std::u16string_view root)
{
    std::vector<std::u16string_view> parts = componentsOf(path);
    const std::vector<std::u16string_view> rootParts = componentsOf(root);
    // Both paths must be absolute and compare part by part, textually; ".." stays in the result,
    // e.g. root "/p" and path "/p/x/../y" give x, .., y.
    if (path.empty() || path.front() != kPathSeparator || root.empty() || root.front() != kPathSeparator ||
        parts.size() < rootParts.size() || !std::equal(rootParts.begin(), rootParts.end(), parts.begin()))
        return std::nullopt;
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(rootParts.size()));
    return parts;
}

bool sameFolder(const struct stat& a, const struct stat& b)
{
    // Device and inode together identify one file whatever path reached it.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when folder is the project folder or lies in it: its parents are
// climbed to the root of the file system, looking for the project folder.
bool liesInProjectFolder(const FolderHandle& folder, const FolderHandle& project)
{
    struct stat projectStatus {};
    struct stat status {};
    if (::fstat(project.Descriptor(), &projectStatus) != 0 || ::fstat(folder.Descriptor(), &status) != 0)
        return false;
    // The descriptor is duplicated so closing each level never closes the caller's handle; if dup
    // fails, current is negative, the loop never runs and the result is false.
    int current = ::dup(folder.Descriptor());
    bool inside = false;
    // Deeper than any path the system can name.
    constexpr int kMostLevels = 4096;
    // The level limit bounds the climb even if ".." never settles.
    for (int level = 0; current >= 0 && level < kMostLevels; ++level) {
        if (sameFolder(status, projectStatus)) {
            inside = true;
            break;
        }
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = parent;
        struct stat parentStatus {};
        // At the file-system root ".." is the root itself, so a parent equal to the child ends the
        // climb.
        if (current < 0 || ::fstat(current, &parentStatus) != 0 || sameFolder(parentStatus, status))
            break;
        status = parentStatus;
    }
    // A descriptor is still open here after a match or after the level limit.
    if (current >= 0)
        ::close(current);
    return inside;
}

// Only the first count parts are joined, so the row names the component that failed, not the whole
// path.
std::u16string joinedParts(std::u16string_view root, const std::vector<std::u16string_view>& parts, std::size_t count)
{
    std::u16string path(root);
    for (std::size_t i = 0; i < count; ++i)
        path = JoinPath(path, parts[i]);
    return path;
}

} // namespace

OutputFolder OpenOutputFolder(const ProjectState& project)
{
    OutputFolder result;
    if (project.OutputDir.empty())
        return result;
    result.path = project.OutputDir.front() == kPathSeparator ? project.OutputDir
                                                              : JoinPath(project.ProjectDir, project.OutputDir);
    const FolderHandle projectFolder = FolderHandle::Open(ToFileSystemPath(project.ProjectDir));
    // Unusable is set only after the empty-path check, which therefore returns None.
    result.use = OutputFolder::Use::Unusable;
    if (!projectFolder.Valid())
        return result;
    if (const auto below = componentsBelow(result.path, project.ProjectDir)) {
        // Each folder of the walk stays open, so ".." goes back to the one
        // the walk came from, never to a link's parent.
        std::vector<FolderHandle> walked;
        bool climbedOut = false;
        for (std::size_t i = 0; i < below->size() && !climbedOut; ++i) {
            const std::u16string_view part = (*below)[i];
            // ".." drops the last held handle; with none held, the walk would climb above the
            // project and the path is handled as one outside it.
            if (part == u"..") {
                climbedOut = walked.empty();
                if (!climbedOut)
                    walked.pop_back();
                continue;
            }
            const FolderHandle& parent = walked.empty() ? projectFolder : walked.back();
            const std::string name = ToFileSystemPath(part).string();
            FolderHandle child = parent.OpenChild(name);
            if (!child.Valid()) {
                // errno is taken before fstatat can overwrite it; only a link at that name turns
                // the failure into Link with a row.
                result.error = errno;
                struct stat status {};
                if (::fstatat(parent.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(status.st_mode)) {
                    result.use = OutputFolder::Use::Link;
                    result.row = u">错误:生成目录是链接,不能使用:" + joinedParts(project.ProjectDir, *below, i + 1);
                }
                return result;
            }
            walked.push_back(std::move(child));
        }
        if (!climbedOut) {
            // No handle is held when the components cancel out or name the project folder itself;
            // projectFolder is const and cannot be moved, so it is opened again.
            result.folder = walked.empty() ? FolderHandle::Open(ToFileSystemPath(project.ProjectDir))
                                           : std::move(walked.back());
            result.use = result.folder.Valid() ? OutputFolder::Use::Folder : OutputFolder::Use::Unusable;
            return result;
        }
    }
    // Outside the project as written: the folder the path names, with the
    // user's links on the way.
    FolderHandle folder = FolderHandle::OpenFollowing(ToFileSystemPath(result.path));
    result.error = folder.Valid() ? 0 : errno;
    // A chosen path is taken as it is; any other must resolve into the project folder.
    if (folder.Valid() && (project.OutputDirChosen || liesInProjectFolder(folder, projectFolder))) {
        result.folder = std::move(folder);
        result.use = OutputFolder::Use::Folder;
        return result;
    }
    // A chosen folder that failed to open stays Unusable with its errno and no row.
    if (project.OutputDirChosen)
        return result;
    result.use = OutputFolder::Use::NotChosen;
    result.row = u">生成目录 " + result.path + u" 不在项目中,也不是在本机上选择的,只使用项目的生成文件夹:" +
                 project.BuildDir;
    return result;
}

std::u16string UsedOutputDir(const ProjectState& project)
{
    OutputFolder output = OpenOutputFolder(project);
    // Every use but Folder, None included, falls back to the project's build folder.
    return output.use == OutputFolder::Use::Folder ? std::move(output.path) : project.BuildDir;
}
