#include "projects/core/ProjectFolderGuard.h"

#include "projects/core/ProjectLayout.h"

#include "support/text/FolderTree.h"
#include "support/text/PathHelpers.h"

#include <sys/stat.h>

namespace {

// A real folder inside the project, or nothing at all of that name.
bool isUsable(std::u16string_view folder, std::u16string_view projectDir)
{
    if (folder.empty())
        return true;
    struct stat status {};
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
    for (const auto& check : checks) {
        if (!isUsable(*check.folder, folders.projectDir))
            return std::u16string(check.text) + *check.folder;
    }
    return {};
}
