#pragma once

// The projects as a feature of the IDE. It owns the current project and
// the project file, answers the shell's questions about the open project
// (IProjectProvider), takes over the new-project (ID_FILE_NEW) and
// open-project (ID_FILE_OPEN) commands, and publishes ProjectOpened on the
// shell's events when a project has been opened: code assistance rebuilds
// its completion keywords on it and the project tree refills itself.
//
// Every route that replaces the current project (the two commands, the
// recent list, the command line, the start page) ends in LoadProject,
// which refuses while a compile, build, upload or backup runs, and opens a
// project of an installed copy's examples from the user's copy of it
// (ExampleCopy.h), with the shell's program and data folders.

#include "shell/api/IShell.h"

#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectLoader.h"
#include "projects/feature/ProjectTreeShellHost.h"
#include "projects/feature/ProjectWindows.h"
#include "projects/properties/ProjectProperties.h"
#include "projects/tllinfo/TllDescriptionEditor.h"
#include "projects/tree/ProjectTree.h"
#include "projects/tree/ProjectTreeCommands.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ProjectsFeature final : public IFeature, public IProjectProvider, private IProjectHost {
public:
    explicit ProjectsFeature(std::unique_ptr<IProjectWindows> windows);
    ~ProjectsFeature() override;

    void Register(IShell& shell) override;

    // IProjectProvider
    bool IsProjectOpen() const override;
    bool IsModuleProject() const override;
    std::u16string ProjectName() const override;
    std::u16string ProjectFilePath() const override;
    bool LoadProject(std::u16string_view path) override;
    std::u16string EntryFilePath() const override;
    bool UsesEnglishKeywords() const override;
    std::u16string OutputDir() const override;
    std::u16string UsedOutputDir() const override;
    std::u16string BuildDir() const override;
    void SetOutputDir(std::u16string_view folder, bool chosenHere) override;
    void ShowFileProperties(std::u16string_view fileName, std::u16string_view path) override;

    // ID_FILE_NEW: the wizard, then the new project is opened.
    bool NewProject();
    // ID_FILE_OPEN: the open dialog, then the load.
    bool OpenProject();
    // "新建文件" in the folder (the project tree offers it with the source
    // folder); true when a file was created and opened.
    bool NewSourceFileIn(std::u16string_view folder);

    // The project tree, the properties pane and the module description
    // editor need code assistance's tables and the editors: the program
    // hands them in before Register. Without them the panes stay empty.
    void SetCodeAssistance(IProjectSymbols* symbols, EditorLinks links);
    // The project tree reads and outlines a project's files on a worker
    // thread, handing the outlines to the UI thread through the shell's
    // bridge, so that the window answers while they are read. Before
    // Register; without it the tree outlines them on the calling thread.
    void OutlineFilesOnWorker() { m_outlineOnWorker = true; }
    // The editor's caret entered a function: its prototype goes to the
    // properties pane's function list.
    void ShowFunctionPrototype(std::u16string_view prototype) { m_windows->ShowFunctionPrototype(prototype); }
    ProjectTree* Tree() { return m_tree.get(); }
    ProjectTreeCommands* TreeCommands() { return m_treeCommands.get(); }
    ProjectProperties* Properties() { return m_properties.get(); }
    TllDescriptionEditor* TllEditor() { return m_tllEditor.get(); }

    // The open project, for workers: a copy taken under the lock.
    ProjectState Snapshot() const { return m_current.Snapshot(); }
    CurrentProject& Current() { return m_current; }
    ProjectFile& File() { return m_file; }

    // Set while the automatic or manual backup copies the project; a
    // project switch waits for it (the backups feature sets it).
    void SetBackupRunning(std::function<bool()> backupRunning) { m_backupRunning = std::move(backupRunning); }

private:
    // IProjectHost
    bool IsBusy() const override;
    bool SaveAllDocuments(std::u16string_view notDone) override;
    bool CloseDocumentsForProjectSwitch() override;
    void ProjectOpened(std::u16string_view projectFile) override;
    void OpenScriptFile(std::u16string_view path) override;
    void AddToRecentFileList(std::u16string_view path) override;
    void RemoveRecentFile(std::u16string_view path) override;
    void SetFrameTitle(std::u16string_view title) override;
    void ReportRefusedFile(std::u16string_view path, std::u16string_view reason) override;

    std::unique_ptr<IProjectWindows> m_windows;
    IShell* m_shell = nullptr;
    CurrentProject m_current;
    ProjectFile m_file;
    ProjectLoader m_loader;
    std::function<bool()> m_backupRunning;
    bool m_outlineOnWorker = false;

    void RegisterTreeAndProperties(IShell& shell);
    // The output folder becomes folder; chosenHere: the user chose it on
    // this machine, which the user's settings remember for the project.
    void UseOutputDir(std::u16string_view folder, bool chosenHere);
    std::u16string CreateSourceFileIn(std::u16string_view folder);

    IProjectSymbols* m_symbols = nullptr;
    EditorLinks m_editorLinks;
    std::unique_ptr<ProjectProperties> m_properties;
    std::unique_ptr<ProjectTreeShellHost> m_treeHost;
    std::unique_ptr<ProjectTree> m_tree;
    std::unique_ptr<ProjectTreeCommands> m_treeCommands;
    std::unique_ptr<TllDescriptionEditor> m_tllEditor;
};
