#pragma once

// Turns a project file into the open project (LoadProject) or asks for one
// first (OpenProjectDialog). Every route that opens a project ends here.
//
// Before anything else the load refuses a file whose name does not end in
// ".lmvproj" (letter case counting, as the recent list takes them): it is
// no project file, whatever else is wrong with it; "打开失败,不是项目文件
// (.lmvproj)：<path>" and nothing is saved, closed or changed.
//
// Then the load asks where the project opens from
// (ProjectFileToOpen, ExampleCopy.h): a project of an installed copy's
// examples opens from the user's copy of the example, any other project in
// its program folder is refused with its message, and the program folder
// is never written. A fresh copy takes no build path that leads out of it.
//
// The load saves and closes the open documents, checks the file and its
// folders, fills CurrentProject, reads a module project's description,
// tells the others the project opened, opens the entry file, puts the path
// into the recent list and retitles the frame. Each failed check shows its
// message and returns false:
//   "项目不存在!错误路径：<path>"         the file is missing (also leaves the recent list)
//   "项目配置文件出错,项目文件不能是链接或特殊文件：<path>"
//                                         the project file is a symbolic link, a folder, a pipe
//                                         or a device: it is neither read nor written
//   "项目配置文件出错!"                   EnterFile empty or not a plain file name, Language not
//                                         0 or 1, ProjType neither empty, "LMV" nor "TLL"
//   "项目配置文件出错,不能定位项目目录!"   the project folder is missing
//   "项目配置文件出错,不能定位项目源文件目录!"  the source folder is missing
//   "创建项目生成文件夹失败,请重试!"      the build or staging folder cannot be made
// While a compile, build, upload or backup runs the load is refused with
// kProjectSwitchBusyMessage and nothing changes. After a failed check the
// current project is exactly what it was before the call.

#include "projects/core/CurrentProject.h"
#include "projects/core/ExampleCopy.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectPrompts.h"

#include <functional>
#include <string>
#include <string_view>

// Followed by the path.
inline constexpr std::u16string_view kNotProjectFileMessage =
    u"打开失败,不是项目文件(.lmvproj)：";
inline constexpr std::u16string_view kProjectMissingMessage =
    u"项目不存在!错误路径：";
inline constexpr std::u16string_view kProjectFileNotRegularMessage =
    u"项目配置文件出错,项目文件不能是链接或特殊文件：";
inline constexpr std::u16string_view kProjectConfigErrorMessage =
    u"项目配置文件出错!";
inline constexpr std::u16string_view kProjectFolderMissingMessage =
    u"项目配置文件出错,不能定位项目目录!";
inline constexpr std::u16string_view kSourceFolderMissingMessage =
    u"项目配置文件出错,不能定位项目源文件目录!";
// Followed by the source folder's path: a source folder that is a link
// would make every file of the project one outside it.
inline constexpr std::u16string_view kSourceFolderLinkMessage =
    u"项目配置文件出错,项目源文件目录不能是链接：";
inline constexpr std::u16string_view kProjectNameInvalidMessage =
    u"项目文件名出错,去掉\".lmvproj\"后的项目名称不能为空或只有点!";
inline constexpr std::u16string_view kBuildFolderFailedMessage =
    u"创建项目生成文件夹失败,请重试!";
inline constexpr std::u16string_view kOpenProjectTitle =
    u"查找项目文件(.lmvproj)";

// The folders that decide where a project opens from: the program's own
// and the one it keeps its data in.
struct ProgramFolders {
    std::u16string program;
    std::u16string data;
};

class ProjectLoader {
public:
    ProjectLoader(CurrentProject& project, ProjectFile& file, IProjectPrompts& prompts, IProjectHost& host);

    // The version text in the frame's title.
    void SetIdeVersion(std::u16string_view version) { m_ideVersion.assign(version); }
    // Asked at every load; until it is set every project opens in place.
    void SetProgramFolders(std::function<ProgramFolders()> folders) { m_programFolders = std::move(folders); }

    // The open-file dialog, then LoadProject; false when cancelled.
    bool OpenProjectDialog();
    bool LoadProject(std::u16string_view path);

    // "Language" as a number: leading decimal digits, 0 for an empty or
    // non-numeric text, clamped to 32 bits.
    static int32_t ParseLanguage(std::u16string_view text);

private:
    bool fail(const ProjectState& previous, std::u16string_view message);
    void readModuleDescription(const ProjectState& state);

    CurrentProject& m_project;
    ProjectFile& m_file;
    IProjectPrompts& m_prompts;
    IProjectHost& m_host;
    std::u16string m_ideVersion = u"1.12";
    std::function<ProgramFolders()> m_programFolders;
};
