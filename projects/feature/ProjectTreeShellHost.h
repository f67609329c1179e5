/*
 * Implements IProjectTreeHost by holding references to the shell, the properties presenter and the
 * editor links, all of which must outlive the host. It also keeps its own copy of the
 * new-source-file callback.
 */
#pragma once

// The project tree's host over the shell: the properties pane's presenter,
// the documents and commands of the shell, and what the program wired in
// from the editors. Parts the program did not wire do nothing.

#include "projects/properties/ProjectProperties.h"
#include "projects/tree/ProjectSymbols.h"
#include "projects/tree/ProjectTreeHost.h"

#include "shell/api/IShell.h"

#include <functional>

class ProjectTreeShellHost final : public IProjectTreeHost {
public:
    // newSourceFileIn gets the folder and returns the name of the file it created, or an empty
    // name when none was created.
    ProjectTreeShellHost(IShell& shell, ProjectProperties& properties, const EditorLinks& links,
                         std::function<std::u16string(std::u16string_view folder)> newSourceFileIn);

    void ShowProjectProperties(std::u16string_view projectName, std::u16string_view projectFile) override;
    void ShowFileProperties(std::u16string_view fileName, std::u16string_view path) override;
    void ShowFunctionDescription(std::u16string_view owner, std::u16string_view name,
                                 const FunctionDescriptionParts& parts) override;
    void OpenScriptFile(std::u16string_view path) override;
    bool GoToLineAndSelect(std::u16string_view path, int line, std::u16string_view word) override;
    void OpenWithDesktop(std::u16string_view path) override;
    void OpenFileByType(std::u16string_view path) override;
    void GoToEntryFileFunction(std::u16string_view name) override;
    void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) override;
    void CloseDocumentsOfFile(std::u16string_view path) override;
    void SaveAllDocuments() override;
    std::u16string NewSourceFileIn(std::u16string_view folder) override;
    void RunCommand(int commandId) override;
    void ShowPropertiesPane() override;
    std::u16string CloudAppName() const override;
    void ReportRefusedFile(std::u16string_view path, std::u16string_view reason) override;
    void ReportOutlineLeftOut(std::u16string_view path) override;

private:
    IShell& m_shell;
    ProjectProperties& m_properties;
    // This is a reference to the caller's links, not a copy, so links changed later on the owner
    // are seen here.
    const EditorLinks& m_links;
    // This is an owned copy and may be empty, in which case NewSourceFileIn returns an empty name.
    std::function<std::u16string(std::u16string_view)> m_newSourceFileIn;
};
