/*
 * Keeps a wx document and its editor window in step. FollowDocumentName copies the document's file
 * name into the editor and the tab title. SaveEditorOverItsFile checks that the target is the
 * editor's own file; writeOrReload then compares file stamps through DecideSaveOverFile and, on
 * the user's answer, writes, reloads through OnOpenDocument or drops the changes. AskToSaveChanges
 * asks the close-time question, and the status bar's file size is refreshed after saves and after
 * loads of the front view.
 */
#include "editors/scriptview/EditorDocumentSync.h"

#include "editors/script/ChangedFileSave.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptViewHost.h"
#include "support/text/Utf8Codec.h"

#include "support/wx/MessageBox.h"

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>

void FollowDocumentName(wxView& view, CScintillaWnd* editor)
{
    wxDocument* document = view.GetDocument();
    if (!document)
        return;
    // An empty file name leaves the editor's path alone; the path is set only when it differs.
    if (editor && !document->GetFilename().empty()) {
        const std::string path = document->GetFilename().utf8_string();
        if (path != editor->GetFilePath())
            editor->SetFilePath(path);
    }
    // Only an AUI MDI child frame gets a title; any other frame is left untouched.
    auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(view.GetFrame());
    if (!frame)
        return;
    wxString title = document->GetUserReadableName();
    if (document->IsModified())
        title += "*";
    // The title is set only when it differs, for example "main.t*" once modified and "main.t"
    // again once saved.
    if (frame->GetTitle() != title)
        frame->SetTitle(title);
}

bool IsDocumentInFront(const wxView& view)
{
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    // Without a document manager, no view is in front.
    return manager && manager->GetCurrentView() == &view;
}

void ShowScriptFileProperties(const wxView& view)
{
    IShell* shell = ScriptViewShell();
    const wxDocument* document = view.GetDocument();
    if (!shell || !document || !IsDocumentInFront(view))
        return;
    // Surrounding whitespace is trimmed and the suffix is compared in lower case, so "Main.T"
    // qualifies.
    const wxString path = document->GetFilename().Strip(wxString::both);
    if (!path.Lower().EndsWith(".t"))
        return;
    const std::u16string full = support::FromUtf8(path.utf8_string());
    const std::size_t slash = full.rfind(u'/');
    // The name is the part after the last '/': "/p/Main.T" shows "Main.T" with the full path, and
    // a path with no '/' is its own name.
    shell->Project().ShowFileProperties(slash == std::u16string::npos ? full : full.substr(slash + 1), full);
}

namespace {

// 取消, which loses nothing, is what Enter answers.
ChangedFileAnswer askAboutChangedFile(const std::string& question, wxWindow* parent)
{
    const long style = wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING;
    switch (ShowMessageBox(wxString::FromUTF8(question), "Lumivaret", style, parent)) {
    case wxYES: return ChangedFileAnswer::WriteMine;
    case wxNO: return ChangedFileAnswer::ReloadFromDisk;
    // Any other answer, such as closing the box, is treated as Cancel.
    default: return ChangedFileAnswer::Cancel;
    }
}

// The editor's changes are dropped: the file they were for is gone, so
// nothing is read; the document is no longer modified.
DocumentSaveResult dropChanges(wxDocument& document, CScintillaWnd& editor)
{
    // The save point marks the editor's text unmodified, so the editor and the document agree.
    editor.SetSavePoint();
    document.Modify(false);
    return DocumentSaveResult::Reloaded;
}

DocumentSaveResult writeOrReload(wxDocument& document, CScintillaWnd& editor, const std::string& target,
                                 std::string* failure)
{
    const std::optional<FileStamp> onDisk = ReadFileStamp(target);
    // The file counts as gone when nothing is on disk now but the editor holds a stamp from
    // reading or writing it; a file never on disk is not gone.
    const bool gone = !onDisk && editor.KnownFileStamp();
    const ChangedFileAnswer answer = DecideSaveOverFile(
        target, editor.KnownFileStamp(), onDisk,
        [&document](const std::string& question) { return askAboutChangedFile(question, document.GetDocumentWindow()); });
    switch (answer) {
    case ChangedFileAnswer::WriteMine:
        // Writing again at a vanished file's place is allowed only for a gone file; otherwise
        // FileGone::Refuse is passed.
        return editor.SaveFile(target, gone ? FileGone::WriteAgain : FileGone::Refuse, failure)
                   ? DocumentSaveResult::Saved
                   : DocumentSaveResult::NotSaved;
    case ChangedFileAnswer::ReloadFromDisk:
        if (gone)
            return dropChanges(document, editor);
        // Read as a restore reads it: a file the editor refuses is said
        // once, by the reading, and the editor keeps its text.
        return document.OnOpenDocument(document.GetFilename()) ? DocumentSaveResult::Reloaded
                                                               : DocumentSaveResult::ReloadRefused;
    case ChangedFileAnswer::Cancel:
        break;
    }
    return DocumentSaveResult::Cancelled;
}

} // namespace

DocumentSaveResult SaveEditorOverItsFile(wxDocument& document, CScintillaWnd& editor, const wxString& path,
                                         std::string* failure)
{
    const std::string target = path.utf8_string();
    // Any path other than the editor's own file returns NotSaved before the disk is looked at.
    if (target != editor.GetFilePath())
        return DocumentSaveResult::NotSaved;
    const DocumentSaveResult result = writeOrReload(document, editor, target, failure);
    // The file size shown is the editor's length after the outcome, whichever outcome it was.
    if (IShell* shell = ScriptViewShell())
        shell->SetFileSizeStatus(editor.GetLength());
    return result;
}

bool AskToSaveChanges(wxDocument& document)
{
    if (!document.IsModified())
        return true;
    const wxString question = wxString::FromUTF8("\xE6\x98\xAF\xE5\x90\xA6\xE4\xBF\x9D\xE5\xAD\x98\xE5\xAF\xB9 ") + // 是否保存对
                              document.GetUserReadableName() +
                              wxString::FromUTF8(" \xE7\x9A\x84\xE4\xBF\xAE\xE6\x94\xB9?"); // 的修改?
    switch (ShowMessageBox(question, "Lumivaret", wxYES_NO | wxCANCEL | wxICON_QUESTION, document.GetDocumentWindow())) {
    case wxYES:
        return document.Save();
    case wxNO:
        // Clearing the modified flag keeps later close steps from asking again.
        document.Modify(false);
        return true;
    default:
        // Cancel, or closing the box, keeps the document open.
        return false;
    }
}

void ShowLoadedFileSize(const wxView& view, const CScintillaWnd& editor)
{
    if (!IsDocumentInFront(view))
        return;
    if (IShell* shell = ScriptViewShell())
        shell->SetFileSizeStatus(editor.GetLength());
}
