#pragma once

// The library's windows in the IDE: the library view pane (ID_VIEW_CLASSVIEW),
// the function description pane (ID_VIEW_DECFUNWNDS) and the find dialog
// (ID_EDIT_FIND), with the frame's function description service. A double
// click on a default interface goes through the shell's entry-file service
// (IShell::GoToEntryFileFunction). The library view refills itself when the
// catalogue is replaced.

#include "shell/api/IShell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ApiCatalog;
class CClassView;
class CKXFunDecWnd;
class CDiaTViewFind;
struct FunctionDescriptionTexts;

// What the library windows need of the open project.
struct EditorProjectFolders {
    std::u16string sourceFolder; // empty without a project
};

class LibraryPanes {
public:
    explicit LibraryPanes(ApiCatalog& catalog);
    ~LibraryPanes();

    void SetProjectFolders(std::function<EditorProjectFolders()> source) { m_projectFolders = std::move(source); }
    void Register(IShell& shell);

    // Brings the description pane forward and shows the five texts there.
    void ShowFunctionDescription(const FunctionDescriptionTexts& texts);
    // Shows the find dialog (made on first use).
    void ShowFindDialog();

    CClassView* ClassView() const;
    CKXFunDecWnd* DescriptionPane() const;
    CDiaTViewFind* FindDialog() const;

private:
    struct Windows;
    ApiCatalog& m_catalog;
    IShell* m_shell = nullptr;
    std::function<EditorProjectFolders()> m_projectFolders;
    std::unique_ptr<Windows> m_windows;
};
