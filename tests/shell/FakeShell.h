#pragma once

// An IShell for tests of the shell's rows and of features, without a
// display: it keeps what a feature registers and records what the
// services were asked (output rows, messages, status requests, opened
// documents), and its project answers what the test sets.

#include "shell/api/IShell.h"

#include <map>
#include <string>
#include <vector>

namespace shelltest {

class FakeShell : public IShell, public IProjectProvider {
public:
    CommandTable& Commands() override { return commands; }
    ShellEvents& Events() override { return events; }
    AppGlobals& Globals() override { return globals; }
    StartupSteps& Startup() override { return steps; }
    void SetPaneContent(int paneId, PaneContentFactory factory) override { panes[paneId] = std::move(factory); }
    void SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view) override
    {
        documentClasses[kind] = {document, view};
    }
    void SetProjectProvider(IProjectProvider* provider) override { projectProvider = provider; }

    IProjectProvider& Project() override { return projectProvider ? *projectProvider : *this; }
    std::atomic<bool>& Busy() override { return busy; }
    void PostStatus(StatusRequest request) override { statusRequests.push_back(std::move(request)); }
    void AddOutputRow(std::u16string_view text) override { outputRows.emplace_back(text); }
    void ClearOutput() override { outputRows.clear(); }
    void ShowPane(int paneId) override { shownPanes.push_back(paneId); }
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
    bool OpenDocument(DocumentKind kind, std::u16string_view path) override
    {
        openedDocuments.push_back({kind, std::u16string(path)});
        return openSucceeds;
    }
    void RefreshFrameTitle() override { ++titleRefreshes; }
    void SetFrameTitle(std::u16string_view title) override { frameTitle.assign(title); }
    void AddToRecentFileList(std::u16string_view path) override { recentFiles.emplace_back(path); }
    void RemoveRecentFile(std::u16string_view path) override { removedRecentFiles.emplace_back(path); }
    void SaveAllDocuments() override { ++saveAllCalls; }
    void CloseEditorDocuments(bool allKinds) override { closedDocumentKinds.push_back(allKinds); }
    wxWindow* CreateDocumentFrame(wxDocument*, wxView*) override { return nullptr; }
    bool CloseDocumentFrame(wxView*, bool) override { return true; }
    void SetCaretPosStatus(int line, int column) override { caret = {line, column}; }
    void SetFileSizeStatus(long long size) override { fileSize = size; }
    wxWindow* FrameWindow() override { return nullptr; }

    // The built-in project: what the test sets.
    bool IsProjectOpen() const override { return projectOpen; }
    bool IsModuleProject() const override { return moduleProject; }
    std::u16string ProjectName() const override { return projectName; }
    std::u16string ProjectFilePath() const override { return projectFilePath; }
    bool LoadProject(std::u16string_view path) override
    {
        loadedProjects.emplace_back(path);
        return loadSucceeds;
    }

    CommandTable commands;
    ShellEvents events;
    AppGlobals globals;
    StartupSteps steps;
    std::map<int, PaneContentFactory> panes;
    std::map<DocumentKind, std::pair<wxClassInfo*, wxClassInfo*>> documentClasses;
    IProjectProvider* projectProvider = nullptr;
    std::atomic<bool> busy{false};

    std::vector<StatusRequest> statusRequests;
    std::vector<std::u16string> outputRows;
    std::vector<int> shownPanes;
    std::vector<std::u16string> messages;
    std::vector<std::pair<DocumentKind, std::u16string>> openedDocuments;
    bool openSucceeds = true;
    int titleRefreshes = 0;
    std::u16string frameTitle;
    std::vector<std::u16string> recentFiles;
    std::vector<std::u16string> removedRecentFiles;
    int saveAllCalls = 0;
    std::vector<bool> closedDocumentKinds;
    std::pair<int, int> caret{0, 0};
    long long fileSize = -1;

    bool projectOpen = false;
    bool moduleProject = false;
    std::u16string projectName;
    std::u16string projectFilePath;
    std::vector<std::u16string> loadedProjects;
    bool loadSucceeds = false;
};

} // namespace shelltest
