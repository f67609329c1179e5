#pragma once

// The documents of web files (style sheets, scripts, PHP/HTML pages). A
// document holds no text of its own: its one view's editor loads and
// saves the file, as the script documents do (the bytes unchanged behind a
// dropped UTF-8 byte-order mark; saving atomically, only over the file
// that was opened).
//
// Opening fails (and the framework drops the document) when the editor
// refuses the file; it shows "就绪" in the status bar and sets the title
// directly, so a read-only or missing file never leads to a save. Saving
// writes only when the document is modified and only to the file the
// editor shows: a save to any other path, or one that fails, returns false
// and the document stays modified. A file another program changed since
// the editor read or wrote it is asked about first (SaveEditorOverItsFile).
// Closing a modified document asks
// whether to save it (AskToSaveChanges).

#include "shell/api/EditorDocument.h"

#include <wx/docview.h>

class CWebView;

class CWebDoc : public wxDocument, public IEditorDocument {
public:
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    DocumentSaveResult SaveOverItsFile(std::u16string& failure) override;
    bool OnSaveModified() override;
    // The file's name, without its folder.
    wxString GetUserReadableName() const override;

    CWebView* WebView() const;

private:
    DocumentSaveResult SaveTo(const wxString& path, std::string* failure = nullptr);
};

class CLumivaretCSSDoc final : public CWebDoc {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretCSSDoc);
};

class CLumivaretJSDoc final : public CWebDoc {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretJSDoc);
};

class CLumivaretPhpDoc final : public CWebDoc {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretPhpDoc);
};
