#include "shell/ui/LumivaretApp.h"

#include "shell/core/AppDefaults.h"
#include "shell/core/AppEnvironment.h"
#include "shell/core/CommandLine.h"
#include "shell/core/FrameTitle.h"
#include "shell/core/MainSettings.h"
#include "shell/core/ShellCommands.h"
#include "shell/core/ShellHooks.h"
#include "shell/ui/Documents.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/WxText.h"

#include "editors/catalog/ApiCatalog.h"
#include "platform/desktop/FileTypeRegistration.h"
#include "support/text/Utf8Codec.h"

#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <csignal>
#include <iostream>

wxFont g_fontGui;

namespace {

void showMessage(std::u16string_view text)
{
    // Also on standard error: a start-up that ends here may have no
    // desktop to show the box on.
    std::cerr << support::ToUtf8(text) << std::endl;
    wxMessageBox(ToWx(text), ToWx(kProductName), wxOK);
}

struct TemplateClasses {
    wxClassInfo* document;
    wxClassInfo* view;
};

TemplateClasses classesFor(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Script: return {CLASSINFO(CLumivaretDoc), CLASSINFO(CLumivaretView)};
    case DocumentKind::StartPage: return {CLASSINFO(CStartDoc), CLASSINFO(CStartView)};
    case DocumentKind::VipCentre: return {CLASSINFO(CVipCenterDoc), CLASSINFO(CVipCenterView)};
    case DocumentKind::Php: return {CLASSINFO(CLumivaretPhpDoc), CLASSINFO(CLumivaretPhpView)};
    case DocumentKind::Css: return {CLASSINFO(CLumivaretCSSDoc), CLASSINFO(CLumivaretCSSView)};
    case DocumentKind::JavaScript: return {CLASSINFO(CLumivaretJSDoc), CLASSINFO(CLumivaretJSView)};
    }
    return {nullptr, nullptr};
}

} // namespace

CLumivaretApp::CLumivaretApp()
{
    SetAppName("Lumivaret");
    SetAppDisplayName("Lumivaret");
}

bool CLumivaretApp::OnInit()
{
    g_fontGui = wxFont(wxFontInfo(9).FaceName(ToWx(u"新宋体")));
    // The pinyin table arrives with the code editors.

    g_ApiCatalog.SetMessageSink(showMessage);
    EnvironmentHooks hooks;
    hooks.showMessage = showMessage;
    hooks.clearSymbolTables = [] {
        if (g_ShellHooks.clearSymbolTables)
            g_ShellHooks.clearSymbolTables();
    };
    InitAppEnvironmentOrExit(hooks);

    m_recentFiles.Load();
    m_docManager = std::make_unique<wxDocManager>();
    if (!CreateDocumentTemplates())
        return false;

    auto* frame = new CMainFrame();
    if (!frame->CreateFrame(m_docManager.get())) {
        frame->Destroy();
        return false;
    }
    m_mainFrame = frame;
    SetTopWindow(frame);
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            m_mainFrame = nullptr;
        event.Skip();
    });

    platform::FileTypeRegistration::Register(wxStandardPaths::Get().GetExecutablePath().ToStdString(wxConvUTF8),
                                             platform::FileTypeRegistration::DataFolder());
    ProcessCommandLine();
    frame->Show();
    SetSignalHandler(SIGTERM, &CLumivaretApp::OnTerminateSignal);
    SetSignalHandler(SIGINT, &CLumivaretApp::OnTerminateSignal);
    return true;
}

// Called from the event loop (the library defers the signal to it), so the
// window may be closed here.
void CLumivaretApp::OnTerminateSignal(int)
{
    if (CMainFrame* frame = wxGetApp().MainFrame())
        frame->Close(true);
}

int CLumivaretApp::OnExit()
{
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
        const TemplateClasses classes = classesFor(info.kind);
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

wxDocument* CLumivaretApp::OpenDocumentFile(DocumentKind kind, std::u16string_view path)
{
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
        document->DeleteAllViews();
        return nullptr;
    }
    if (wxView* view = document->GetFirstView())
        view->Activate(true);
    return document;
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
            if (auto* child = wxDynamicCast(view->GetFrame(), wxAuiMDIChildFrame))
                child->Activate();
        }
        return;
    }
    OpenDocumentFile(DocumentKind::StartPage, u"");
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
        if (g_Settings.startPageShow)
            OpenDocumentFile(DocumentKind::StartPage, u"");
        break;
    }
}

bool CLumivaretApp::OpenProjectByPath(std::u16string_view path)
{
    return g_ShellHooks.loadProject && g_ShellHooks.loadProject(path);
}

void CLumivaretApp::SetFrameTitle(std::u16string_view)
{
    if (m_mainFrame)
        m_mainFrame->SetTitle(ToWx(FormatFrameTitle(g_ShellHooks.ProjectName())));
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
    if (m_mainFrame && m_mainFrame->m_bBusy)
        return false;
    const std::u16string path = GetRecentFileAt(static_cast<std::size_t>(id - CommandId::ID_FILE_MRU_FIRST));
    if (OpenProjectByPath(path)) {
        AddToRecentFileList(path);
        SetFrameTitle();
        const std::u16string projectFile = g_ShellHooks.ProjectFilePath();
        if (!projectFile.empty())
            AddRecentProject(projectFile);
    } else {
        RemoveRecentFile(path);
    }
    return true;
}
