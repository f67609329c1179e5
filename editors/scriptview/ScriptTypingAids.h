#pragma once

// The typing aids of one script view, on its editor's notifications:
// full-width punctuation replaced as it is typed, the completion list of
// names for the word before the caret (catalogue, keywords and snippets,
// the project's symbols, local names, and resource file names after
// "rc:" in strings), call tips with the current parameter highlighted,
// indentation after Enter, the parenthesis pair at the caret, the word at
// the caret highlighted everywhere, the tip of the highlighted completion
// entry, and the insertion of a chosen entry (snippet blocks, "()" after a
// function). The rules themselves live in editors/assist; this class
// reads the editor, asks them and writes their answers back.
//
// Lines of 1024 bytes or more are never analysed. Everything runs on the
// UI thread; the catalogue and symbol tables are only read there.

#include "editors/assist/CallTip.h"
#include "editors/completion/LocalNameList.h"
#include "editors/scriptview/ScriptTipWindows.h"

#include <wx/stc/stc.h>
#include <wx/timer.h>

#include <memory>
#include <string>

class CLumivaretView;
class CScintillaWnd;

class ScriptTypingAids {
public:
    ScriptTypingAids(CLumivaretView& view, CScintillaWnd& editor);
    ScriptTypingAids(const ScriptTypingAids&) = delete;
    ScriptTypingAids& operator=(const ScriptTypingAids&) = delete;

    // Whether text changes highlight the braces at the caret (off while a
    // command rewrites the whole text).
    void SetTracking(bool on) { m_tracking = on; }
    bool Tracking() const { return m_tracking; }

    // Completion for the word before the caret; false when there is
    // nothing to complete (the caller then closes the list).
    bool ShowCompletionList();
    // The call tip for a call text ending in "(" (UTF-8); false when
    // nobody knows the function.
    bool ShowCallTip(const std::string& callText, std::string& prototype) const;
    // The parenthesis pair at the caret; `typedClose` when a ")" was just
    // typed before the caret.
    void HighlightBraces(bool typedClose);
    void HighlightIdentifier();
    // The word HighlightIdentifier highlights everywhere (empty: none).
    const std::string& HighlightedWord() const { return m_highlightedWord; }
    // The tip of the highlighted completion entry.
    void ShowItemTip(const std::string& entry);
    void ForgetItemTip();
    // The tip for the mouse over `word` (UTF-8; empty: none), for every
    // mouse move; `wordOnScreen` is where the word stands. While the
    // debugger is paused, a variable of that name shows its value instead,
    // as plain text in the value tip. The tip goes once the pointer is off
    // the word or the editor, however it got there (a jump of the pointer
    // that the editor never sees as a move included), or the view is put
    // behind; the pointer's arrival in the editor, however it came, counts
    // as a move, and a move to the very point (`pointer`, on the screen) of
    // the filed tip changes nothing.
    void ShowHoverTip(const std::string& word, const wxRect& wordOnScreen = wxRect(),
                      const wxPoint& pointer = wxDefaultPosition);
    // Closes the hover tip (a variable's value outlives its pause).
    void HideHoverTip();
    // Whether a hover tip (or a value tip) is filed for the pointer.
    bool HoverTipFiled() const { return m_hoverWatch.IsRunning(); }
    void CollectLocalNames();
    const LocalNameList& LocalNames() const { return *m_localNames; }

    // Keys the view passes on after the editor handled them.
    void OnBackspaceReleased();
    void OnSlashKey(bool down) { m_slashKeyDown = down; }

    const std::string& CallTipText() const { return m_callTipText; }
    // The highlighted part of the call tip's text (bytes), when any.
    std::optional<TipRange> CallTipHighlight() const { return m_callTipHighlight; }
    const IScriptTipWindows& TipWindows() const { return *m_tips; }

private:
    void OnCharAdded(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    // What a character typed in code sets off once the editor has taken
    // it: the indentation after Enter, the completion list, the word at
    // the caret.
    void AfterTypedUpdate(int typed);
    void OnModified(wxStyledTextEvent& event);
    void OnCompletionInserted(wxStyledTextEvent& event);
    bool ReplaceTypedPunctuation(int& character);
    bool ApplyAutoIndent();
    void SelectFirstEntryWhenNoneIs();
    void ShowResourceCompletion(const std::string& line, int wordColumn, const std::string& word);
    void ShowCallTipAt(int position, const std::string& prototype);
    void SetCallTipHighlight(const std::optional<TipRange>& range);
    void TrackParameter();
    void WatchHoverPointer();
    void CheckHoverPointer();

    CLumivaretView& m_view;
    CScintillaWnd& m_editor;
    std::unique_ptr<LocalNameList> m_localNames;
    std::unique_ptr<IScriptTipWindows> m_tips;
    bool m_tracking = true;
    bool m_slashKeyDown = false;
    // The shown call tip and its highlighted parameter.
    std::string m_callTipText;
    std::optional<TipRange> m_callTipHighlight;
    // The entry whose tip is shown (or was shown last while the list is open).
    std::string m_itemTipText;
    std::string m_highlightedWord;
    // The word last under the mouse and its catalogue description's tip.
    std::string m_hoverWord;
    wxString m_hoverText;
    // While a tip is filed: the word's place on the screen, and the timer
    // that looks whether the pointer is still on it.
    wxRect m_hoverRect;
    // Where the pointer was when the tip was filed.
    wxPoint m_hoverPointer = wxDefaultPosition;
    wxTimer m_hoverWatch;
};
