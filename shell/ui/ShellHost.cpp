#include "shell/ui/ShellHost.h"

#include "shell/core/AppState.h"
#include "shell/core/FrameTitle.h"
#include "shell/ui/Documents.h"
#include "shell/ui/WxText.h"

#include <wx/msgdlg.h>

namespace {

// The project provider until the projects feature sets one: no project is
// open and none can be loaded.
class NoProject final : public IProjectProvider {
public:
    bool IsProjectOpen() const override { return false; }
    bool IsModuleProject() const override { return false; }
    std::u16string ProjectName() const override { return {}; }
    std::u16string ProjectFilePath() const override { return {}; }
    bool LoadProject(std::u16string_view) override { return false; }
};

NoProject g_noProject;

} // namespace

ShellHost::ShellHost() = default;

AppGlobals& ShellHost::Globals()
{
    return g_App;
}

void ShellHost::SetPaneContent(int paneId, PaneContentFactory factory)
{
    m_paneContents[paneId] = std::move(factory);
}

void ShellHost::SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view)
{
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
    return found == m_paneContents.end() ? nullptr : &found->second;
}

std::pair<wxClassInfo*, wxClassInfo*> ShellHost::DocumentClasses(DocumentKind kind) const
{
    const auto found = m_documentClasses.find(kind);
    return found == m_documentClasses.end() ? std::pair<wxClassInfo*, wxClassInfo*>{} : found->second;
}

void ShellHost::PostStatus(StatusRequest request)
{
    if (IFrameSide* frame = m_frame.load())
        frame->QueueStatus(std::move(request));
}

void ShellHost::AddOutputRow(std::u16string_view text)
{
    if (m_frame)
        m_frame.load()->AddOutputRow(text);
}

void ShellHost::ClearOutput()
{
    if (m_frame)
        m_frame.load()->ClearOutput();
}

void ShellHost::ShowPane(int paneId)
{
    if (m_frame && !m_frame.load()->IsPaneShown(paneId))
        m_frame.load()->TogglePane(paneId);
}

void ShellHost::ShowMessage(std::u16string_view text)
{
    wxMessageBox(ToWx(text), ToWx(kProductName), wxOK, FrameWindow());
}

bool ShellHost::OpenDocument(DocumentKind kind, std::u16string_view path)
{
    return m_documentOpener && m_documentOpener(kind, path);
}

void ShellHost::RefreshFrameTitle()
{
    if (m_frame)
        m_frame.load()->SetFrameTitle(FormatFrameTitle(Project().ProjectName()));
}

void ShellHost::SetFrameTitle(std::u16string_view title)
{
    if (m_frame)
        m_frame.load()->SetFrameTitle(title);
}

void ShellHost::AddToRecentFileList(std::u16string_view path)
{
    if (m_appServices.addToRecentFileList)
        m_appServices.addToRecentFileList(path);
}

void ShellHost::RemoveRecentFile(std::u16string_view path)
{
    if (m_appServices.removeRecentFile)
        m_appServices.removeRecentFile(path);
}

void ShellHost::SaveAllDocuments()
{
    if (m_appServices.saveAllDocuments)
        m_appServices.saveAllDocuments();
}

void ShellHost::CloseEditorDocuments(bool allKinds)
{
    if (m_appServices.closeEditorDocuments)
        m_appServices.closeEditorDocuments(allKinds);
}

wxWindow* ShellHost::FrameWindow()
{
    IFrameSide* frame = m_frame.load();
    return frame ? frame->FrameWindow() : nullptr;
}

wxWindow* ShellHost::CreateDocumentFrame(wxDocument* document, wxView* view)
{
    return OpenChildFrame(document, view);
}

bool ShellHost::CloseDocumentFrame(wxView* view, bool deleteWindow)
{
    return CloseViewInFrame(*view, deleteWindow);
}

void ShellHost::SetCaretPosStatus(int line, int column)
{
    if (IFrameSide* frame = m_frame.load())
        frame->SetCaretPosStatus(line, column);
}

void ShellHost::SetFileSizeStatus(long long size)
{
    if (IFrameSide* frame = m_frame.load())
        frame->SetFileSizeStatus(size);
}
