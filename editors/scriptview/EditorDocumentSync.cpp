#include "editors/scriptview/EditorDocumentSync.h"

#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptViewHost.h"

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

void FollowDocumentName(wxView& view, CScintillaWnd* editor)
{
    wxDocument* document = view.GetDocument();
    if (!document)
        return;
    if (editor && !document->GetFilename().empty()) {
        const std::string path = document->GetFilename().utf8_string();
        if (path != editor->GetFilePath())
            editor->SetFilePath(path);
    }
    auto* frame = wxDynamicCast(view.GetFrame(), wxAuiMDIChildFrame);
    if (!frame)
        return;
    wxString title = document->GetUserReadableName();
    if (document->IsModified())
        title += "*";
    if (frame->GetTitle() != title)
        frame->SetTitle(title);
}

bool SaveEditorOverItsFile(CScintillaWnd& editor, const wxString& path)
{
    const std::string target = path.utf8_string();
    if (target != editor.GetFilePath())
        return false;
    const bool saved = editor.SaveFile(target);
    if (IShell* shell = ScriptViewShell())
        shell->SetFileSizeStatus(editor.GetLength());
    return saved;
}
