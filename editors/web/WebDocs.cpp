/*
 * The style sheet, script and PHP documents load into and save from the editor of their first
 * view. Opening fills the editor, then sets the name, the title and a clean state, and only then
 * lets the view set itself up. Every save goes through SaveTo, which writes only a modified
 * document that has an editor and marks it clean only when the result is Saved.
 */
#include "editors/web/WebDocs.h"

#include "editors/web/WebView.h"

#include "editors/scriptview/EditorDocumentSync.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "support/text/Utf8Codec.h"

#include <wx/filename.h>

// Registers the classes with wxWidgets' run-time type information, so document templates can
// create them by class.
wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretCSSDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretJSDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretPhpDoc, wxDocument);

CWebView* CWebDoc::WebView() const
{
    return dynamic_cast<CWebView*>(GetFirstView());
}

bool CWebDoc::OnOpenDocument(const wxString& path)
{
    CWebView* view = WebView();
    // A missing view or editor, or a failed load, fails the open before the name or the state
    // changes.
    if (!view || !view->Editor() || !view->Editor()->LoadFile(path.utf8_string()))
        return false;
    if (IShell* shell = ScriptViewShell())
        shell->SetStatusText(u"就绪", u"项目已打开");
    // The file's own name and a clean state, without a save: a file that
    // cannot be written is shown, never "saved" under another name.
    SetFilename(path, false);
    SetTitle(wxFileName(path).GetFullName());
    SetDocumentSaved(true);
    Modify(false);
    view->OnInitialUpdate();
    ShowLoadedFileSize(*view, *view->Editor());
    return true;
}

bool CWebDoc::OnSaveModified()
{
    return AskToSaveChanges(*this);
}

bool CWebDoc::OnSaveDocument(const wxString& path)
{
    const DocumentSaveResult result = SaveTo(path);
    // A save that reloaded the file also counts as done for the document manager, although SaveTo
    // marks the document clean only on Saved.
    return result == DocumentSaveResult::Saved || result == DocumentSaveResult::Reloaded;
}

DocumentSaveResult CWebDoc::SaveOverItsFile(std::u16string& failure)
{
    std::string message;
    const DocumentSaveResult result = SaveTo(GetFilename(), &message);
    failure = support::FromUtf8(message);
    return result;
}

DocumentSaveResult CWebDoc::SaveTo(const wxString& path, std::string* failure)
{
    // An unchanged document, or one with no editor to save from, answers Saved without touching
    // the file.
    if (!IsModified())
        return DocumentSaveResult::Saved;
    CWebView* view = WebView();
    if (!view || !view->Editor())
        return DocumentSaveResult::Saved;
    const DocumentSaveResult result = SaveEditorOverItsFile(*this, *view->Editor(), path, failure);
    if (result == DocumentSaveResult::Saved) {
        SetDocumentSaved(true);
        Modify(false);
        view->OnChangeFilename();
    }
    return result;
}

wxString CWebDoc::GetUserReadableName() const
{
    const wxString name = wxFileName(GetFilename()).GetFullName();
    return name.empty() ? wxDocument::GetUserReadableName() : name;
}
