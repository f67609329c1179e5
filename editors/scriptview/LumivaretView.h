#pragma once

// The view of a ".t" script document: a tab of the main frame holding the
// kind filter (1002) and the member list (1001) in a row at the top and the
// editor (10000) below them, set up for the script language: our own
// lexer (highlighting and folding, styled only from the first changed line
// to the end of what is shown), keyword sets, colours and font from the
// settings, line-number, marker and fold margins, UTF-8.
//
// While the user types, its typing aids (ScriptTypingAids) offer
// completion lists, call tips, indentation, brace and word highlighting;
// the member list (ScriptMemberList) follows the caret.
//
// Besides the editing commands (run by the shell's command rows through the
// active view) it offers the caret services other parts call (GoToLine,
// GoToLineAndSelect, SetSelection, ReplaceRange), the search services of
// the find dialog, and the completion list's place for the completion tip.
// Positions are the editor's byte offsets; the caret services take
// one-based lines. Everything runs on the UI thread.

#include "editors/convert/KeywordConverter.h"
#include "editors/lexer/ScriptKeywords.h"
#include "editors/lexer/ScriptLexer.h"
#include "editors/script/EditorText.h"
#include "editors/script/ScriptSearch.h"
#include "editors/scriptview/ScintillaWnd.h"

#include <wx/docview.h>
#include <wx/weakref.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptMemberList;
struct NavigationEntry;
class ScriptTypingAids;

class KindFilterChoice;
class MemberListChoice;
class MinimiseWatch;
class wxPanel;

// Control ids of the view's children.
inline constexpr int kMemberListId = 1001;
inline constexpr int kKindFilterId = 1002;
inline constexpr int kEditorId = 10000;

// The editor's markers and margins.
inline constexpr int kBreakpointMarker = 1;
inline constexpr int kPausedLineMarker = 2;
inline constexpr int kLineNumberMargin = 0;
inline constexpr int kSymbolMargin = 1;
inline constexpr int kFoldMargin = 2;

class CLumivaretView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(CLumivaretView);

public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activated, wxView* deactivated) override;
    // The tab's title: the file name, with "*" while modified.
    void OnChangeFilename() override;

    CLumivaretView();
    ~CLumivaretView() override;

    CScintillaWnd* Editor() const { return m_editor; }
    ScriptTypingAids& TypingAids() const { return *m_typing; }
    ScriptMemberList& Members() const { return *m_members; }
    KindFilterChoice* KindFilter() const { return m_kindFilter; }
    MemberListChoice* MemberList() const { return m_memberList; }
    // After the document loaded its file.
    void OnInitialUpdate();
    // Lists the file's members again from the symbol tables and names the
    // one at the caret (at the save point, and once the symbols of the
    // saved file were read again).
    void FollowMembers();

    // ---- set-up and appearance ----
    void SetupEditor();
    void ApplyForeColours();
    void ApplyBackColours();
    void ApplyFontSettings(const std::u16string& face, int size, bool bold, int tabWidth);
    // Keyword set 2: the words shown as the highlighted word (UTF-8).
    void SetHighlightWords(const std::string& words);
    const ScriptKeywords& Keywords() const { return m_keywords; }
    // The face the editor really uses for the settings' face.
    static std::string EditorFaceFor(const std::u16string& requested);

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
    void OnToggleBreakpoint();
    void OnDeleteAllBreakpoints();

    // ---- whole-text operations (UI thread) ----
    // F2 / "全文排版": re-indents a ".t" text (nothing for other files; a
    // line of 1024 bytes or more leaves the text as it is and reports the
    // line in the output pane). Modifications are not tracked meanwhile.
    void OnFormatDocument();
    void FormatWholeText();
    // Saves everything, compiles the project and, when it compiles,
    // converts the text's keywords and formats it.
    void OnConvertToChinese();
    void OnConvertToEnglish();

    // ---- navigation ----
    void OnGoBack();
    void OnGoForward();
    // F3: to the declaration of the name at the caret (or the selection),
    // remembering the place left in the navigation history.
    void OnGoToDefinition();
    // F4 / Ctrl+W: every occurrence of the word before the caret (or the
    // selection) in the project's saved sources, listed in the find list.
    void OnFindAllReferences();
    // After an insertion or deletion at the caret.
    void RecordNavigationPoint(bool deletion);
    // Puts the caret on a place of the navigation history in this file.
    void GoToNavigationPlace(const NavigationEntry& entry);
    void RevealLine(int line);
    // The document's path (UTF-16); empty for an untitled document.
    std::u16string DocumentPath() const;

    // ---- caret services ----
    // Caret to the start of the one-based line (the nearest line the
    // editor has), with the keyboard focus.
    void GoToLine(int line);
    void FocusEditor();
    // Closes the completion list, the call tip and the tips beside them.
    void CloseTypingPopups();
    // The view's text is the one in front: its tab is the active one and
    // shown.
    bool IsInFront() const;
    // As GoToLine, then selects in that line the recorded match (document
    // positions) when it lies there, else the first occurrence of the word
    // (MatchToSelectInLine); on any line length.
    void GoToLineAndSelect(int line, const std::string& word, std::optional<TextMatch> recorded = std::nullopt);
    void SetSelection(int start, int end);
    void ReplaceRange(int start, int end, const std::string& text);

    // ---- search services of the find dialog (texts in UTF-8) ----
    // Appends every hit in the editor (zero-based lines, the line's text
    // with its line end); true.
    bool FindText(const std::string& text, int flags, std::vector<FindResult>& results) const;
    // Appends the hits in the files as stored on disk (one-based lines).
    bool FindInFiles(const std::vector<std::string>& files, const std::string& text,
                     std::vector<FindResult>& results) const;
    // Replaces the selection when it counts as the text, then selects the
    // next hit; false (after the message) when there is none.
    bool FindNextForReplace(const std::string& text, const std::string& replacement, int flags);
    // The number of replacements.
    int ReplaceAll(const std::string& text, const std::string& replacement, int flags);

    // ---- completion list ----
    // The list's screen rectangle, its top level with the highlighted entry.
    wxRect GetAutoCompleteRect();
    bool IsAutoCompleteActive();
    // Shows the completion list with its entries (separated by the editor's
    // separator, in any order: the list shows them sorted) and remembers
    // them, in the order given, for the list's rectangle.
    void ShowAutoComplete(int enteredLength, const std::string& entries);
    // The entries of the list shown last.
    const std::vector<std::string>& CompletionEntries() const { return m_completionEntries; }

    // The caret position and the line-number margin, after a move or edit.
    void ShowCaretPosition();
    void UpdateLineNumberMargin();
    // How many times the lexer was asked to style, and how many bytes in
    // all (for the benchmark and the tests).
    long long StyledBytes() const { return m_styledBytes; }

private:
    // The caret to the start of the one-based line, the nearest line the
    // editor has, shown; that line's zero-based index.
    int MoveCaretToLine(int line);
    void LayoutChildren();
    void ApplyKeywordSets();
    void OnStyleNeeded(wxStyledTextEvent& event);
    void RestyleLinesComingIntoView();
    void OnSavePoint(bool reached);
    void OnEditorKeyDown(wxKeyEvent& event);
    void OnEditorKeyUp(wxKeyEvent& event);
    void OnEditorMouseMove(wxMouseEvent& event);
    void OnCompletionSelection(wxStyledTextEvent& event);
    void ShowCompletionItemTip(const std::string& chosen);
    bool RunShellCommand(int id);
    int WidestCompletionEntry();
    void FitCompletionList(int enteredLength);
    int WidestCompletionEntryBound();
    const CharWidthBounds& DefaultStyleCharWidths();
    void ConvertKeywords(KeywordLanguage direction);
    void OnTextModified(wxStyledTextEvent& event);
    // The selection of 1 to 1023 bytes, else the word wordStart..wordEnd;
    // nothing when that word is 1024 bytes or longer.
    std::optional<std::string> SelectionOrWord(int wordStart, int wordEnd);
    // Replaces the matches (in order, as found in the text as it is) by the
    // replacement, each as an undo step of its own.
    void ReplaceEachMatch(const std::vector<TextMatch>& matches, const std::string& replacement);

    wxPanel* m_panel = nullptr;
    KindFilterChoice* m_kindFilter = nullptr;
    MemberListChoice* m_memberList = nullptr;
    // Weak: the frame destroys the editor after the view, or before it.
    wxWeakRef<CScintillaWnd> m_editor;
    ScriptKeywords m_keywords;
    ScriptLexer m_lexer{m_keywords};
    ScriptLexer::Result m_lexed;
    long long m_styledBytes = 0;
    // The lines above this one were styled for an earlier highlighted word.
    int m_highlightStaleBefore = 0;
    std::unique_ptr<ScriptTypingAids> m_typing;
    std::unique_ptr<ScriptMemberList> m_members;
    // The vertical place of the highlighted completion entry in the list.
    int m_itemTipY = 0;
    std::vector<std::string> m_completionEntries;
    // The screen top of the highlighted entry, from the list's window.
    std::optional<int> m_itemTipTop;
    // The list's widest entry, measured once a list is shown when its
    // window is not at hand: the selection moves often and each move asks
    // for the list's rectangle.
    std::optional<int> m_widestEntry;
    // The default style's character widths, for the font they were taken in.
    CharWidthBounds m_charWidths;
    wxString m_charWidthsFont;
    int m_lineCount = 0;
    // Made last, gone first: it calls into the members above.
    std::unique_ptr<MinimiseWatch> m_minimiseWatch;
};
