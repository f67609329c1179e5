/*
 * Stands in for the application shell in tests. Each `IShell` call either answers from a public
 * field the test sets or appends its arguments to a public record the test reads afterwards. The
 * fake is also its own `IProjectProvider`, so project questions come from `projectOpen`,
 * `moduleProject` and the path fields until a feature installs another provider. Work posted
 * through the bridge runs at once on the calling thread, and the settings map alone is guarded by
 * a mutex.
 */
#pragma once

// An IShell for tests of the shell's rows and of features, without a
// display: it keeps what a feature registers and records what the
// services were asked (output rows, messages, status requests, opened
// documents, the frame services and document operations), and its project
// answers what the test sets. Its bridge records what workers post.

#include "shell/api/CommandIds.h"
#include "shell/api/IShell.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

// The worker bridge: every posted call, in order.
class FakeBridge : public IShellBridge {
public:
    void PostStatus(StatusRequest request) override { statusRequests.push_back(std::move(request)); }
    void PostOutputLine(std::u16string text, bool mark) override { outputLines.push_back({std::move(text), mark}); }
    void PostClearOutput() override { ++clears; }
    void PostFindRow(ReferenceHit hit) override { findRows.push_back(std::move(hit)); }
    void PostMessageBox(std::u16string text, std::u16string caption, MessageIcon icon) override
    {
        messageBoxes.push_back({std::move(text), std::move(caption), icon});
    }
    // Runs the work immediately on the caller's thread instead of queueing it. A test therefore
    // sees its effects as soon as the post returns, and work that posts again runs nested inside
    // it.
    void PostToUi(std::function<void()> work) override { work(); }

    struct MessageBox {
        std::u16string text;
        std::u16string caption;
        MessageIcon icon;
    };
    std::vector<StatusRequest> statusRequests;
    std::vector<std::pair<std::u16string, bool>> outputLines;
    int clears = 0;
    std::vector<ReferenceHit> findRows;
    std::vector<MessageBox> messageBoxes;
};

class FakeShell : public IShell, public IProjectProvider {
public:
    CommandTable& Commands() override { return commands; }
    ShellEvents& Events() override { return events; }
    AppGlobals& Globals() override { return globals; }
    StartupSteps& Startup() override { return steps; }
    BackgroundTasks& Background() override { return background; }
    void SetPaneContent(int paneId, PaneContentFactory factory) override { panes[paneId] = std::move(factory); }
    void SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view) override
    {
        documentClasses[kind] = {document, view};
    }
    void SetProjectProvider(IProjectProvider* provider) override { projectProvider = provider; }
    void SetScriptViews(IScriptViews* views) override { scriptViews = views; }
    IScriptViews* ScriptViews() override { return scriptViews; }
    void SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter) override
    {
        alertPresenter = std::move(presenter);
    }

    // Falls back to this object while no provider is set. A provider set later answers every
    // following call, and setting nullptr returns to the fake's own fields.
    IProjectProvider& Project() override { return projectProvider ? *projectProvider : *this; }
    // Hands out a reference to the test's flag, so guards read whatever value the test has set at
    // the moment they run.
    std::atomic<bool>& Busy() override { return busy; }
    const std::atomic<bool>& StopRequested() override { return stopRequested; }
    // A section and key that were never written give an empty string, which is indistinguishable
    // from a value written empty. The lock lets reads and writes come from more than one thread.
    std::u16string ReadSetting(std::u16string_view section, std::u16string_view key) override
    {
        const std::lock_guard lock(settingsMutex);
        const auto found = settings.find({std::u16string(section), std::u16string(key)});
        return found == settings.end() ? std::u16string() : found->second;
    }
    // Overwrites any earlier value for the pair and always reports success.
    bool WriteSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value) override
    {
        const std::lock_guard lock(settingsMutex);
        settings[{std::u16string(section), std::u16string(key)}] = std::u16string(value);
        return true;
    }
    // Stores the name and password in `globals` and counts the call; the fake never fails.
    bool SaveLogin(std::u16string_view name, std::u16string_view password) override
    {
        globals.strAccountName.assign(name);
        globals.strAccountPassword.assign(password);
        ++loginsSaved;
        return true;
    }
    // Records the alert, hands it to the presenter if one is set, then stores its id under
    // News/ID. The id is written as decimal text, so 42 becomes "42", through `WriteSetting`, so a
    // later `ReadSetting` sees it.
    void ShowDesktopAlert(const DesktopAlertRecord& record) override
    {
        alerts.push_back(record);
        if (alertPresenter)
            alertPresenter(record);
        WriteSetting(u"News", u"ID", toDecimal(record.id));
    }
    // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 text; -7
    // becomes u"-7".
    static std::u16string toDecimal(int32_t value)
    {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    void PostStatus(StatusRequest request) override { statusRequests.push_back(std::move(request)); }
    void AddOutputRow(std::u16string_view text) override { outputRows.emplace_back(text); }
    void ClearOutput() override { outputRows.clear(); }
    void ClearFindList() override { ++findListClears; }
    void ShowPane(int paneId) override { shownPanes.push_back(paneId); }
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
    // The request is recorded even when `openSucceeds` makes it fail, so a test can check what was
    // attempted either way.
    bool OpenDocument(DocumentKind kind, std::u16string_view path) override
    {
        openedDocuments.push_back({kind, std::u16string(path)});
        return openSucceeds;
    }
    void RefreshFrameTitle() override { ++titleRefreshes; }
    void SetFrameTitle(std::u16string_view title) override { frameTitle.assign(title); }
    void AddToRecentFileList(std::u16string_view path) override { recentFiles.emplace_back(path); }
    void RemoveRecentFile(std::u16string_view path) override { removedRecentFiles.emplace_back(path); }
    // Records whether all kinds were asked for. The same `closeCancelled` flag also decides
    // `CloseAllEditorDocuments`.
    bool CloseEditorDocuments(bool allKinds) override
    {
        closedDocumentKinds.push_back(allKinds);
        return !closeCancelled;
    }
    // No display exists, so no frame window is made; callers get nullptr.
    wxWindow* CreateDocumentFrame(wxDocument*, wxView*) override { return nullptr; }
    bool CloseDocumentFrame(wxView*, bool) override { return true; }
    void SetCaretPosStatus(int line, int column) override { caret = {line, column}; }
    void SetFileSizeStatus(long long size) override { fileSize = size; }
    wxWindow* FrameWindow() override { return nullptr; }

    IShellBridge& Bridge() override { return bridge; }
    void SetStatusText(std::u16string_view text, std::u16string_view tip) override
    {
        statusText = text;
        statusTip = tip;
    }
    void ShowProgressBar(bool show) override { progressShown = show; }
    void SetProgressPos(int position) override { progressPos = position; }
    // Shares `outputRows` with `AddOutputRow`. A marked line also stores its row index, so the
    // third row stored gives 2. `ClearOutput` empties `outputRows` only, not `markedRows`.
    void AddOutputLine(std::u16string_view text, bool mark) override
    {
        outputRows.emplace_back(text);
        if (mark)
            markedRows.push_back(outputRows.size() - 1);
    }
    void StartFindReferences(std::vector<ReferenceHit> hits) override { findHits = std::move(hits); }
    void ShowAllPanes() override { ++allPanesShown; }
    // Records the pane's command id in the same `shownPanes` list that `ShowPane` fills.
    void ShowFunctionDescriptionPane() override { shownPanes.push_back(CommandId::ID_VIEW_DECFUNWNDS); }
    // A set presenter takes every description, so `shownDescriptions` fills only while none is
    // set.
    void ShowFunctionDescription(const FunctionDescriptionShown& texts) override
    {
        if (descriptionPresenter)
            descriptionPresenter(texts);
        else
            shownDescriptions.push_back(texts);
    }
    void SetFunctionDescriptionPresenter(std::function<void(const FunctionDescriptionShown&)> presenter) override
    {
        descriptionPresenter = std::move(presenter);
    }
    // Each call is counted along with its not-done text. The result takes `cancelled` from
    // `saveCancelled` and lists one unwritten entry, with an empty second part, for each path in
    // `notSaved`.
    DocumentsSaved SaveAllDocuments(std::u16string_view notDone) override
    {
        ++saveAllCalls;
        saveAllNotDone.emplace_back(notDone);
        DocumentsSaved saved;
        saved.cancelled = saveCancelled;
        for (const std::u16string& path : notSaved)
            saved.notWritten.push_back({path, {}});
        return saved;
    }
    bool GoToEntryFileFunction(std::u16string_view name) override
    {
        entryFunctions.emplace_back(name);
        return entryFunctionFound;
    }
    bool OpenProjectFromDialog() override
    {
        ++openDialogs;
        return openDialogSucceeds;
    }
    NavigationHistory& Navigation() override { return navigation; }
    void NavigateTo(const NavigationEntry& entry) override { navigatedTo.push_back(entry); }
    void RemoveNavigationEntries(std::u16string_view path) override { navigation.RemoveEntries(path); }
    void ClearNavigationHistory() override { navigation.Clear(); }
    // Runs the compile in place. Only `CompileStackOverflow` is caught: it is posted to the bridge
    // as a Stop message box with the fixed text and caption, and the call returns false. Any other
    // exception passes on to the caller.
    bool RunCompileGuarded(const std::function<bool()>& compile) override
    {
        try {
            return compile();
        } catch (const CompileStackOverflow&) {
            bridge.PostMessageBox(std::u16string(kCompileStackOverflowText),
                                  std::u16string(kCompileStackOverflowCaption), MessageIcon::Stop);
            return false;
        }
    }

    bool ActivateScriptView(std::u16string_view path) override
    {
        activatedViews.emplace_back(path);
        return activateSucceeds;
    }
    // Records the path but opens no view, so callers always get nullptr.
    wxView* OpenScriptViewBehind(std::u16string_view path) override
    {
        openedBehind.emplace_back(path);
        return nullptr;
    }
    void OpenFileByType(std::u16string_view path) override { openedByType.emplace_back(path); }
    bool OpenFolderInFileManager(std::u16string_view folder) override
    {
        openedFolders.emplace_back(folder);
        return true;
    }
    bool CloseAllEditorDocuments() override
    {
        ++closeAllCalls;
        return !closeCancelled;
    }
    void CloseDocumentsOfFile(std::u16string_view path) override { closedFiles.emplace_back(path); }
    void ReloadDocumentsInFolder(std::u16string_view folder) override { reloadedFolders.emplace_back(folder); }
    void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) override
    {
        renamedDocuments.push_back({std::u16string(oldPath), std::u16string(newPath)});
    }
    void RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder) override
    {
        renamedFolders.push_back({std::u16string(oldFolder), std::u16string(newFolder)});
    }
    void OpenStartPage() override { ++startPageOpens; }

    void RaiseFrame() override { ++frameRaises; }
    void ShowVariables(VariableListContent content) override { variables = std::move(content); }
    // Empties the variable list and counts the call, so a test can tell a clearing from an empty
    // `ShowVariables`.
    void ClearVariables() override
    {
        variables = {};
        ++variableClears;
    }
    std::u16string GetVariableTipText(std::string_view utf8Name) override
    {
        variableTipNames.emplace_back(utf8Name);
        return variableTipText;
    }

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
    std::u16string OutputDir() const override { return outputDir; }
    std::u16string BuildDir() const override { return buildDir; }
    // Until a test sets `usedOutputDir`, the folder in use is whatever `SetOutputDir` or the test
    // last put in `outputDir`.
    std::u16string UsedOutputDir() const override { return usedOutputDir.empty() ? outputDir : usedOutputDir; }
    // Besides replacing `outputDir`, each call appends to two parallel records: the folder and
    // whether it was chosen here share an index.
    void SetOutputDir(std::u16string_view folder, bool chosenHere) override
    {
        outputDir.assign(folder);
        outputDirWrites.emplace_back(folder);
        outputDirChosen.push_back(chosenHere);
    }

    FakeBridge bridge;
    std::function<void(const DesktopAlertRecord&)> alertPresenter;
    // Callers only get a const reference through `StopRequested`, so only the test itself can
    // raise this flag.
    std::atomic<bool> stopRequested{false};
    std::mutex settingsMutex;
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> settings;
    int loginsSaved = 0;
    std::vector<DesktopAlertRecord> alerts;
    IScriptViews* scriptViews = nullptr;
    std::u16string outputDir;
    std::u16string buildDir;
    std::u16string usedOutputDir; // the folder the build uses; empty: outputDir
    std::vector<std::u16string> outputDirWrites; // every SetOutputDir, in order
    std::vector<bool> outputDirChosen;           // and whether the user chose that folder
    NavigationHistory navigation;
    int openDialogs = 0;
    // Opening from the dialog fails unless a test turns this on.
    bool openDialogSucceeds = false;
    std::u16string statusText;
    std::u16string statusTip;
    bool progressShown = false;
    int progressPos = 0;
    std::vector<std::size_t> markedRows;
    std::vector<ReferenceHit> findHits;
    int allPanesShown = 0;
    int saveAllCalls = 0;
    bool saveCancelled = false; // the user answers 取消 to a save's question
    bool closeCancelled = false; // 取消 to the question before the editors close
    std::vector<std::u16string> notSaved; // files whose save fails
    std::vector<std::u16string> saveAllNotDone; // what each save-all would name as not done
    std::vector<std::u16string> entryFunctions;
    bool entryFunctionFound = false;
    std::vector<NavigationEntry> navigatedTo;
    std::vector<std::u16string> activatedViews;
    std::vector<std::u16string> openedBehind;
    // Activating a script view succeeds unless a test turns this off.
    bool activateSucceeds = true;
    std::vector<std::u16string> openedByType;
    std::vector<std::u16string> openedFolders; // handed to the file manager
    int closeAllCalls = 0;
    int findListClears = 0; // the output pane's find list emptied
    std::function<void(const FunctionDescriptionShown&)> descriptionPresenter;
    std::vector<FunctionDescriptionShown> shownDescriptions; // while no presenter is set
    std::vector<std::u16string> closedFiles;
    std::vector<std::u16string> reloadedFolders;
    std::vector<std::pair<std::u16string, std::u16string>> renamedDocuments;
    std::vector<std::pair<std::u16string, std::u16string>> renamedFolders;
    int startPageOpens = 0;
    int frameRaises = 0;
    VariableListContent variables;
    int variableClears = 0;
    std::vector<std::string> variableTipNames;
    std::u16string variableTipText;

    CommandTable commands;
    ShellEvents events;
    AppGlobals globals;
    StartupSteps steps;
    BackgroundTasks background;
    std::map<int, PaneContentFactory> panes;
    std::map<DocumentKind, std::pair<wxClassInfo*, wxClassInfo*>> documentClasses;
    IProjectProvider* projectProvider = nullptr;
    std::atomic<bool> busy{false};

    std::vector<StatusRequest> statusRequests;
    std::vector<std::u16string> outputRows;
    std::vector<int> shownPanes;
    std::vector<std::u16string> messages;
    std::vector<std::pair<DocumentKind, std::u16string>> openedDocuments;
    // Opening a document succeeds unless a test turns this off.
    bool openSucceeds = true;
    int titleRefreshes = 0;
    std::u16string frameTitle;
    std::vector<std::u16string> recentFiles;
    std::vector<std::u16string> removedRecentFiles;
    std::vector<bool> closedDocumentKinds;
    // Stays at 0, 0 until `SetCaretPosStatus` is called.
    std::pair<int, int> caret{0, 0};
    // Starts at -1, so a test can tell a reported size of 0 from no report.
    long long fileSize = -1;

    bool projectOpen = false;
    bool moduleProject = false;
    std::u16string projectName;
    std::u16string projectFilePath;
    std::vector<std::u16string> loadedProjects;
    // `LoadProject` fails by default; a test sets this to let a load succeed.
    bool loadSucceeds = false;
};

} // namespace shelltest
