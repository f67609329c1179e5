#pragma once

// The shell's side of IShell: keeps what the features register (command
// rows, events, pane contents, document classes, start-up steps, the
// project provider) and carries out the services on the main frame once
// it exists. Owned by the application object; made anew at each start.

#include "shell/api/IShell.h"

#include <map>
#include <utility>

class wxWindow;

// What the host needs of the main frame; the frame implements it, so the
// host never knows the frame's class.
class IFrameSide {
public:
    virtual ~IFrameSide() = default;
    virtual wxWindow* FrameWindow() = 0;
    // Any thread.
    virtual void QueueStatus(StatusRequest request) = 0;
    virtual void AddOutputRow(std::u16string_view text) = 0;
    virtual void ClearOutput() = 0;
    virtual bool IsPaneShown(int paneId) const = 0;
    virtual void TogglePane(int paneId) = 0;
    virtual void SetFrameTitle(std::u16string_view title) = 0;
    virtual void SetCaretPosStatus(int line, int column) = 0;
    virtual void SetFileSizeStatus(long long size) = 0;
};

class ShellHost final : public IShell {
public:
    ShellHost();

    CommandTable& Commands() override { return m_commands; }
    ShellEvents& Events() override { return m_events; }
    AppGlobals& Globals() override;
    StartupSteps& Startup() override { return m_steps; }
    void SetPaneContent(int paneId, PaneContentFactory factory) override;
    void SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view) override;
    void SetProjectProvider(IProjectProvider* provider) override;

    IProjectProvider& Project() override;
    std::atomic<bool>& Busy() override { return m_busy; }
    void PostStatus(StatusRequest request) override;
    void AddOutputRow(std::u16string_view text) override;
    void ClearOutput() override;
    void ShowPane(int paneId) override;
    void ShowMessage(std::u16string_view text) override;
    bool OpenDocument(DocumentKind kind, std::u16string_view path) override;
    void RefreshFrameTitle() override;
    void SetFrameTitle(std::u16string_view title) override;
    void AddToRecentFileList(std::u16string_view path) override;
    void RemoveRecentFile(std::u16string_view path) override;
    void SaveAllDocuments() override;
    void CloseEditorDocuments(bool allKinds) override;
    wxWindow* CreateDocumentFrame(wxDocument* document, wxView* view) override;
    bool CloseDocumentFrame(wxView* view, bool deleteWindow) override;
    void SetCaretPosStatus(int line, int column) override;
    void SetFileSizeStatus(long long size) override;
    wxWindow* FrameWindow() override;

    // What the application and the frame read back.
    bool HasProjectProvider() const { return m_project != nullptr; }
    const PaneContentFactory* PaneContent(int paneId) const;
    std::pair<wxClassInfo*, wxClassInfo*> DocumentClasses(DocumentKind kind) const;

    // The frame the services act on; nullptr while there is none.
    void AttachFrame(IFrameSide* frame) { m_frame = frame; }
    // How the recent list and the document services reach the application.
    struct AppServices {
        std::function<void(std::u16string_view)> addToRecentFileList;
        std::function<void(std::u16string_view)> removeRecentFile;
        std::function<void()> saveAllDocuments;
        std::function<void(bool allKinds)> closeEditorDocuments;
    };
    void SetAppServices(AppServices services) { m_appServices = std::move(services); }
    // How OpenDocument reaches the application's templates.
    void SetDocumentOpener(std::function<bool(DocumentKind, std::u16string_view)> opener)
    {
        m_documentOpener = std::move(opener);
    }

private:
    CommandTable m_commands;
    ShellEvents m_events;
    StartupSteps m_steps;
    std::map<int, PaneContentFactory> m_paneContents;
    std::map<DocumentKind, std::pair<wxClassInfo*, wxClassInfo*>> m_documentClasses;
    IProjectProvider* m_project = nullptr;
    AppServices m_appServices;
    std::atomic<bool> m_busy{false};
    // Read by workers posting status; set and cleared on the UI thread.
    std::atomic<IFrameSide*> m_frame{nullptr};
    std::function<bool(DocumentKind, std::u16string_view)> m_documentOpener;
};
