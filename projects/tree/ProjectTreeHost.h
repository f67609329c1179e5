#pragma once

// What the project tree asks of the rest of the IDE: the properties pane,
// the function description pane, the editors and the desktop. The projects
// feature implements it over the shell; tests record the calls.

#include <string>
#include <string_view>

struct FunctionDescriptionParts {
    std::u16string prototype;
    std::u16string description;
    std::u16string example;
};

class IProjectTreeHost {
public:
    virtual ~IProjectTreeHost() = default;
    virtual void ShowProjectProperties(std::u16string_view projectName, std::u16string_view projectFile) = 0;
    virtual void ShowFileProperties(std::u16string_view fileName, std::u16string_view path) = 0;
    virtual void ShowFunctionDescription(std::u16string_view owner, std::u16string_view name,
                                         const FunctionDescriptionParts& parts) = 0;
    virtual void OpenScriptFile(std::u16string_view path) = 0;
    // Activates the editor of the file and selects word on the line; false
    // when no editor could be activated.
    virtual bool GoToLineAndSelect(std::u16string_view path, int line, std::u16string_view word) = 0;
    // A folder, in the desktop's file manager; the shell says when none
    // can be started.
    virtual void OpenWithDesktop(std::u16string_view path) = 0;
    // A resource file: web pages, style sheets and scripts open in the IDE's
    // own editors, any other file with the desktop's program for it.
    virtual void OpenFileByType(std::u16string_view path) = 0;
    virtual void GoToEntryFileFunction(std::u16string_view name) = 0;
    virtual void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) = 0;
    virtual void CloseDocumentsOfFile(std::u16string_view path) = 0;
    virtual void SaveAllDocuments() = 0;
    // The new-file dialog in the folder; the created file's name ("x.t"),
    // empty when cancelled.
    virtual std::u16string NewSourceFileIn(std::u16string_view folder) = 0;
    // Runs a command of the IDE by its id (build, compile, clean, debug,
    // new and open project).
    virtual void RunCommand(int commandId) = 0;
    virtual void ShowPropertiesPane() = 0;
    // The target cloud application's name ("" when none was chosen).
    virtual std::u16string CloudAppName() const = 0;
    // A file of the project that the tree did not read (a link, a pipe, a
    // device, unreadable) and why: the shell lists it in a row.
    virtual void ReportRefusedFile(std::u16string_view path, std::u16string_view reason)
    {
        (void)path;
        (void)reason;
    }
    // A source or module listed without its outline: its symbols did not
    // fit in the project's outline (OutlineBudget.h).
    virtual void ReportOutlineLeftOut(std::u16string_view path) { (void)path; }
};
