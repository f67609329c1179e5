#pragma once

// The properties pane's logic ("属性"): the grid's content for the project
// (groups "基本", "项目", "项目信息") or for one source file ("基本"), the
// version-information edits with their four-part check, the rename of a
// file from the grid and the build folder. The grid is always rebuilt
// whole from Groups(); the window draws it and reports edits back.
//
// Refusals put the property back (the grid is rebuilt from the stored
// values); invalid versions show their message; a failed rename shows
// "重命名失败". Writes to the project file go through setProjectValue.

#include "projects/core/CurrentProject.h"

#include "shell/api/AppGlobals.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ShownKind : int { Project = 256, SourceFile = 257, Nothing = 258 };

struct GridProperty {
    std::u16string label;
    std::u16string value;
    std::u16string description;
    bool enabled = true;
    bool editable = true;
    bool browseButton = false; // "生成目录"
};

struct GridGroup {
    std::u16string label;
    std::vector<GridProperty> properties;
};

// Three separators in a text of digits and dots ("1.2.3.4"; see the tests
// for the exact rule).
bool IsFourPartVersion(std::u16string_view text);

class ProjectProperties {
public:
    struct Environment {
        std::function<ProjectState()> project;
        std::function<bool(std::u16string_view section, std::u16string_view key, std::u16string_view value)> setProjectValue;
        std::function<void(std::u16string_view folder)> setOutputDir;
        std::function<void(std::u16string_view)> showMessage;
        // Renames the file in the project tree (and on disk); true when the
        // file now has the new name.
        std::function<bool(std::u16string_view oldPath, std::u16string_view newName)> renameSourceFile;
        // The folder the build really puts the package or module in (the
        // project's build folder when the project file's build path is not
        // used): what "生成目录" shows and its chooser starts in. Unset:
        // the project's OutputDir.
        std::function<std::u16string()> usedOutputDir;
    };
    ProjectProperties(Environment environment, VersionInformation versionInfo);

    // Called whenever the grid's content was rebuilt (the window redraws).
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }
    // Called when a file is shown: the function list above the grid
    // empties, so no other file's functions stay listed for it.
    void SetFunctionListEmptier(std::function<void()> empty) { m_emptyFunctionList = std::move(empty); }

    void ShowFileProperties(std::u16string_view fileName, std::u16string_view path);
    void ShowProjectProperties(std::u16string_view projectName, std::u16string_view projectFile);
    // An empty grid: the shown project was closed, so neither its file nor
    // one of its source files may stay there to be edited.
    void ShowNothing();
    // The file's editor closed: a grid showing that file empties.
    void ForgetFile(std::u16string_view path);
    // An edit of the property with that label (old and new value).
    void OnPropertyChanged(std::u16string_view label, std::u16string_view oldValue, std::u16string_view newValue);
    // The folder chosen with the browse button of "生成目录".
    void OnBuildFolderChosen(std::u16string_view folder);
    // The browse button of "生成目录" (its text cannot be typed): runs the
    // folder chooser with browseInProgress set; a chosen folder becomes the
    // output folder. The chooser starts in the folder shown (the one the
    // build uses); Open there changes nothing, so a build path a project
    // file proposed never becomes the user's choice by a confirmation. The
    // grid is told to rebuild only after the chooser has closed, as the
    // button's property must outlive its handler.
    void BrowseBuildFolder(const std::function<std::optional<std::u16string>()>& chooseFolder);
    // The folder "生成目录" shows.
    std::u16string ShownBuildFolder() const;

    const std::vector<GridGroup>& Groups() const { return m_groups; }
    ShownKind Shown() const { return m_shownKind; }
    const std::u16string& ShownPath() const { return m_shownPath; }
    const VersionInformation& VersionInfo() const { return m_versionInfo; }
    // Set while the folder browser is open: activating an editor must not
    // rebuild the grid then (a content change waits until it has closed).
    bool browseInProgress = false;

    void SetVersionInfoValue(std::u16string_view key, std::u16string_view text);

private:
    void ProjectEdit(std::u16string_view label, std::u16string_view newValue);
    void RenameFromGrid(std::u16string_view oldValue, std::u16string_view newValue);
    void RebuildProject();
    void NotifyChanged();

    Environment m_env;
    VersionInformation m_versionInfo;
    ShownKind m_shownKind = ShownKind::Nothing;
    std::u16string m_shownPath;
    std::vector<GridGroup> m_groups;
    std::function<void()> m_changed;
    std::function<void()> m_emptyFunctionList;
    bool m_changePending = false;
};
