#pragma once

// The view of a web file (style sheet, script, or PHP/HTML page): a tab of
// the main frame holding one editor (CScintillaWnd, id 10000) set up on the
// editing component's own lexer for its kind, with the kind's keyword sets
// and style table (WebEditorConfig), a line-number margin that grows with
// the line count, folding, and UTF-8 text.
//
// While the user types: full-width punctuation becomes ASCII (when the
// setting is on), Enter indents the new line with blanks as deep as the
// line before, the parenthesis pair at the caret is highlighted, the word
// before the caret goes to the lexer as keyword set 8, and every edit is
// recorded in the navigation history once the view has had its initial
// update. The comment commands of its kind, the edit commands and the Ctrl
// keys run on the editor; "*" follows the title while the text differs
// from the file. Lines of 1024 bytes or more are left alone by the typing
// aids; the comment commands refuse them with a message. UI thread only.

#include "editors/web/WebKind.h"

#include "editors/scriptview/ScintillaWnd.h"

#include <wx/docview.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CWebView : public wxView {
public:
    explicit CWebView(WebKind kind);

    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activated, wxView* deactivated) override;
    // The document's file was renamed: the editor follows it.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The tab's title: the file name, with "*" while modified.
    void OnChangeFilename() override;

    WebKind Kind() const { return m_kind; }
    CScintillaWnd* Editor() const { return m_editor; }
    bool Initialised() const { return m_initialised; }
    // After the document loaded its file.
    void OnInitialUpdate();
    // Tells whether the slash key is held down (the ideographic comma
    // becomes "/" then); by default the view follows the key itself.
    void SetSlashKeyState(std::function<bool()> isDown) { m_slashKeyDown = std::move(isDown); }

    // ---- set-up ----
    void SetupLexer();
    void ApplyStyleTable();
    void SetLineNumberMarginWidth();

    // ---- commands ----
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditDelete();
    void OnEditUndo();
    void OnEditRedo();
    void OnAddComment();
    void OnRemoveComment();
    void OnToggleFoldAll();
    void OnGoBack();
    void OnGoForward();

    // ---- editing aids ----
    void ShowCaretPosition();
    void HighlightBraces(bool afterTypedClose);
    void RefreshBraceHighlight();
    // The word before the caret becomes keyword set 8 (empty: none).
    void HighlightCaretWord();
    std::string CaretWord() const;
    const std::string& CaretWordSet() const { return m_caretWord; }

protected:
    // The last typed character, one per kind of view: a typed character
    // sets it, and what it sets off consumes it before the editor takes
    // the next key.
    virtual int& LastTypedChar() = 0;

private:
    void BindEditorEvents();
    void OnCharAdded(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void ConsumeTypedCharacter();
    void AfterTypedCharacter(int typed);
    void OnModified(wxStyledTextEvent& event);
    void OnSavePoint(bool reached);
    void OnEditorKeyDown(wxKeyEvent& event);
    void OnEditorKeyUp(wxKeyEvent& event);
    void RecordNavigationPoint(bool deletion);
    void Navigate(bool back);
    void RevealLine(int line);
    std::string FilePath() const;
    bool RunShellCommand(int id);
    void SetCaretWord(const std::string& word);
    // Runs the step after the current event, unless the view is gone by then.
    void Later(std::function<void()> step);

    WebKind m_kind;
    CScintillaWnd* m_editor = nullptr;
    bool m_initialised = false;
    int32_t m_lastLineCount = 0;
    bool m_slashKeyHeld = false;
    // What keyword set 8 holds.
    std::string m_caretWord;
    std::function<bool()> m_slashKeyDown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CLumivaretCSSView final : public CWebView {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretCSSView);

public:
    CLumivaretCSSView() : CWebView(WebKind::Css) {}

protected:
    int& LastTypedChar() override;
};

class CLumivaretJSView final : public CWebView {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretJSView);

public:
    CLumivaretJSView() : CWebView(WebKind::JavaScript) {}

protected:
    int& LastTypedChar() override;
};

class CLumivaretPhpView final : public CWebView {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretPhpView);

public:
    CLumivaretPhpView() : CWebView(WebKind::Php) {}

protected:
    int& LastTypedChar() override;
};
