#pragma once

// The logic of the new-project dialog "创建项目": the type (application
// "LMV云应用" or module "TLL模块"), the keyword language, the name, the
// location (kept in the settings as [配置] 项目新建位置) and the template.
// OnOK checks the input and creates the project folder with its source
// folder, entry file, resource folder (applications), build and staging
// folders and project file, fills CurrentProject and puts the project file
// into the recent list. Each failed check shows its message and leaves the
// dialog open (OnOK returns false); folders made before a failure stay.
//
// A template is a project of its own under "<program folder>/Template/LMV"
// (applications) or ".../TLL" (modules): "<folder>/<T>.lmvproj" beside its
// source folder "<folder>/<T>". The chosen one's sources are copied into
// the new source folder, its "<T>.t" becoming the entry file; the empty
// template writes the built-in entry text.

#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectPrompts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kNamePlaceholder = u"<输入名称>";
inline constexpr std::u16string_view kLocationPlaceholder = u"<选择项目路径>";
inline constexpr std::u16string_view kEmptyTemplateEntry = u"空模版|";
inline constexpr std::u16string_view kSettingsSection = u"配置";
inline constexpr std::u16string_view kNewProjectLocationKey = u"项目新建位置";
inline constexpr std::u16string_view kBrowseLocationTitle = u"请选择项目保存目录：";
inline constexpr std::size_t kProjectNameLimit = 31;

inline constexpr std::u16string_view kWrongTypeMessage = u"错误的项目类型，请选择一种项目类型再操作!";
inline constexpr std::u16string_view kChooseLocationMessage = u"请选择项目路径!";
inline constexpr std::u16string_view kEnterNameMessage = u"请输入项目名称!";
inline constexpr std::u16string_view kBadNameMessage =
    u"请输入正确的项目名称,以中文或者字母或者下划线开头,名称中只能出现中文,字母,下划线,数字!";
inline constexpr std::u16string_view kProjectExistsMessage = u"此路径下已经存在一个同名项目,无法创建,请重试!";
inline constexpr std::u16string_view kBadLocationMessage = u"不合法的项目路径,请先选择正确的项目路径!";
inline constexpr std::u16string_view kSourceFolderFailedMessage = u"创建项目源文件文件夹失败,请重试!";
inline constexpr std::u16string_view kResourceFolderFailedMessage = u"创建资源文件夹失败，请重试!";
inline constexpr std::u16string_view kBuildFolderCreateFailedMessage = u"创建项目生成文件夹失败,请重试!";
inline constexpr std::u16string_view kCompileFolderFailedMessage = u"创建项目编译文件夹失败,请重试!";

// Appends "<folder name>|<file name>" for every project file directly inside
// each sub-folder of folder (sub-folders starting with "." skipped). The
// entries come sorted by folder name, then file name.
void ScanTemplateFolder(std::u16string_view folder, std::vector<std::u16string>& list);

struct NewProjectContext {
    std::u16string programFolder; // holds "Template"
    std::u16string settingsFile;  // "MainSettings.ini"
    std::u16string ideVersion;    // written as Version
};

class NewProjectWizard {
public:
    NewProjectWizard(CurrentProject& project, ProjectFile& file, IProjectPrompts& prompts, IProjectHost& host,
                     NewProjectContext context);

    // --- what the dialog shows and edits ---
    std::u16string name{kNamePlaceholder};
    std::u16string location{kLocationPlaceholder};
    int32_t language = kChineseKeywords;
    int32_t projectType = kApplicationProject;
    int templateIndex = 0; // the drop-down's choice, 0 the empty template

    // Location from the settings, the two template lists, the drop-down.
    void OnInitDialog();
    // The type list's selection moved to the item (0 application, 1 module);
    // other items change nothing.
    void OnTypeChanged(int item);
    void OnBrowse();
    // True when the project was created (the dialog then ends with OK).
    bool OnOK();

    // The drop-down's texts: the display names of the current type's list.
    const std::vector<std::u16string>& TemplateNames() const { return m_templateNames; }
    const std::vector<std::u16string>& AppTemplates() const { return m_appTemplates; }
    const std::vector<std::u16string>& ModuleTemplates() const { return m_moduleTemplates; }

private:
    void FillTemplateList();
    bool CreateProject(int32_t type);
    bool failWith(std::u16string_view message);
    bool writeSources(int32_t type, const std::u16string& sourceDir, const std::u16string& entryPath);

    CurrentProject& m_project;
    ProjectFile& m_file;
    IProjectPrompts& m_prompts;
    IProjectHost& m_host;
    NewProjectContext m_context;
    std::vector<std::u16string> m_appTemplates{std::u16string(kEmptyTemplateEntry)};
    std::vector<std::u16string> m_moduleTemplates{std::u16string(kEmptyTemplateEntry)};
    std::vector<std::u16string> m_templateNames;
};
