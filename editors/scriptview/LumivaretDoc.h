#pragma once

// The document of a ".t" script source. It holds no text of its own: its
// one view's editor (CScintillaWnd) loads and saves the file. The modified
// flag follows the editor's save point (the view shows it as "*" after the
// name in the tab).
//
// Opening fails (and the framework drops the document) when the editor
// refuses the file. Saving writes only when the document is modified; a
// failed save shows its message, returns false and keeps the document
// modified, so it is never reported as saved. A file another program
// changed since the editor read or wrote it is asked about first
// (SaveEditorOverItsFile). Closing removes the file's
// places from the navigation history. Before a modified document closes,
// the completion list and the tips are closed and the user is asked
// whether to save it (AskToSaveChanges).

#include "shell/api/EditorDocument.h"

#include <wx/docview.h>

class CLumivaretView;

class CLumivaretDoc : public wxDocument, public IEditorDocument {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretDoc);

public:
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    DocumentSaveResult SaveOverItsFile(std::u16string& failure) override;
    // The navigation history forgets the file's places.
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    // The file's name, without its folder.
    wxString GetUserReadableName() const override;

    CLumivaretView* ScriptView() const;

private:
    DocumentSaveResult SaveTo(const wxString& path, std::string* failure = nullptr);
};
