/*
 * The script view's document class, which reads and writes through the editor of its first view
 * and reports through the shell. Saves go through SaveTo, which calls SaveEditorOverItsFile and,
 * only after a real write, publishes DocumentSaved and clears the modified state. Closing asks
 * about unsaved changes first and drops the file's navigation entries.
 */
#include "editors/scriptview/LumivaretDoc.h"

#include "editors/scriptview/EditorDocumentSync.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "support/text/Utf8Codec.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretDoc, wxDocument);

CLumivaretView* CLumivaretDoc::ScriptView() const
{
    return dynamic_cast<CLumivaretView*>(GetFirstView());
}

bool CLumivaretDoc::OnOpenDocument(const wxString& path)
{
    CLumivaretView* view = ScriptView();
    // A failed load returns false and leaves the document's name and state unchanged.
    if (!view || !view->Editor() || !view->Editor()->LoadFile(path.utf8_string()))
        return false;
    // The name is set with view notification before the view's initial update runs.
    SetFilename(path, true);
    SetDocumentSaved(true);
    Modify(false);
    view->OnInitialUpdate();
    ShowLoadedFileSize(*view, *view->Editor());
    if (IShell* shell = ScriptViewShell())
        shell->PostStatus(StatusRequest::Text(u"就绪"));
    return true;
}

bool CLumivaretDoc::OnSaveDocument(const wxString& path)
{
    const DocumentSaveResult result = SaveTo(path);
    // Reloaded counts as success, since no unsaved changes remain.
    return result == DocumentSaveResult::Saved || result == DocumentSaveResult::Reloaded;
}

DocumentSaveResult CLumivaretDoc::SaveOverItsFile(std::u16string& failure)
{
    std::string message;
    const DocumentSaveResult result = SaveTo(GetFilename(), &message);
    // A failed write's message comes back here in UTF-16 instead of in a box.
    failure = support::FromUtf8(message);
    return result;
}

DocumentSaveResult CLumivaretDoc::SaveTo(const wxString& path, std::string* failure)
{
    // An unmodified document, or one with no script editor, counts as saved without writing.
    if (!IsModified())
        return DocumentSaveResult::Saved;
    CLumivaretView* view = ScriptView();
    if (!view || !view->Editor())
        return DocumentSaveResult::Saved;
    const DocumentSaveResult result = SaveEditorOverItsFile(*this, *view->Editor(), path, failure);
    // Only a real write publishes the save and clears the flags. NotSaved, Cancelled and
    // ReloadRefused leave the document modified, while Reloaded has already cleared it.
    if (result != DocumentSaveResult::Saved)
        return result;
    if (IShell* shell = ScriptViewShell())
        shell->Events().Publish({ShellEventKind::DocumentSaved, support::FromUtf8(path.utf8_string()), true});
    SetDocumentSaved(true);
    Modify(false);
    return result;
}

bool CLumivaretDoc::OnCloseDocument()
{
    if (IShell* shell = ScriptViewShell(); shell && !GetFilename().empty())
        shell->RemoveNavigationEntries(support::FromUtf8(GetFilename().utf8_string()));
    return wxDocument::OnCloseDocument();
}

// The question is the only window in front: the list and the tips would
// stay above it.
bool CLumivaretDoc::OnSaveModified()
{
    if (!IsModified())
        return true;
    if (CLumivaretView* view = ScriptView())
        view->CloseTypingPopups();
    return AskToSaveChanges(*this);
}

wxString CLumivaretDoc::GetUserReadableName() const
{
    const wxString name = wxFileName(GetFilename()).GetFullName();
    // A document with no file name falls back to the base class's name.
    return name.empty() ? wxDocument::GetUserReadableName() : name;
}
