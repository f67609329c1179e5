#pragma once

// The folders of a project that the build, the clean and the backups read
// or write: the source folder, its resource folder "资源", the staging
// folder "编译" and the build folder "生成". A downloaded project may hold
// any of them as a symbolic link (to a folder of secrets, or to one that
// must not be written); each must be a real folder that lies inside the
// project folder.
//
// Also here: the build path (OutputDir), the folder that receives the
// copy of the package or module, and that the clean deletes it from.

#include "projects/core/CurrentProject.h"

#include "support/text/FolderHandle.h"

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

// The build path as a build, the compile's clean and the clean command
// use it, decided on the folder itself each time one of them reaches for
// it:
// - an empty build path: no copy goes anywhere (None);
// - a relative one counts from the project folder, never from the
//   working folder;
// - one written below the project folder is walked from the project
//   folder one component at a time, no link followed ("." is nothing,
//   ".." climbs back): a link on the way is refused (Link, row
//   ">错误:生成目录是链接,不能使用:<the link>"), a folder reached is used
//   (Folder), a missing one fails (Unusable); a walk that climbs above the
//   project folder goes on as a path outside;
// - a path outside the project is opened as it names the folder (the
//   user's own links followed): a folder that lies in the project folder
//   after all (the project reached through a link of the user's) is used,
//   any other only when the user chose the build path on this machine
//   (OutputDirChosen). A build path that arrived otherwise (in a project
//   file, for another project's folder) is not used: the build and the
//   clean keep to the project's build folder, and row says why (NotChosen,
//   ">生成目录 <path> 不在项目中,也不是在本机上选择的,只使用项目的生成文件夹:<build folder>").
struct OutputFolder {
    enum class Use { None, Folder, Link, NotChosen, Unusable };
    Use use = Use::None;
    support::FolderHandle folder; // opened when use is Folder
    std::u16string path;          // the build path, a relative one joined to the project folder
    std::u16string row;           // the row of Link and NotChosen
    int error = 0;                // why an Unusable folder could not be opened (errno)
};
OutputFolder OpenOutputFolder(const ProjectState& project);

// The folder that holds the package a build of the project made: the
// build path when the build copies there, else the build folder.
std::u16string UsedOutputDir(const ProjectState& project);
