#pragma once

// The shell's side of IShell: keeps what the features register (command
// rows, events, pane contents, document classes, start-up steps, the
// project provider, the script views) and carries out the services on the
// main frame and the application's documents once they exist. Owned by the
// application object; made anew at each start.

#include "shell/api/IShell.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class wxWindow;
struct JumpTarget;

// What the host needs of the main frame; the frame implements it, so the
// host never knows the frame's class. UI thread only, but QueueStatus.
class IFrameSide {
public:
    virtual ~IFrameSide() = default;
    virtual wxWindow* FrameWindow() = 0;
    // Any thread.
    virtual void QueueStatus(StatusRequest request) = 0;
    virtual void AddOutputLine(std::u16string_view text, bool mark) = 0;
    virtual void ClearOutput() = 0;
    // Shows the output pane with its find list emptied and in front.
    virtual void BeginFindList() = 0;
    virtual void ClearFindList() = 0;
    virtual void AddFindRow(const ReferenceHit& hit) = 0;
    virtual bool IsPaneShown(int paneId) const = 0;
    virtual void TogglePane(int paneId) = 0;
    virtual void ShowAllPanes() = 0;
    virtual void ShowFunctionDescriptionPane() = 0;
    virtual void SetFrameTitle(std::u16string_view title) = 0;
    virtual void SetStatusText(std::u16string_view text, std::u16string_view tip) = 0;
    virtual void SetCaretPosStatus(int line, int column) = 0;
    virtual void SetFileSizeStatus(long long size) = 0;
    virtual void ShowProgressBar(bool show) = 0;
    virtual void SetProgressPos(int position) = 0;
    virtual void RaiseFrame() = 0;
    virtual void ShowVariables(VariableListContent content) = 0;
    virtual void ClearVariables() = 0;
    virtual std::u16string GetVariableTipText(std::string_view utf8Name) = 0;
};

// What the host needs of the application's documents; the application
// implements it. UI thread only.
class IDocumentSide {
public:
    virtual ~IDocumentSide() = default;
    virtual bool OpenDocument(DocumentKind kind, std::u16string_view path) = 0;
    virtual bool ActivateScriptView(std::u16string_view path) = 0;
    virtual wxView* OpenScriptViewBehind(std::u16string_view path) = 0;
    // Activates the open script views of the file without opening it;
    // false when none shows it.
    virtual bool ActivateOpenScriptViews(std::u16string_view path) = 0;
    virtual void OpenFileByType(std::u16string_view path) = 0;
    // False, with every document open, when a question stopped it.
    virtual bool CloseAllEditorDocuments() = 0;
    virtual void CloseDocumentsOfFile(std::u16string_view path) = 0;
    virtual void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) = 0;
    virtual void RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder) = 0;
    virtual void ReloadDocumentsInFolder(std::u16string_view folder) = 0;
    virtual void OpenStartPage() = 0;
};

class ShellHost final : public IShell {
public:
    ShellHost();
    ~ShellHost() override;

    CommandTable& Commands() override { return m_commands; }
    ShellEvents& Events() override { return m_events; }
    AppGlobals& Globals() override;
    StartupSteps& Startup() override { return m_steps; }
    BackgroundTasks& Background() override { return m_background; }
    void SetPaneContent(int paneId, PaneContentFactory factory) override;
    void SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view) override;
    void SetProjectProvider(IProjectProvider* provider) override;
    void SetScriptViews(IScriptViews* views) override { m_scriptViews = views; }
    IScriptViews* ScriptViews() override { return m_scriptViews; }
    void SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter) override
    {
        m_alertPresenter = std::move(presenter);
    }

    IProjectProvider& Project() override;
    std::atomic<bool>& Busy() override { return m_busy; }
    const std::atomic<bool>& StopRequested() override;
    std::u16string ReadSetting(std::u16string_view section, std::u16string_view key) override;
    bool WriteSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value) override;
    bool SaveLogin(std::u16string_view name, std::u16string_view password) override;
    void ShowDesktopAlert(const DesktopAlertRecord& record) override;
    void PostStatus(StatusRequest request) override;
    void AddOutputRow(std::u16string_view text) override;
    void ClearOutput() override;
    void ClearFindList() override;
    void ShowPane(int paneId) override;
    void ShowMessage(std::u16string_view text) override;
    bool OpenDocument(DocumentKind kind, std::u16string_view path) override;
    void RefreshFrameTitle() override;
    void SetFrameTitle(std::u16string_view title) override;
    void AddToRecentFileList(std::u16string_view path) override;
    void RemoveRecentFile(std::u16string_view path) override;
    bool CloseEditorDocuments(bool allKinds) override;
    wxWindow* CreateDocumentFrame(wxDocument* document, wxView* view) override;
    bool CloseDocumentFrame(wxView* view, bool deleteWindow) override;
    void SetCaretPosStatus(int line, int column) override;
    void SetFileSizeStatus(long long size) override;
    wxWindow* FrameWindow() override;

    IShellBridge& Bridge() override { return *m_bridge; }
    void SetStatusText(std::u16string_view text, std::u16string_view tip) override;
    void ShowProgressBar(bool show) override;
    void SetProgressPos(int position) override;
    void AddOutputLine(std::u16string_view text, bool mark) override;
    void StartFindReferences(std::vector<ReferenceHit> hits) override;
    void ShowAllPanes() override;
    void ShowFunctionDescriptionPane() override;
    void ShowFunctionDescription(const FunctionDescriptionShown& texts) override;
    void SetFunctionDescriptionPresenter(std::function<void(const FunctionDescriptionShown&)> presenter) override
    {
        m_descriptionPresenter = std::move(presenter);
    }
    DocumentsSaved SaveAllDocuments(std::u16string_view notDone) override;
    bool GoToEntryFileFunction(std::u16string_view name) override;
    bool OpenProjectFromDialog() override;
    NavigationHistory& Navigation() override { return m_navigation; }
    void NavigateTo(const NavigationEntry& entry) override;
    void RemoveNavigationEntries(std::u16string_view path) override;
    void ClearNavigationHistory() override;
    bool RunCompileGuarded(const std::function<bool()>& compile) override;

    bool ActivateScriptView(std::u16string_view path) override;
    wxView* OpenScriptViewBehind(std::u16string_view path) override;
    void OpenFileByType(std::u16string_view path) override;
    bool OpenFolderInFileManager(std::u16string_view folder) override;
    bool CloseAllEditorDocuments() override;
    void CloseDocumentsOfFile(std::u16string_view path) override;
    void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) override;
    void RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder) override;
    void ReloadDocumentsInFolder(std::u16string_view folder) override;
    void OpenStartPage() override;

    void RaiseFrame() override;
    void ShowVariables(VariableListContent content) override;
    void ClearVariables() override;
    std::u16string GetVariableTipText(std::string_view utf8Name) override;

    // What the application and the frame read back.
    const std::function<void(const DesktopAlertRecord&)>& AlertPresenter() const { return m_alertPresenter; }
    bool HasProjectProvider() const { return m_project != nullptr; }
    IScriptViews* ScriptViews() const { return m_scriptViews; }
    const PaneContentFactory* PaneContent(int paneId) const;
    std::pair<wxClassInfo*, wxClassInfo*> DocumentClasses(DocumentKind kind) const;
    // Jumps to a row's target: the script view of the file, then its line
    // (and, for a find row, its match or word). False when no view comes up.
    bool JumpTo(const JumpTarget& target);

    // How the recent list and the document services reach the application.
    struct AppServices {
        std::function<void(std::u16string_view)> addToRecentFileList;
        std::function<void(std::u16string_view)> removeRecentFile;
        // Saves the modified editor documents with a file of every kind
        // (the script documents only with the argument true).
        std::function<DocumentsSaved(bool scriptDocuments)> saveEditorDocuments;
        // The one close of the editors; false when a question stopped it.
        std::function<bool(bool allKinds)> closeEditorDocuments;
    };
    void SetAppServices(AppServices services) { m_appServices = std::move(services); }
    // The frame the services act on; nullptr while there is none (also
    // joins the find-references worker).
    void AttachFrame(IFrameSide* frame);
    IFrameSide* Frame() const;
    void AttachDocuments(IDocumentSide* documents) { m_documents = documents; }
    // Waits for the find-references worker.
    void JoinWorkers();

    // Shared with the calls a worker posts, so that a call arriving after
    // the frame (or this host) is gone finds no frame and is dropped.
    struct FrameSlot {
        std::atomic<IFrameSide*> frame{nullptr};
    };

private:
    // SaveAllDocuments without its box.
    DocumentsSaved saveEveryEditor();

    CommandTable m_commands;
    ShellEvents m_events;
    StartupSteps m_steps;
    BackgroundTasks m_background;
    std::map<int, PaneContentFactory> m_paneContents;
    std::map<DocumentKind, std::pair<wxClassInfo*, wxClassInfo*>> m_documentClasses;
    IProjectProvider* m_project = nullptr;
    AppServices m_appServices;
    IScriptViews* m_scriptViews = nullptr;
    std::function<void(const DesktopAlertRecord&)> m_alertPresenter;
    std::function<void(const FunctionDescriptionShown&)> m_descriptionPresenter;
    IDocumentSide* m_documents = nullptr;
    std::atomic<bool> m_busy{false};
    std::shared_ptr<FrameSlot> m_slot;
    std::unique_ptr<IShellBridge> m_bridge;
    NavigationHistory m_navigation;
    std::thread m_findWorker;
};
