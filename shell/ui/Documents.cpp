/*
 * Defines the text and page documents and views and the two helpers they share: OpenChildFrame
 * opens a view's tab in the main frame's notebook with an icon, and CloseViewInFrame runs the base
 * close, destroys the tab and tells the application. Text documents read their file into m_text,
 * and each update copies it into a read-only control; page documents take a fixed title.
 */
#include "shell/ui/Documents.h"

#include "shell/core/AppState.h"
#include "shell/api/DocumentKinds.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/IconLibrary.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/StartHtmlDia.h"
#include "shell/ui/WxText.h"

#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"

#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Lets the document templates create these classes by name.
wxIMPLEMENT_DYNAMIC_CLASS(CScriptTextDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CPhpTextDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CCssTextDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CJsTextDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CScriptTextView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CPhpTextView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CCssTextView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CJsTextView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CStartDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CVipCenterDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CStartView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CVipCenterView, wxView);

namespace {

wxAuiMDIParentFrame* mainFrame()
{
    // nullptr when there is no top window or it is not an AUI MDI parent frame.
    return dynamic_cast<wxAuiMDIParentFrame*>(wxTheApp->GetTopWindow());
}

} // namespace

wxWindow* OpenChildFrame(wxDocument* document, wxView* view, const wxString& title)
{
    wxAuiMDIParentFrame* parent = mainFrame();
    if (!parent)
        return nullptr;
    const auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp);
    // The tab goes behind only when the app is a CLumivaretApp that reports opening behind; an
    // empty title falls back to the document's readable name.
    auto* frame = new CChildFrame(document, view, parent, title.empty() ? document->GetUserReadableName() : title,
                                  app && app->IsOpeningBehind());
    // The tab's icon tells scripts, web files and pages apart.
    const std::u16string path = FromWx(document->GetFilename());
    // A path that WebDocumentKindFor recognises gets doc-web; an empty path, as a page without a
    // file has, gets doc-start; any other path gets doc-script.
    const char* icon = WebDocumentKindFor(path) ? "doc-web" : path.empty() ? "doc-start" : "doc-script";
    // The icon is set only when the frame is found among the notebook's pages.
    if (wxAuiNotebook* tabs = parent->GetNotebook(); tabs && tabs->GetPageIndex(frame) != wxNOT_FOUND)
        tabs->SetPageBitmap(static_cast<size_t>(tabs->GetPageIndex(frame)), OwnIcon(icon, 16));
    view->SetFrame(frame);
    return frame;
}

// The base class close is called by name, so views that override OnClose
// can share this.
bool CloseViewInFrame(wxView& view, bool deleteWindow)
{
    const wxDocument* document = view.GetDocument();
    const std::u16string path = document ? FromWx(document->GetFilename()) : std::u16string();
    // If the base close refuses, nothing below runs: the frame stays and the app is not told.
    if (!view.wxView::OnClose(deleteWindow))
        return false;
    // Deactivating first makes the document manager stop holding this view as the current one.
    view.Activate(false);
    if (deleteWindow && view.GetFrame()) {
        view.GetFrame()->Destroy();
        view.SetFrame(nullptr);
    }
    // The app gets the path read before the close, which is empty for a view without a document.
    if (auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp)) {
        app->DocumentClosed(path);
        app->QueueEditorsLeftCheck();
    }
    return true;
}

bool CTextFileDoc::OnOpenDocument(const wxString& path)
{
    // Through the project's reader: a file of the open project is reached
    // from its folder without following a link, and any file is read only
    // when it is a regular one, never waiting on a pipe.
    std::filesystem::path root;
    if (auto* app = dynamic_cast<CLumivaretApp*>(wxTheApp)) {
        const std::u16string projectFile = app->Shell().Project().ProjectFilePath();
        const std::filesystem::path folder = ToFileSystemPath(projectFile).parent_path();
        const std::filesystem::path file(path.utf8_string());
        // root is set only when a project is open and the file lies under its folder: with folder
        // /p, the file /p/s/x.txt is below it and goes through ReadContentFile, while /q/x.txt
        // goes through ReadUserFile.
        if (!projectFile.empty() && !support::PathBelow(file, folder).empty())
            root = folder;
    }
    std::string bytes;
    const std::filesystem::path file(path.utf8_string());
    const support::FileReadOutcome outcome =
        root.empty() ? support::ReadUserFile(file, bytes) : support::ReadContentFile(root, file, bytes);
    // Any other outcome fails the open and leaves m_text and the filename as they were.
    if (outcome != support::FileReadOutcome::Read)
        return false;
    m_text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Only after a successful read does the document take the path, lose its modified mark and
    // have each view copy the text.
    SetFilename(path, true);
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CTextFileDoc::OnNewDocument()
{
    m_text.clear();
    return wxDocument::OnNewDocument();
}

bool CTextFileView::OnCreate(wxDocument* document, long)
{
    // Without a main frame the view fails to create.
    wxWindow* frame = OpenChildFrame(document, this);
    if (!frame)
        return false;
    m_text = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);
    frame->Show();
    return true;
}

void CTextFileView::OnUpdate(wxView*, wxObject*)
{
    // The text is left alone when OnCreate has not yet made the control, or for another document
    // class; the label follows the document's name.
    if (auto* document = dynamic_cast<CTextFileDoc*>(GetDocument()); document && m_text)
        m_text->ChangeValue(document->Text());
    if (GetFrame())
        GetFrame()->SetLabel(GetDocument()->GetUserReadableName());
}

bool CTextFileView::OnClose(bool deleteWindow)
{
    return CloseViewInFrame(*this, deleteWindow);
}

bool CPageDoc::OnOpenDocument(const wxString&)
{
    // The path is ignored: a page reads no file.
    SetTitle(PageTitle());
    return true;
}

bool CPageDoc::OnNewDocument()
{
    SetTitle(PageTitle());
    return true;
}

wxString CStartDoc::PageTitle() const
{
    return ToWx(kStartPageTitle);
}

wxString CVipCenterDoc::PageTitle() const
{
    return ToWx(kVipCentreTitle);
}

bool CPageView::OnCreate(wxDocument* document, long)
{
    auto* pageDocument = dynamic_cast<CPageDoc*>(document);
    if (!pageDocument)
        return false;
    pageDocument->SetTitle(pageDocument->PageTitle());
    wxWindow* frame = OpenChildFrame(document, this, pageDocument->PageTitle());
    if (!frame)
        return false;
    auto* page = new wxPanel(frame);
    page->SetBackgroundColour(*wxWHITE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    FillPage(page);
    SetFrame(frame);
    frame->Show();
    return true;
}

bool CPageView::OnClose(bool deleteWindow)
{
    return CloseViewInFrame(*this, deleteWindow);
}

void CStartView::FillPage(wxWindow* page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new CStartHtmlDia(page), 1, wxEXPAND);
    page->SetSizer(sizer);
}
