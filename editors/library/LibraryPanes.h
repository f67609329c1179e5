#pragma once

// The library's windows in the IDE: the library view pane (ID_VIEW_CLASSVIEW),
// the function description pane (ID_VIEW_DECFUNWNDS) and the find dialog
// (ID_EDIT_FIND), with the frame services they share: showing a function's
// description, and going to the entry file's function of a name or
// inserting the default interface of that name there. The library view
// refills itself when the catalogue is replaced.

#include "shell/api/IShell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ApiCatalog;
class FileSymbolTable;
class CClassView;
class CKXFunDecWnd;
class CDiaTViewFind;
struct FunctionDescriptionTexts;

// What the library windows need of the open project.
struct EditorProjectFolders {
    std::u16string sourceFolder;  // empty without a project
    std::u16string entryFilePath; // empty when the project has no entry file
};

class LibraryPanes {
public:
    LibraryPanes(ApiCatalog& catalog, FileSymbolTable& symbols);
    ~LibraryPanes();

    void SetProjectFolders(std::function<EditorProjectFolders()> source) { m_projectFolders = std::move(source); }
    void Register(IShell& shell);

    // Brings the description pane forward and shows the five texts there.
    void ShowFunctionDescription(const FunctionDescriptionTexts& texts);
    // Goes to the entry file's function of the name (letter case ignored),
    // or inserts the catalogue's default interface of that name at the
    // caret in the entry file; false when there is no entry file, no editor
    // comes up or there is nothing to insert.
    bool GoToEntryFileFunction(std::u16string_view name);
    // Shows the find dialog (made on first use).
    void ShowFindDialog();

    CClassView* ClassView() const;
    CKXFunDecWnd* DescriptionPane() const;
    CDiaTViewFind* FindDialog() const;

private:
    struct Windows;
    ApiCatalog& m_catalog;
    FileSymbolTable& m_symbols;
    IShell* m_shell = nullptr;
    std::function<EditorProjectFolders()> m_projectFolders;
    std::unique_ptr<Windows> m_windows;
};
