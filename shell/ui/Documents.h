#pragma once

// The documents and views of the six templates. The start page and the
// VIP centre read no file. The script and web documents read their file;
// until the code editors replace their views, the views show the file's
// text read-only.

#include <wx/docview.h>

#include <string>

class wxTextCtrl;

// The tab a view opens in: a child frame of the main frame's document area
// with the document's title. nullptr without a main frame.
wxWindow* OpenChildFrame(wxDocument* document, wxView* view, const wxString& title = wxString());
// Closes a view that has a child frame of its own: the frame goes with it;
// the application then looks whether any editor is left.
bool CloseViewInFrame(wxView& view, bool deleteWindow);

// A document whose text is its file's bytes as UTF-8.
class CTextFileDoc : public wxDocument {
public:
    bool OnOpenDocument(const wxString& path) override;
    bool OnNewDocument() override;
    const wxString& Text() const { return m_text; }

protected:
    wxString m_text;
};

// The script and web templates' classes until the code editors set theirs.
class CScriptTextDoc : public CTextFileDoc {
    wxDECLARE_DYNAMIC_CLASS(CScriptTextDoc);
};
class CPhpTextDoc : public CTextFileDoc {
    wxDECLARE_DYNAMIC_CLASS(CPhpTextDoc);
};
class CCssTextDoc : public CTextFileDoc {
    wxDECLARE_DYNAMIC_CLASS(CCssTextDoc);
};
class CJsTextDoc : public CTextFileDoc {
    wxDECLARE_DYNAMIC_CLASS(CJsTextDoc);
};

// Shows a CTextFileDoc read-only in its own child frame.
class CTextFileView : public wxView {
public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

private:
    wxTextCtrl* m_text = nullptr;
};

class CScriptTextView : public CTextFileView {
    wxDECLARE_DYNAMIC_CLASS(CScriptTextView);
};
class CPhpTextView : public CTextFileView {
    wxDECLARE_DYNAMIC_CLASS(CPhpTextView);
};
class CCssTextView : public CTextFileView {
    wxDECLARE_DYNAMIC_CLASS(CCssTextView);
};
class CJsTextView : public CTextFileView {
    wxDECLARE_DYNAMIC_CLASS(CJsTextView);
};

// A page without a file: the start page and the VIP centre.
class CPageDoc : public wxDocument {
public:
    bool OnOpenDocument(const wxString& path) override;
    bool OnNewDocument() override;
    bool IsModified() const override { return false; }
    virtual wxString PageTitle() const = 0;
};

class CStartDoc : public CPageDoc {
    wxDECLARE_DYNAMIC_CLASS(CStartDoc);

public:
    wxString PageTitle() const override;
};

class CVipCenterDoc : public CPageDoc {
    wxDECLARE_DYNAMIC_CLASS(CVipCenterDoc);

public:
    wxString PageTitle() const override;
};

class CPageView : public wxView {
public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

protected:
    // Fills the page's window (the start page's content comes later).
    virtual void FillPage(wxWindow* page) = 0;
};

class CStartView : public CPageView {
    wxDECLARE_DYNAMIC_CLASS(CStartView);

protected:
    void FillPage(wxWindow* page) override;
};

class CVipCenterView : public CPageView {
    wxDECLARE_DYNAMIC_CLASS(CVipCenterView);

protected:
    void FillPage(wxWindow*) override {}
};
