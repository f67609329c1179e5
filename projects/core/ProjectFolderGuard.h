#pragma once

// The folders of a project that the build, the clean and the backups read
// or write: the source folder, its resource folder "资源", the staging
// folder "编译" and the build folder "生成". A downloaded project may hold
// any of them as a symbolic link (to a folder of secrets, or to one that
// must not be written); each must be a real folder that lies inside the
// project folder.

#include <string>
#include <string_view>

struct ProjectFolders {
    std::u16string projectDir;
    std::u16string sourceDir;
    std::u16string compileDir;
    std::u16string buildDir;
};

// The folders of the project named name in projectDir, as the loader
// describes them.
ProjectFolders ProjectFoldersOf(std::u16string_view projectDir, std::u16string_view name);

// The marked row that refuses the project when one of its folders is a
// link, no folder, or resolves outside the project folder:
//   ">错误:源文件夹必须是项目中的文件夹,不能是链接或文件:<path>"
//   ">错误:资源文件夹必须是项目中的文件夹,不能是链接或文件:<path>"
//   ">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:<path>"
// Empty when every folder is a real folder inside the project or missing
// (a build makes the missing ones), and when projectDir is empty.
std::u16string ProjectFolderRefusal(const ProjectFolders& folders);
