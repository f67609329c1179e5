#pragma once

// What the shell asks of the subsystems built on top of it: the open
// project (projects), the symbol tables (code editors). Each hook is empty
// until its subsystem installs it; the shell then acts as if no project is
// open and no project can be loaded.

#include <functional>
#include <string>
#include <string_view>

struct ShellHooks {
    std::function<bool()> isProjectOpen;
    std::function<bool()> isModuleProject;
    std::function<std::u16string()> projectName;
    std::function<std::u16string()> projectFilePath;
    // Loads a project file into the main frame; true on success.
    std::function<bool(std::u16string_view path)> loadProject;
    std::function<void()> clearSymbolTables;

    bool ProjectOpen() const { return isProjectOpen && isProjectOpen(); }
    bool ModuleProject() const { return isModuleProject && isModuleProject(); }
    std::u16string ProjectName() const { return projectName ? projectName() : std::u16string(); }
    std::u16string ProjectFilePath() const { return projectFilePath ? projectFilePath() : std::u16string(); }
    bool CanLoadProjects() const { return static_cast<bool>(loadProject); }
};

extern ShellHooks g_ShellHooks;
