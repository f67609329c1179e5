#include "shell/ui/LumivaretApp.h"

#include "shell/api/EditorDocument.h"
#include "shell/api/FilesNotWritten.h"
#include "shell/core/AppState.h"
#include "shell/core/AppEnvironment.h"
#include "shell/core/CommandLine.h"
#include "shell/core/DocumentRules.h"
#include "shell/core/FrameKeys.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/MainSettings.h"
#include "shell/core/ShellCommands.h"
#include "shell/core/ShellCommandRows.h"
#include "shell/ui/BrowserLauncher.h"
#include "shell/ui/DocManager.h"
#include "shell/ui/Documents.h"
#include "shell/ui/DocumentClosing.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ModalWindows.h"
#include "shell/ui/SettingsDialog.h"
#include "shell/ui/WindowsDialog.h"
#include "shell/ui/WxText.h"

#include "platform/desktop/FileTypeRegistration.h"
#include "support/text/PathHelpers.h"
#include "support/text/SameFile.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/MessageBox.h"
#include "support/wx/ToolkitLog.h"

#include <wx/aui/aui.h>

#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <utility>

wxFont g_fontGui;

namespace {

void showMessage(std::u16string_view text)
{
    // Also on standard error: a start-up that ends here may have no
    // desktop to show the box on.
    std::cerr << support::ToUtf8(text) << std::endl;
    ShowMessageBox(ToWx(text), ToWx(kProductName), wxOK);
}

// The kinds whose documents read a file.
constexpr DocumentKind kFileDocumentKinds[] = {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css,
                                               DocumentKind::JavaScript};

struct TemplateClasses {
    wxClassInfo* document;
    wxClassInfo* view;
};

TemplateClasses classesFor(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Script: return {CLASSINFO(CScriptTextDoc), CLASSINFO(CScriptTextView)};
    case DocumentKind::StartPage: return {CLASSINFO(CStartDoc), CLASSINFO(CStartView)};
    case DocumentKind::VipCentre: return {CLASSINFO(CVipCenterDoc), CLASSINFO(CVipCenterView)};
    case DocumentKind::Php: return {CLASSINFO(CPhpTextDoc), CLASSINFO(CPhpTextView)};
    case DocumentKind::Css: return {CLASSINFO(CCssTextDoc), CLASSINFO(CCssTextView)};
    case DocumentKind::JavaScript: return {CLASSINFO(CJsTextDoc), CLASSINFO(CJsTextView)};
    }
    return {nullptr, nullptr};
}

} // namespace

CLumivaretApp::CLumivaretApp()
{
    SetAppName("Lumivaret");
    SetAppDisplayName("Lumivaret");
    m_closeRequestTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StepCloseRequest(); }, m_closeRequestTimer.GetId());
}

void CLumivaretApp::AddFeature(std::unique_ptr<IFeature> feature)
{
    m_features.push_back(std::move(feature));
}

bool CLumivaretApp::OnInit()
{
    // Before any dialog: a termination signal cancels them innermost first.
    FollowModalDialogs();
    g_fontGui = wxFont(wxFontInfo(9).FaceName(ToWx(u"新宋体")));
    // A failed toolkit call is no box in English; where the IDE makes a
    // call that can fail, it says so itself.
    SendToolkitLogToStandardError();
    SayWhenNoBrowserTakesAWebAddress();
    // Taken from the start: a signal is handled once the event loop runs,
    // when the frame exists, and start-up (a web page, a project) may take
    // a while. The toolkit's handler only notes the signal and wakes the
    // event loop, which then calls ours.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        SetSignalHandler(signal, &CLumivaretApp::OnTerminateSignal);

    m_shell = std::make_unique<ShellHost>();
    m_shell->AttachDocuments(this);
    ShellHost::AppServices services;
    services.addToRecentFileList = [this](std::u16string_view path) { AddToRecentFileList(path); };
    services.removeRecentFile = [this](std::u16string_view path) { RemoveRecentFile(path); };
    services.saveEditorDocuments = [this](bool scriptDocuments) { return SaveAllEditorDocuments(scriptDocuments); };
    services.closeEditorDocuments = [this](bool allKinds) { return CloseEditorDocuments(allKinds); };
    m_shell->SetAppServices(std::move(services));
    AddShellCommandRows(*m_shell);
    InstallAppCommands();
    for (const auto& feature : m_features)
        feature->Register(*m_shell);

    EnvironmentHooks hooks;
    hooks.showMessage = showMessage;
    hooks.steps = m_shell->Startup();
    InitAppEnvironmentOrExit(hooks);

    m_recentFiles.Load();
    m_docManager = std::make_unique<CDocManager>(
        [this](const wxString& path) { return OpenFileInItsEditor(FromWx(path)); });
    if (!CreateDocumentTemplates())
        return false;

    auto* frame = new CMainFrame(*m_shell);
    if (!frame->CreateFrame(m_docManager.get())) {
        frame->Destroy();
        return false;
    }
    m_mainFrame = frame;
    frame->SetCloseKeeper([this] { KeepFrameCloseForLater(); });
    m_shell->AttachFrame(frame);
    SetTopWindow(frame);
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame) {
            m_mainFrame = nullptr;
            m_shell->AttachFrame(nullptr);
        }
        event.Skip();
    });
    m_shell->Events().Publish({ShellEventKind::FrameCreated, {}, false});

    platform::FileTypeRegistration::Register(wxStandardPaths::Get().GetExecutablePath().ToStdString(wxConvUTF8),
                                             platform::FileTypeRegistration::DataFolder());
    ProcessCommandLine();
    frame->Show();
    ReportFirstIdleWhenAsked(frame);
    return true;
}

// For the start-up benchmark: with LUMIVARET_REPORT_IDLE set, the program
// writes "idle" to standard output once the frame is shown and the event
// loop has nothing left to do, and with the value "quit" closes then.
void CLumivaretApp::ReportFirstIdleWhenAsked(wxWindow* frame)
{
    const char* mode = std::getenv("LUMIVARET_REPORT_IDLE");
    if (!mode)
        return;
    const bool quit = std::string_view(mode) == "quit";
    frame->Bind(wxEVT_IDLE, [frame, quit, reported = false](wxIdleEvent& event) mutable {
        event.Skip();
        if (reported || event.MoreRequested() || !frame->IsShownOnScreen())
            return;
        reported = true;
        std::cout << "idle" << std::endl;
        if (quit)
            frame->CallAfter([frame] { frame->Close(true); });
    });
}

// Called from whichever event loop runs when the signal comes (a dialog's,
// a menu's): the request is only noted here and taken on by the timer.
void CLumivaretApp::OnTerminateSignal(int)
{
    auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp);
    if (!app)
        return;
    app->m_closeRequest.Note();
    app->m_closeRequestTimer.Start(50);
}

void CLumivaretApp::KeepFrameCloseForLater()
{
    m_closeRequest.NoteFrameClose();
    if (!m_closeRequestTimer.IsRunning())
        m_closeRequestTimer.Start(50);
}

namespace {

class FrameWindows final : public CloseRequest::Windows {
public:
    explicit FrameWindows(CMainFrame* frame) : m_frame(frame) {}
    bool IsFrameAskingToClose() override { return m_frame && m_frame->IsAskingToClose(); }
    CloseRequest::Innermost InnermostModalWindow() override { return ::InnermostModalWindow(); }
    void CancelInnermostModalWindow() override { ::CancelInnermostModalWindow(); }
    bool IsInNestedLoop() override { return IsInNestedEventLoop(); }
    bool IsFrameReady() override { return m_frame && m_frame->IsShown() && !m_frame->IsBeingDeleted(); }
    void CloseFrame() override
    {
        m_frame->Close();
        // A closed frame is deleted (and the program ends) in the next
        // idle time, which otherwise waits for an event from the desktop:
        // a signal brings none.
        wxWakeUpIdle();
    }

private:
    CMainFrame* m_frame;
};

} // namespace

void CLumivaretApp::StepCloseRequest()
{
    FrameWindows windows(m_mainFrame);
    // Stopped before the step: closing the frame may ask a question, in
    // whose loop a new signal starts the timer again.
    m_closeRequestTimer.Stop();
    if (m_closeRequest.Step(windows) && !m_closeRequestTimer.IsRunning())
        m_closeRequestTimer.Start(50);
}

int CLumivaretApp::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if ((type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP) || !m_mainFrame || !m_shell)
        return Event_Skip;
    const auto& key = static_cast<wxKeyEvent&>(event);
    const int code = key.GetKeyCode();
    const int functionKey = code >= WXK_F1 && code <= WXK_F12 ? code - WXK_F1 + 1 : 0;
    if (!functionKey)
        return Event_Skip;
    const FrameKeyAction action = FilterFrameKey(type == wxEVT_KEY_UP ? KeyPhase::Up : KeyPhase::Down, functionKey,
                                                 key.ShiftDown(), m_shell->Project().IsProjectOpen());
    switch (action.kind) {
    case FrameKeyAction::Kind::OpenHelp:
        m_mainFrame->OpenToolHelp();
        return Event_Processed;
    case FrameKeyAction::Kind::RunCommand:
        // The debug commands are greyed but run from their keys; one that
        // cannot act now still takes its key.
        m_shell->Commands().RunFromKey(action.command);
        return Event_Processed;
    case FrameKeyAction::Kind::PassOn:
        break;
    }
    return Event_Skip;
}

int CLumivaretApp::OnExit()
{
    m_closeRequestTimer.Stop();
    // Features stop and join their workers while the shell they report to
    // still exists.
    if (m_shell)
        m_shell->Events().Publish({ShellEventKind::ShuttingDown, {}, false});
    // The main frame joined its background threads when it was destroyed.
    g_bStopThreads = true;
    m_recentFiles.Save();
    m_docManager.reset();
    m_templates.fill(nullptr);
    return wxApp::OnExit();
}

bool CLumivaretApp::CreateDocumentTemplates()
{
    for (std::size_t i = 0; i < kDocumentTemplates.size(); ++i) {
        const DocumentTemplateInfo& info = kDocumentTemplates[i];
        TemplateClasses classes = classesFor(info.kind);
        if (const auto [document, view] = m_shell->DocumentClasses(info.kind); document && view)
            classes = {document, view};
        const bool readsFile = !info.extension.empty();
        // The program picks the template of a file itself, so the
        // framework's file dialogs never list these templates.
        m_templates[i] = new wxDocTemplate(m_docManager.get(), ToWx(info.typeName),
                                           readsFile ? ToWx(u"LMV Files (*.t)|*.t") : wxString(),
                                           wxEmptyString, readsFile ? wxString("t") : wxString(),
                                           ToWx(info.typeName), ToWx(info.typeName), classes.document, classes.view,
                                           wxTEMPLATE_INVISIBLE);
        if (!m_templates[i])
            return false;
    }
    return true;
}

wxDocTemplate* CLumivaretApp::Template(DocumentKind kind) const
{
    for (std::size_t i = 0; i < kDocumentTemplates.size(); ++i) {
        if (kDocumentTemplates[i].kind == kind)
            return m_templates[i];
    }
    return nullptr;
}

// Every way to a file ends here: a file open in an editor (or being
// opened, its document already made) is only brought forward, so no two
// tabs ever hold one file and no tab's save can undo another's.
wxDocument* CLumivaretApp::OpenDocumentFile(DocumentKind kind, std::u16string_view path)
{
    if (!path.empty()) {
        if (wxDocument* open = m_openingBehind ? FindOpenFile(path) : BringForwardIfOpen(path))
            return open;
    }
    wxDocTemplate* docTemplate = Template(kind);
    if (!docTemplate)
        return nullptr;
    const wxString file = ToWx(path);
    const long flags = path.empty() ? wxDOC_NEW : wxDOC_SILENT;
    wxDocument* document = docTemplate->CreateDocument(file, flags);
    if (!document)
        return nullptr;
    document->SetDocumentName(docTemplate->GetDocumentName());
    document->SetDocumentTemplate(docTemplate);
    const bool opened = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(file);
    if (!opened) {
        CloseDocuments(*m_docManager, {document}, UnsavedChanges::Discard);
        return nullptr;
    }
    if (wxView* view = document->GetFirstView(); view && !m_openingBehind)
        view->Activate(true);
    return document;
}

namespace {

// Saves a modified editor document over its file and notes the outcome in
// saved; false when the user cancelled its save.
bool saveModifiedDocument(IEditorDocument& editor, wxDocument& document, DocumentsSaved& saved)
{
    if (!document.IsModified())
        return true;
    std::u16string path = FromWx(document.GetFilename());
    std::u16string failure;
    const DocumentSaveResult result = editor.SaveOverItsFile(failure);
    return NoteDocumentSave(saved, std::move(path), result, std::move(failure));
}

} // namespace

DocumentsSaved CLumivaretApp::SaveAllEditorDocuments(bool scriptDocuments)
{
    DocumentsSaved saved;
    if (!m_docManager)
        return saved;
    for (wxDocument* document : m_docManager->GetDocumentsVector()) {
        auto* editor = dynamic_cast<IEditorDocument*>(document);
        if (!editor || document->GetFilename().empty())
            continue;
        if (!scriptDocuments && document->GetDocumentTemplate() == Template(DocumentKind::Script))
            continue;
        if (!saveModifiedDocument(*editor, *document, saved))
            break;
    }
    return saved;
}

void CLumivaretApp::SaveAllOpenFiles()
{
    // Saving writes what it can; only a 取消 stops it.
    m_shell->SaveAllDocuments({});
}

bool CLumivaretApp::HasModifiedEditorDocuments() const
{
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css, DocumentKind::JavaScript}) {
        for (const wxDocument* document : DocumentsOf(kind)) {
            if (document->IsModified())
                return true;
        }
    }
    return false;
}

bool CLumivaretApp::HasEditorDocuments() const
{
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css, DocumentKind::JavaScript}) {
        if (!DocumentsOf(kind).empty())
            return true;
    }
    return false;
}

bool CLumivaretApp::CloseEditorDocuments(bool allKinds)
{
    if (!m_docManager)
        return true;
    if (m_shell)
        m_shell->Events().Publish({ShellEventKind::EditorsClosing, {}, false});
    const auto closes = [this, allKinds](const wxDocTemplate* documentTemplate) {
        if (documentTemplate == Template(DocumentKind::Script))
            return true;
        return allKinds && (documentTemplate == Template(DocumentKind::StartPage) ||
                            documentTemplate == Template(DocumentKind::Php) ||
                            documentTemplate == Template(DocumentKind::Css) ||
                            documentTemplate == Template(DocumentKind::JavaScript));
    };
    std::vector<wxDocument*> documents;
    for (wxDocument* document : m_docManager->GetDocumentsVector()) {
        if (closes(document->GetDocumentTemplate()))
            documents.push_back(document);
    }
    return CloseDocuments(*m_docManager, documents, UnsavedChanges::AskFirst);
}

void CLumivaretApp::QueueEditorsLeftCheck()
{
    if (m_editorsCheckQueued)
        return;
    m_editorsCheckQueued = true;
    CallAfter([this] {
        m_editorsCheckQueued = false;
        CheckEditorsLeft();
    });
}

void CLumivaretApp::DocumentClosed(std::u16string_view path)
{
    if (m_shell && !path.empty())
        m_shell->Events().Publish({ShellEventKind::DocumentClosed, std::u16string(path), false});
}

void CLumivaretApp::CheckEditorsLeft()
{
    // Once the frame is gone (closing the program) there is nothing to show.
    if (!m_mainFrame || !m_shell || !m_docManager)
        return;
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css, DocumentKind::JavaScript}) {
        if (!DocumentsOf(kind).empty())
            return;
    }
    m_mainFrame->ClearEditorStatus();
    m_shell->Events().Publish({ShellEventKind::LastEditorClosed, {}, false});
}

void CLumivaretApp::OpenStartPage()
{
    wxDocTemplate* startTemplate = Template(DocumentKind::StartPage);
    if (!startTemplate)
        return;
    for (wxDocument* document : m_docManager->GetDocumentsVector()) {
        if (document->GetDocumentTemplate() != startTemplate)
            continue;
        if (wxView* view = document->GetFirstView(); view && view->GetFrame()) {
            if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
                child->Activate();
        }
        return;
    }
    OpenDocumentFile(DocumentKind::StartPage, u"");
}

// ---- document operations ------------------------------------------------

std::vector<wxDocument*> CLumivaretApp::DocumentsOf(DocumentKind kind) const
{
    std::vector<wxDocument*> documents;
    wxDocTemplate* docTemplate = Template(kind);
    if (!m_docManager || !docTemplate)
        return documents;
    for (wxDocument* document : m_docManager->GetDocumentsVector()) {
        if (document->GetDocumentTemplate() == docTemplate)
            documents.push_back(document);
    }
    return documents;
}

wxDocument* CLumivaretApp::FindDocumentOf(DocumentKind kind, std::u16string_view path) const
{
    for (wxDocument* document : DocumentsOf(kind)) {
        if (IsSameFile(FromWx(document->GetFilename()), path))
            return document;
    }
    return nullptr;
}

wxDocument* CLumivaretApp::FindOpenFile(std::u16string_view path) const
{
    for (const DocumentKind kind : kFileDocumentKinds) {
        if (wxDocument* document = FindDocumentOf(kind, path))
            return document;
    }
    return nullptr;
}

wxDocument* CLumivaretApp::BringForwardIfOpen(std::u16string_view path)
{
    wxDocument* open = FindOpenFile(path);
    if (open)
        ActivateView(open->GetFirstView());
    return open;
}

void CLumivaretApp::ActivateView(wxView* view)
{
    if (!view)
        return;
    if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
        child->Activate();
    view->Activate(true);
}

bool CLumivaretApp::OpenDocument(DocumentKind kind, std::u16string_view path)
{
    return OpenDocumentFile(kind, path) != nullptr;
}

void CLumivaretApp::OpenScriptFile(std::u16string_view path)
{
    OpenDocumentFile(DocumentKind::Script, path);
}

bool CLumivaretApp::ActivateScriptView(std::u16string_view path)
{
    OpenScriptFile(path);
    wxDocument* document = FindDocumentOf(DocumentKind::Script, path);
    if (!document || !document->GetFirstView())
        return false;
    ActivateView(document->GetFirstView());
    return true;
}

wxView* CLumivaretApp::OpenScriptViewBehind(std::u16string_view path)
{
    const bool outer = std::exchange(m_openingBehind, true);
    wxDocument* document = OpenDocumentFile(DocumentKind::Script, path);
    m_openingBehind = outer;
    if (!document || document != FindDocumentOf(DocumentKind::Script, path))
        return nullptr;
    return document->GetFirstView();
}

bool CLumivaretApp::ActivateOpenScriptViews(std::u16string_view path)
{
    wxView* last = nullptr;
    for (wxDocument* document : DocumentsOf(DocumentKind::Script)) {
        if (!IsSameFile(FromWx(document->GetFilename()), path))
            continue;
        for (wxView* view : document->GetViewsVector()) {
            ActivateView(view);
            last = view;
        }
    }
    // The last view found is the one left active.
    return last != nullptr;
}

void CLumivaretApp::OpenWebFileInTemplate(DocumentKind kind, std::u16string_view path)
{
    OpenDocumentFile(kind, path);
}

void CLumivaretApp::OpenFileByType(std::u16string_view path)
{
    OpenFileInItsEditor(path);
}

// A ".t" file opens in this IDE's own script view rather than being handed
// to the desktop, which would start a second copy of the IDE for it.
wxDocument* CLumivaretApp::OpenFileInItsEditor(std::u16string_view path)
{
    if (wxDocument* open = BringForwardIfOpen(path))
        return open;
    switch (OpenTargetFor(path)) {
    case OpenTarget::Script: return OpenDocumentFile(DocumentKind::Script, path);
    case OpenTarget::Php: return OpenDocumentFile(DocumentKind::Php, path);
    case OpenTarget::Css: return OpenDocumentFile(DocumentKind::Css, path);
    case OpenTarget::JavaScript: return OpenDocumentFile(DocumentKind::JavaScript, path);
    case OpenTarget::Desktop: {
        const IProjectProvider& project = m_shell->Project();
        const std::u16string refusal =
            DesktopHandOverRefusal(path, project.IsProjectOpen() ? project.ProjectFilePath() : std::u16string());
        if (refusal.empty())
            wxLaunchDefaultApplication(ToWx(path));
        else
            m_shell->ShowMessage(std::u16string(path) + u"：" + refusal);
        break;
    }
    }
    return nullptr;
}

bool CLumivaretApp::CloseAllEditorDocuments()
{
    return CloseEditorDocuments(true);
}

void CLumivaretApp::CloseDocumentsOfFile(std::u16string_view path)
{
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css,
                                    DocumentKind::JavaScript}) {
        if (wxDocument* document = FindDocumentOf(kind, path)) {
            // Without asking to save: the file is gone. Each document has
            // one editor, so its views go with it.
            CloseDocuments(*m_docManager, {document}, UnsavedChanges::Discard);
            return;
        }
    }
}

void CLumivaretApp::RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath)
{
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css,
                                    DocumentKind::JavaScript}) {
        if (wxDocument* document = FindDocumentOf(kind, oldPath)) {
            document->SetFilename(ToWx(newPath), true);
            document->SetTitle(wxFileNameFromPath(ToWx(newPath)));
            document->UpdateAllViews();
            return;
        }
    }
}

void CLumivaretApp::RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder)
{
    for (const DocumentKind kind : {DocumentKind::Php, DocumentKind::Css, DocumentKind::JavaScript}) {
        for (wxDocument* document : DocumentsOf(kind)) {
            if (const auto renamed = PathInRenamedFolder(FromWx(document->GetFilename()), oldFolder, newFolder)) {
                document->SetFilename(ToWx(*renamed), true);
                document->UpdateAllViews();
            }
        }
    }
}

namespace {

// The question about a modified document after a restore.
ReloadAnswer askToReload(wxWindow* parent, std::u16string_view path)
{
    const int answer = ShowMessageBox(ToWx(ReloadQuestion(path)), ToWx(kProductName), wxYES_NO | wxICON_QUESTION,
                                      parent, MessageBoxAnswers{ToWx(kReloadButton), ToWx(kKeepMineButton)});
    return answer == wxYES ? ReloadAnswer::Reload : ReloadAnswer::KeepMine;
}

} // namespace

void CLumivaretApp::ReloadDocumentsInFolder(std::u16string_view folder)
{
    std::vector<wxDocument*> documents;
    std::vector<OpenDocumentState> states;
    for (const DocumentKind kind : {DocumentKind::Script, DocumentKind::Php, DocumentKind::Css,
                                    DocumentKind::JavaScript}) {
        for (wxDocument* document : DocumentsOf(kind)) {
            documents.push_back(document);
            states.push_back({FromWx(document->GetFilename()), document->IsModified()});
        }
    }
    const std::vector<std::size_t> reload = DocumentsToReload(states, folder, [this](std::u16string_view path) {
        return askToReload(GetTopWindow(), path);
    });
    // A file the restore did not bring back cannot be read: its editor
    // keeps what it shows.
    for (const std::size_t index : reload)
        documents[index]->OnOpenDocument(documents[index]->GetFilename());
}

bool CLumivaretApp::IsScriptViewActive() const
{
    wxDocument* document = m_docManager ? m_docManager->GetCurrentDocument() : nullptr;
    return document && document->GetDocumentTemplate() == Template(DocumentKind::Script);
}

wxView* CLumivaretApp::FindFirstScriptView() const
{
    const std::vector<wxDocument*> documents = DocumentsOf(DocumentKind::Script);
    return documents.empty() ? nullptr : documents.front()->GetFirstView();
}

void CLumivaretApp::ProcessCommandLine()
{
    std::u16string text = m_commandLineOverride;
    if (!m_hasOverride) {
        std::vector<std::string> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i].ToStdString(wxConvUTF8));
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        text = JoinCommandLine(argc, pointers.data());
    }
    const StartupRequest request = InterpretCommandLine(text);
    switch (request.action) {
    case StartupAction::OpenProject:
        if (OpenProjectByPath(request.path))
            SetFrameTitle();
        break;
    case StartupAction::OpenScriptFile:
        OpenDocumentFile(DocumentKind::StartPage, u"");
        OpenDocumentFile(DocumentKind::Script, request.path);
        break;
    case StartupAction::NewStartPage:
        if (g_App.Settings.startPageShow)
            OpenDocumentFile(DocumentKind::StartPage, u"");
        break;
    }
}

bool CLumivaretApp::OpenProjectByPath(std::u16string_view path)
{
    return m_shell->Project().LoadProject(path);
}

void CLumivaretApp::SetFrameTitle(std::u16string_view)
{
    if (m_mainFrame)
        m_mainFrame->SetTitle(ToWx(FormatFrameTitle(m_shell->Project().ProjectName())));
}

void CLumivaretApp::AddToRecentFileList(std::u16string_view path)
{
    if (IsRecentListPath(path))
        m_recentFiles.Add(path);
}

void CLumivaretApp::RemoveRecentFile(std::u16string_view path)
{
    m_recentFiles.Remove(path);
}

std::u16string CLumivaretApp::GetRecentFileAt(std::size_t index) const
{
    return m_recentFiles.At(index);
}

void CLumivaretApp::GetRecentFiles(std::vector<std::u16string>& files) const
{
    files = m_recentFiles.Entries();
}

bool CLumivaretApp::OnOpenRecentFile(int id)
{
    if (m_shell->Busy())
        return false;
    const std::u16string path = GetRecentFileAt(static_cast<std::size_t>(id - CommandId::ID_FILE_MRU_FIRST));
    // The load saves the open editors first; when that save fails, the
    // project named here is not at fault and keeps its entry.
    if (!m_shell->SaveAllDocuments(kProjectNotSwitched))
        return true;
    const bool opened = OpenProjectByPath(path);
    // The editors' text the user kept (取消 to a question as they closed,
    // or a save that failed) is no fault of the project either.
    if (!opened && HasModifiedEditorDocuments())
        return true;
    if (opened) {
        // The project opened, which is the user's copy for an installed
        // copy's example.
        const std::u16string projectFile = m_shell->Project().ProjectFilePath();
        AddToRecentFileList(projectFile);
        SetFrameTitle();
        if (!projectFile.empty())
            AddRecentProject(projectFile);
    } else {
        RemoveRecentFile(path);
    }
    return true;
}

namespace {

// Shows a dialog; whileShown (for tests) runs once it is up, and the dialog
// is cancelled afterwards if it is still open.
template <typename Dialog>
int showModal(Dialog& dialog, const std::function<void(Dialog&)>& whileShown)
{
    if (whileShown) {
        dialog.CallAfter([&dialog, whileShown] {
            whileShown(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
    }
    return dialog.ShowModal();
}

} // namespace

int CLumivaretApp::RunSettingsDialog(const std::function<void(CKXSettingDlg&)>& whileShown)
{
    SettingsDialogPresenter presenter(&m_shell->Project(), m_shell->ScriptViews(),
                                      [this](std::u16string_view text) { m_shell->ShowMessage(text); });
    presenter.OnInitDialog(InstalledFontFaces());
    CKXSettingDlg dialog(m_mainFrame, presenter);
    return showModal(dialog, whileShown);
}

int CLumivaretApp::RunWindowsDialog(const std::function<void(CWindowsDlg&)>& whileShown)
{
    if (!m_docManager)
        return wxID_CANCEL;
    OpenEditorDocuments documents(*m_docManager);
    WindowsDialogPresenter presenter(documents);
    // The document in front starts selected.
    const wxDocVector open = m_docManager->GetDocumentsVector();
    const auto current = std::find(open.begin(), open.end(), m_docManager->GetCurrentDocument());
    if (current != open.end())
        presenter.Select({static_cast<std::size_t>(current - open.begin())});
    CWindowsDlg dialog(m_mainFrame, presenter);
    return showModal(dialog, whileShown);
}

// The application's commands: the recent projects, the start page, the
// options dialog, the windows dialog and saving.
void CLumivaretApp::InstallAppCommands()
{
    CommandTable& table = m_shell->Commands();
    CommandRow recent;
    recent.id = CommandId::ID_FILE_MRU_FIRST;
    recent.lastId = CommandId::ID_FILE_MRU_LAST;
    recent.label = u"最近使用的文档";
    recent.run = [this](int id) { OnOpenRecentFile(id); };
    // Opening needs the projects feature, and no build may run meanwhile.
    recent.enabled = [this](int) {
        return !m_shell->Busy() && m_shell->HasProjectProvider();
    };
    table.Add(std::move(recent));

    CommandRow list = *table.Find(CommandId::ID_FILE_RECENT_LIST);
    list.run = [](int) {};
    list.menu = [this] {
        std::vector<CommandMenuEntry> entries;
        const std::vector<std::u16string> files = m_recentFiles.Entries();
        for (std::size_t i = 0; i < files.size(); ++i)
            entries.push_back({CommandId::ID_FILE_MRU_FIRST + static_cast<int>(i), files[i]});
        if (entries.empty())
            entries.push_back({wxID_ANY, u"最近使用的文档", false});
        return entries;
    };
    table.Add(std::move(list));

    // Opened by the user, the page brings back every pane (a start-up keeps
    // the layout the user left).
    table.Install(
        CommandId::ID_KX_OPENSTARTVIEW,
        [this](int) {
            OpenStartPage();
            m_shell->ShowAllPanes();
        },
        [](int) { return true; });
    table.Install(
        CommandId::ID_WINDOW_MANAGER, [this](int) { RunWindowsDialog(); },
        [this](int) { return m_docManager && !m_docManager->GetDocumentsVector().empty(); });
    // Saving saves every open file, not only the one in front.
    table.Install(
        CommandId::ID_FILE_SAVE, [this](int) { SaveAllOpenFiles(); }, [this](int) { return HasEditorDocuments(); });
    table.Install(CommandId::ID_BUTTON_KXSETTING, [this](int) { RunSettingsDialog(); }, [](int) { return true; });

    // The keyword conversions act on the active script view: they are
    // disabled while the start page or a web editor is in front.
    for (const int id : {CommandId::ID_BTN_ENTOCH, CommandId::ID_BTN_CHTOEN}) {
        CommandRow row = *table.Find(id);
        row.enabled = [this](int) { return IsScriptViewActive(); };
        table.Add(std::move(row));
    }
    // The caret-position element of the status bar opens the go-to-line
    // dialog (the script editor's); it needs a script view.
    CommandRow caret;
    caret.id = CommandId::ID_STATUS_CARET;
    caret.label = u"位置";
    caret.tip = u"位置";
    caret.enabled = [this](int) { return FindFirstScriptView() != nullptr; };
    table.Add(std::move(caret));
}
