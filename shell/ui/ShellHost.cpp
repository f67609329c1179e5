/*
 * Gives features one host for shell services. Calls on the UI thread go straight to whatever frame
 * is attached in a shared FrameSlot. Output, status and message calls made on another thread are
 * instead wrapped in lambdas that ShellBridge posts through wxTheApp->CallAfter. Registries of
 * pane factories and document classes, a project provider that falls back to NoProject, and
 * optional document, script-view and app-service hooks are each checked before use.
 * Find-references listings run on one worker thread, which is joined before a new listing starts,
 * when the frame detaches and when the host is destroyed.
 */
#include "shell/ui/ShellHost.h"

#include "shell/api/FilesNotWritten.h"

#include "shell/core/AppState.h"
#include "shell/ui/BrowserLauncher.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/core/MainSettings.h"
#include "shell/core/SavedAccount.h"
#include "shell/ui/FrameEvents.h"
#include "shell/core/EntryFunctionJump.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/OutputRows.h"
#include "shell/ui/Documents.h"
#include "shell/ui/FocusKept.h"
#include "shell/ui/WxText.h"
#include "support/text/JobGuard.h"
#include "support/wx/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <algorithm>

namespace {

// The project provider until the projects feature sets one: no project is
// open and none can be loaded.
class NoProject final : public IProjectProvider {
public:
    bool IsProjectOpen() const override { return false; }
    bool IsModuleProject() const override { return false; }
    std::u16string ProjectName() const override { return {}; }
    std::u16string ProjectFilePath() const override { return {}; }
    // Refuses every path, so a load tried before any provider is set reports failure.
    bool LoadProject(std::u16string_view) override { return false; }
};

// The single shared fallback that Project() returns whenever m_project is null.
NoProject g_noProject;

long messageStyle(MessageIcon icon)
{
    // Maps the bridge's icon kind to wxWidgets style bits; for example Warning gives wxOK |
    // wxICON_WARNING, while None or a value outside the enum falls through to a plain OK box.
    switch (icon) {
    case MessageIcon::Information: return wxOK | wxICON_INFORMATION;
    case MessageIcon::Warning: return wxOK | wxICON_WARNING;
    case MessageIcon::Stop: return wxOK | wxICON_ERROR;
    case MessageIcon::None: break;
    }
    return wxOK;
}

// Posts each call, with copies of its arguments, to the UI thread through
// the application object; there it acts on whatever frame is attached then.
class ShellBridge final : public IShellBridge {
public:
    // The bridge holds its own reference to the host's slot, so both read and write one frame
    // pointer.
    explicit ShellBridge(std::shared_ptr<ShellHost::FrameSlot> slot) : m_slot(std::move(slot)) {}

    void PostStatus(StatusRequest request) override
    {
        onFrame([request = std::move(request)](IFrameSide& frame) { frame.QueueStatus(request); });
    }
    void PostOutputLine(std::u16string text, bool mark) override
    {
        onFrame([text = std::move(text), mark](IFrameSide& frame) { frame.AddOutputLine(text, mark); });
    }
    void PostClearOutput() override
    {
        onFrame([](IFrameSide& frame) { frame.ClearOutput(); });
    }
    void PostFindRow(ReferenceHit hit) override
    {
        onFrame([hit = std::move(hit)](IFrameSide& frame) { frame.AddFindRow(hit); });
    }
    void PostMessageBox(std::u16string text, std::u16string caption, MessageIcon icon) override
    {
        onFrame([text = std::move(text), caption = std::move(caption), icon](IFrameSide& frame) {
            // The owner window is looked up when the box is shown, not when it is posted, so it
            // follows whichever frame is attached by then.
            ShowMessageBox(ToWx(text), ToWx(caption), messageStyle(icon), frame.FrameWindow());
        });
    }
    void PostToUi(std::function<void()> work) override
    {
        // Without an application object the work is dropped rather than run inline on the calling
        // thread.
        if (wxTheApp)
            wxTheApp->CallAfter([work = std::move(work)] { work(); });
    }

private:
    template <typename Work>
    void onFrame(Work work)
    {
        if (!wxTheApp)
            return;
        // The slot is captured as a shared_ptr copy and read on the UI thread at run time, so
        // queued work can outlive the host; a frame detached or cleared between posting and
        // running receives nothing.
        wxTheApp->CallAfter([slot = m_slot, work = std::move(work)] {
            if (IFrameSide* frame = slot->frame.load())
                work(*frame);
        });
    }

    // Shared with ShellHost::m_slot; each queued lambda copies it, keeping the slot alive until
    // that lambda has run.
    std::shared_ptr<ShellHost::FrameSlot> m_slot;
};

} // namespace

ShellHost::ShellHost()
    : m_slot(std::make_shared<FrameSlot>()), m_bridge(std::make_unique<ShellBridge>(m_slot))
{
}

ShellHost::~ShellHost()
{
    // Clearing the frame first makes any work still queued find no frame. Joining then ends the
    // find worker, which posts through the raw bridge pointer, before m_bridge is destroyed.
    m_slot->frame = nullptr;
    JoinWorkers();
}

AppGlobals& ShellHost::Globals()
{
    return g_App;
}

void ShellHost::SetPaneContent(int paneId, PaneContentFactory factory)
{
    // Setting a factory for an id that already has one replaces it.
    m_paneContents[paneId] = std::move(factory);
}

void ShellHost::SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view)
{
    // A later registration for the same kind replaces the earlier document/view pair.
    m_documentClasses[kind] = {document, view};
}

void ShellHost::SetProjectProvider(IProjectProvider* provider)
{
    m_project = provider;
}

IProjectProvider& ShellHost::Project()
{
    return m_project ? *m_project : g_noProject;
}

const PaneContentFactory* ShellHost::PaneContent(int paneId) const
{
    const auto found = m_paneContents.find(paneId);
    // Null when no factory was registered for the id.
    return found == m_paneContents.end() ? nullptr : &found->second;
}

std::pair<wxClassInfo*, wxClassInfo*> ShellHost::DocumentClasses(DocumentKind kind) const
{
    const auto found = m_documentClasses.find(kind);
    // An unregistered kind yields a pair of null class infos.
    return found == m_documentClasses.end() ? std::pair<wxClassInfo*, wxClassInfo*>{} : found->second;
}

void ShellHost::AttachFrame(IFrameSide* frame)
{
    // Detaching with null also waits for a running find listing to finish.
    m_slot->frame = frame;
    if (!frame)
        JoinWorkers();
}

IFrameSide* ShellHost::Frame() const
{
    // An atomic load, so the UI thread and posted work read the same pointer.
    return m_slot->frame.load();
}

void ShellHost::JoinWorkers()
{
    // Only a started, not yet joined worker is joined, so repeated calls do nothing further.
    if (m_findWorker.joinable())
        m_findWorker.join();
}

void ShellHost::PostStatus(StatusRequest request)
{
    if (IFrameSide* frame = Frame())
        frame->QueueStatus(std::move(request));
}

void ShellHost::AddOutputRow(std::u16string_view text)
{
    // Plain rows are the unmarked case of AddOutputLine.
    AddOutputLine(text, false);
}

// The output and status services called off the UI thread (by a worker
// that should have used the bridge) go through the bridge all the same, so
// no window is touched from a worker.
void ShellHost::AddOutputLine(std::u16string_view text, bool mark)
{
    // The view is copied into an owned string because the caller's buffer may be gone when the
    // posted work runs.
    if (!wxThread::IsMain()) {
        m_bridge->PostOutputLine(std::u16string(text), mark);
        return;
    }
    if (IFrameSide* frame = Frame())
        frame->AddOutputLine(text, mark);
}

void ShellHost::ClearOutput()
{
    if (!wxThread::IsMain()) {
        m_bridge->PostClearOutput();
        return;
    }
    if (IFrameSide* frame = Frame())
        frame->ClearOutput();
}

void ShellHost::ClearFindList()
{
    if (IFrameSide* frame = Frame())
        frame->ClearFindList();
}

// A pane a feature shows for what it reports: the keys stay where they are.
void ShellHost::ShowPane(int paneId)
{
    // Only a hidden pane is toggled, since toggling a shown pane would hide it.
    if (IFrameSide* frame = Frame(); frame && !frame->IsPaneShown(paneId)) {
        const FocusKept keys;
        frame->TogglePane(paneId);
    }
}

void ShellHost::ShowMessage(std::u16string_view text)
{
    if (!wxThread::IsMain()) {
        // Off the UI thread the product name is copied as the caption and no icon is used, which
        // matches the plain wxOK box of the direct path.
        m_bridge->PostMessageBox(std::u16string(text), std::u16string(kProductName), MessageIcon::None);
        return;
    }
    // With no frame attached the box has a null owner.
    ShowMessageBox(ToWx(text), ToWx(kProductName), wxOK, FrameWindow());
}

bool ShellHost::OpenDocument(DocumentKind kind, std::u16string_view path)
{
    // False when no document service has been set.
    return m_documents && m_documents->OpenDocument(kind, path);
}

void ShellHost::RefreshFrameTitle()
{
    if (IFrameSide* frame = Frame())
        frame->SetFrameTitle(FormatFrameTitle(Project().ProjectName()));
}

void ShellHost::SetFrameTitle(std::u16string_view title)
{
    if (IFrameSide* frame = Frame())
        frame->SetFrameTitle(title);
}

void ShellHost::AddToRecentFileList(std::u16string_view path)
{
    // The recent-file services are optional callbacks; when one is unset the call does nothing.
    if (m_appServices.addToRecentFileList)
        m_appServices.addToRecentFileList(path);
}

void ShellHost::RemoveRecentFile(std::u16string_view path)
{
    if (m_appServices.removeRecentFile)
        m_appServices.removeRecentFile(path);
}

// Both ways of closing the editors of a project (all of them, or the
// script editors a project switch closes) end here: what code assistance,
// the history and the find list hold of the closed files goes with them,
// so the next project starts from its own files only. A close the user
// stopped (取消, or a save that failed) leaves all of it as it was.
bool ShellHost::CloseEditorDocuments(bool allKinds)
{
    // A missing close service counts as a successful close, so the clearing below still runs. Only
    // a service that returns false stops it.
    if (m_appServices.closeEditorDocuments && !m_appServices.closeEditorDocuments(allKinds))
        return false;
    // Symbol tables are cleared only when a feature has supplied that step.
    if (m_steps.clearSymbolTables)
        m_steps.clearSymbolTables();
    ClearNavigationHistory();
    ClearFindList();
    return true;
}

wxWindow* ShellHost::FrameWindow()
{
    IFrameSide* frame = Frame();
    return frame ? frame->FrameWindow() : nullptr;
}

wxWindow* ShellHost::CreateDocumentFrame(wxDocument* document, wxView* view)
{
    return OpenChildFrame(document, view);
}

bool ShellHost::CloseDocumentFrame(wxView* view, bool deleteWindow)
{
    // The view must be non-null, because it is dereferenced.
    return CloseViewInFrame(*view, deleteWindow);
}

void ShellHost::SetCaretPosStatus(int line, int column)
{
    if (IFrameSide* frame = Frame())
        frame->SetCaretPosStatus(line, column);
}

void ShellHost::SetFileSizeStatus(long long size)
{
    if (IFrameSide* frame = Frame())
        frame->SetFileSizeStatus(size);
}

void ShellHost::SetStatusText(std::u16string_view text, std::u16string_view tip)
{
    if (!wxThread::IsMain()) {
        // Text and tip are copied into owned strings, and the slot copy lets the work find
        // whichever frame is attached when it runs.
        m_bridge->PostToUi([text = std::u16string(text), tip = std::u16string(tip), slot = m_slot] {
            if (IFrameSide* frame = slot->frame.load())
                frame->SetStatusText(text, tip);
        });
        return;
    }
    if (IFrameSide* frame = Frame())
        frame->SetStatusText(text, tip);
}

void ShellHost::ShowProgressBar(bool show)
{
    if (!wxThread::IsMain()) {
        // The progress request encodes -1 as show the bar and 0 as remove it, so show=true posts
        // Progress(-1).
        m_bridge->PostStatus(StatusRequest::Progress(show ? -1 : 0));
        return;
    }
    if (IFrameSide* frame = Frame())
        frame->ShowProgressBar(show);
}

void ShellHost::SetProgressPos(int position)
{
    // From a worker, any position of 0 or below is raised to 1 (for example -5 posts 1), while the
    // UI thread passes the position on unchanged.
    if (!wxThread::IsMain()) {
        // 0 and -1 would remove or make the bar; the nearest position is 1.
        m_bridge->PostStatus(StatusRequest::Progress(std::max(position, 1)));
        return;
    }
    if (IFrameSide* frame = Frame())
        frame->SetProgressPos(position);
}

void ShellHost::StartFindReferences(std::vector<ReferenceHit> hits)
{
    // Without a frame the hits are dropped and no worker starts.
    IFrameSide* frame = Frame();
    if (!frame)
        return;
    // Begun on the UI thread before the worker exists, so it comes ahead of every row the worker
    // posts.
    frame->BeginFindList();
    // A listing still running finishes first, so rows never interleave.
    JoinWorkers();
    // The worker owns the moved hits and uses only the bridge. The bridge pointer stays valid
    // because every path that ends the host or the frame joins this thread first.
    m_findWorker = std::thread([bridge = m_bridge.get(), hits = std::move(hits)]() mutable {
        // What the listing throws (memory short) ends it with a row.
        support::RunCatching(
            [&] {
                for (ReferenceHit& hit : hits)
                    bridge->PostFindRow(std::move(hit));
            },
            [bridge](std::u16string_view reason) {
                // The reason goes after a fixed prefix, and the line is marked.
                bridge->PostOutputLine(u">错误:" + std::u16string(reason), true);
            });
    });
}

void ShellHost::ShowAllPanes()
{
    if (IFrameSide* frame = Frame())
        frame->ShowAllPanes();
}

void ShellHost::ShowFunctionDescriptionPane()
{
    if (IFrameSide* frame = Frame())
        frame->ShowFunctionDescriptionPane();
}

void ShellHost::ShowFunctionDescription(const FunctionDescriptionShown& texts)
{
    // The description presenter is optional; without one the texts are dropped.
    if (m_descriptionPresenter)
        m_descriptionPresenter(texts);
}

// The one save of every editor: the script views write the script
// documents (and the project tree refreshes their symbols), then every
// other editor document with unsaved text is written: pages, style sheets
// and page scripts. Without the script editor's services every document
// saves itself. The files that could not be written are named in one box.
DocumentsSaved ShellHost::SaveAllDocuments(std::u16string_view notDone)
{
    DocumentsSaved saved = saveEveryEditor();
    // A save in which every file was written shows no box, even when it was cancelled.
    if (!saved.notWritten.empty())
        ShowMessage(FilesNotWrittenMessage(saved.notWritten, notDone));
    return saved;
}

DocumentsSaved ShellHost::saveEveryEditor()
{
    DocumentsSaved saved;
    // Script views save first, and a cancel there returns before the other editors are asked.
    if (m_scriptViews) {
        saved = m_scriptViews->SaveAllScriptViews();
        for (const std::u16string& path : saved.written)
            m_events.Publish({ShellEventKind::DocumentSaved, path, true});
        if (saved.cancelled)
            return saved;
    }
    if (!m_appServices.saveEditorDocuments)
        return saved;
    // The flag is true when there is no script-view service, so the app's service then saves the
    // script documents as well.
    DocumentsSaved others = m_appServices.saveEditorDocuments(m_scriptViews == nullptr);
    saved.written.insert(saved.written.end(), others.written.begin(), others.written.end());
    saved.notWritten.insert(saved.notWritten.end(), others.notWritten.begin(), others.notWritten.end());
    saved.notReloaded.insert(saved.notReloaded.end(), others.notReloaded.begin(), others.notReloaded.end());
    // The script views' cancel flag must have been false to reach here, so the others' flag
    // decides the result.
    saved.cancelled = others.cancelled;
    return saved;
}

bool ShellHost::GoToEntryFileFunction(std::u16string_view name)
{
    if (!m_scriptViews)
        return false;
    // The jump activates the entry file through ActivateScriptView, so it fails when no document
    // service is set.
    const EntryFunctionContext context{Project().EntryFilePath(), Project().UsesEnglishKeywords(),
                                       [this](std::u16string_view path) { return ActivateScriptView(path); }};
    return ::GoToEntryFileFunction(context, *m_scriptViews, name);
}

bool ShellHost::OpenProjectFromDialog()
{
    // When the dialog returns false, the title and the navigation history stay as they were.
    if (!Project().OpenProjectDialog())
        return false;
    RefreshFrameTitle();
    ClearNavigationHistory();
    return true;
}

void ShellHost::NavigateTo(const NavigationEntry& entry)
{
    // Entries whose path lacks the script suffix, or that arrive without both services, are
    // ignored.
    if (!m_scriptViews || !m_documents || !EndsWithScriptSuffix(entry.path))
        return;
    // The position is applied only after an open script view for the path has been activated.
    if (m_documents->ActivateOpenScriptViews(entry.path))
        m_scriptViews->GoToNavigationEntry(entry);
}

void ShellHost::RemoveNavigationEntries(std::u16string_view path)
{
    m_navigation.RemoveEntries(path);
}

void ShellHost::ClearNavigationHistory()
{
    m_navigation.Clear();
}

bool ShellHost::RunCompileGuarded(const std::function<bool()>& compile)
{
    try {
        return compile();
    } catch (const CompileStackOverflow&) {
        // The box is posted rather than shown inline, even on the UI thread. Only
        // CompileStackOverflow is caught here; any other exception propagates to the caller.
        m_bridge->PostMessageBox(std::u16string(kCompileStackOverflowText),
                                 std::u16string(kCompileStackOverflowCaption), MessageIcon::Stop);
        return false;
    }
}

bool ShellHost::JumpTo(const JumpTarget& target)
{
    // If activation fails, no line is moved to and the jump reports false.
    if (!ActivateScriptView(target.path))
        return false;
    if (m_scriptViews) {
        // With selectWord set the match range on the line is selected; otherwise the caret only
        // goes to the line.
        if (target.selectWord)
            m_scriptViews->GoToLineAndSelectMatch(target.line, target.matchStart, target.matchEnd, target.word);
        else
            m_scriptViews->GoToLine(target.line);
    }
    return true;
}

bool ShellHost::ActivateScriptView(std::u16string_view path)
{
    return m_documents && m_documents->ActivateScriptView(path);
}

wxView* ShellHost::OpenScriptViewBehind(std::u16string_view path)
{
    return m_documents ? m_documents->OpenScriptViewBehind(path) : nullptr;
}

void ShellHost::OpenFileByType(std::u16string_view path)
{
    if (m_documents)
        m_documents->OpenFileByType(path);
}

bool ShellHost::OpenFolderInFileManager(std::u16string_view folder)
{
    return OpenInFileManager(ToWx(folder));
}

bool ShellHost::CloseAllEditorDocuments()
{
    return CloseEditorDocuments(true);
}

void ShellHost::CloseDocumentsOfFile(std::u16string_view path)
{
    if (m_documents)
        m_documents->CloseDocumentsOfFile(path);
}

void ShellHost::RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath)
{
    if (m_documents)
        m_documents->RenameOpenDocument(oldPath, newPath);
}

void ShellHost::RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder)
{
    if (m_documents)
        m_documents->RenameOpenFolder(oldFolder, newFolder);
}

void ShellHost::ReloadDocumentsInFolder(std::u16string_view folder)
{
    if (m_documents)
        m_documents->ReloadDocumentsInFolder(folder);
}

void ShellHost::OpenStartPage()
{
    if (m_documents)
        m_documents->OpenStartPage();
}

void ShellHost::RaiseFrame()
{
    if (IFrameSide* frame = Frame())
        frame->RaiseFrame();
}

void ShellHost::ShowVariables(VariableListContent content)
{
    if (IFrameSide* frame = Frame())
        frame->ShowVariables(std::move(content));
}

void ShellHost::ClearVariables()
{
    if (IFrameSide* frame = Frame())
        frame->ClearVariables();
}

std::u16string ShellHost::GetVariableTipText(std::string_view utf8Name)
{
    IFrameSide* frame = Frame();
    return frame ? frame->GetVariableTipText(utf8Name) : std::u16string();
}

const std::atomic<bool>& ShellHost::StopRequested()
{
    // The process-wide stop flag that background threads poll.
    return g_bStopThreads;
}

std::u16string ShellHost::ReadSetting(std::u16string_view section, std::u16string_view key)
{
    return ReadMainSetting(section, key);
}

bool ShellHost::WriteSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    return WriteMainSetting(section, key, value);
}

bool ShellHost::SaveLogin(std::u16string_view name, std::u16string_view password)
{
    // The in-memory account is updated before the save and stays updated whatever SaveLogin
    // returns.
    g_App.strAccountName.assign(name);
    g_App.strAccountPassword.assign(password);
    return SavedAccount::SaveLogin(name, password);
}

void ShellHost::ShowDesktopAlert(const DesktopAlertRecord& record)
{
    // Needs both an attached frame and a window from it; otherwise the alert is not posted.
    if (IFrameSide* frame = Frame()) {
        if (wxWindow* window = frame->FrameWindow())
            PostDesktopAlert(window, record);
    }
}
