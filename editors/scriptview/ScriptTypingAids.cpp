#include "editors/scriptview/ScriptTypingAids.h"

#include "editors/assist/AutoIndent.h"
#include "editors/assist/BraceMatch.h"
#include "editors/assist/CallTip.h"
#include "editors/assist/CompletionInsertion.h"
#include "editors/assist/CompletionList.h"
#include "editors/assist/ItemTip.h"
#include "editors/assist/LocalNames.h"
#include "editors/assist/TypingText.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "shell/api/IShell.h"

#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kLimit = static_cast<int>(kMaxAssistLineBytes);

// How often the pointer's place is looked at while a hover tip is filed.
constexpr int kHoverWatchMilliseconds = 100;

// Pinyin readings for views made before the feature registered (tests).
const PinyinTable& pinyinTable()
{
    static const PinyinTable kEmpty;
    const PinyinTable* table = ScriptAssist().pinyin;
    return table ? *table : kEmpty;
}

CallTipSource tipSource()
{
    return {&g_ApiCatalog, ScriptAssist().symbols};
}

const SettingsValues& settings()
{
    static const SettingsValues kDefaults;
    IShell* shell = ScriptViewShell();
    return shell ? shell->Globals().Settings : kDefaults;
}

bool moduleProject()
{
    IShell* shell = ScriptViewShell();
    return shell && shell->Project().IsModuleProject();
}

bool isScriptFile(const std::string& path)
{
    if (path.size() < 2)
        return false;
    const std::string tail = path.substr(path.size() - 2);
    return tail == ".t" || tail == ".T";
}

// The file names in the open project's resource folder, sorted.
std::vector<std::u16string> resourceFileNames()
{
    std::vector<std::u16string> names;
    IShell* shell = ScriptViewShell();
    if (!shell || !shell->Project().IsProjectOpen())
        return names;
    const std::filesystem::path projectFile(support::ToUtf8(shell->Project().ProjectFilePath()));
    const std::filesystem::path folder =
        projectFile.parent_path() / support::ToUtf8(shell->Project().ProjectName()) / "资源";
    // Through the project's folder walker: a resource folder that is a
    // link names nothing, and only regular files are offered.
    std::vector<support::FolderEntry> entries;
    support::ListContentFolder(projectFile.parent_path(), folder, entries);
    for (const support::FolderEntry& entry : entries) {
        if (entry.kind == support::EntryKind::File)
            names.push_back(support::FromUtf8(entry.name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string utf8Of(char32_t character)
{
    std::u16string wide;
    if (character >= 0x10000) {
        const char32_t rest = character - 0x10000;
        wide += static_cast<char16_t>(0xD800 + (rest >> 10));
        wide += static_cast<char16_t>(0xDC00 + (rest & 0x3FF));
    } else {
        wide += static_cast<char16_t>(character);
    }
    return support::ToUtf8(wide);
}

// The word before the caret; empty when it is longer than a line may be.
std::string wordOf(const CScintillaWnd& editor, const CScintillaWnd::BeforeCaret& before)
{
    return before.WordLength() > kLimit ? std::string() : editor.GetRangeBytes(before.wordStart, before.wordEnd);
}

// Whether the character before the caret lies in a string or comment of
// the caret's line (never at the line's start).
bool beforeCaretInStringOrComment(const std::string& line, const CScintillaWnd::BeforeCaret& before)
{
    return before.column >= 0 && IsInStringOrComment(line, static_cast<std::size_t>(before.column));
}

} // namespace

ScriptTypingAids::ScriptTypingAids(CLumivaretView& view, CScintillaWnd& editor)
    : m_view(view), m_editor(editor), m_localNames(std::make_unique<LocalNameList>(pinyinTable())),
      m_tips(MakeScriptTipWindows(editor))
{
    m_editor.Bind(wxEVT_STC_CHARADDED, &ScriptTypingAids::OnCharAdded, this);
    m_editor.Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        SelectFirstEntryWhenNoneIs();
        event.Skip();
    });
    m_editor.Bind(wxEVT_STC_UPDATEUI, &ScriptTypingAids::OnUpdateUI, this);
    m_editor.Bind(wxEVT_STC_MODIFIED, &ScriptTypingAids::OnModified, this);
    m_editor.Bind(wxEVT_STC_AUTOCOMP_COMPLETED, &ScriptTypingAids::OnCompletionInserted, this);
    m_editor.Bind(wxEVT_STC_AUTOCOMP_CANCELLED, [this](wxStyledTextEvent& event) {
        ForgetItemTip();
        event.Skip();
    });
    m_hoverWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckHoverPointer(); });
    m_editor.Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        HideHoverTip();
        event.Skip();
    });
    // The pointer can come into the editor with no move of its own: a jump
    // back from another window of the frame (a pane, the member list, a tab),
    // a window taken from over a resting pointer. Its arrival counts as a
    // move to where it arrived, so the word there shows its tip as after any
    // move, whichever way the pointer left.
    m_editor.Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        wxMouseEvent arrival(event);
        arrival.SetEventType(wxEVT_MOTION);
        arrival.SetEventObject(&m_editor);
        m_editor.GetEventHandler()->ProcessEvent(arrival);
    });
    m_editor.Bind(wxEVT_STC_NEEDSHOWN, [this](wxStyledTextEvent& event) {
        const int line = m_editor.GetCurrentLine();
        if (!m_editor.GetFoldExpanded(line))
            m_editor.ToggleFold(line);
        event.Skip();
    });
}

// ---- typed characters ----

bool ScriptTypingAids::ReplaceTypedPunctuation(int& character)
{
    if (!settings().replaceSign)
        return false;
    const char32_t mapped = ReplaceFullWidthPunctuation(static_cast<char32_t>(character), m_slashKeyDown);
    if (mapped == static_cast<char32_t>(character))
        return false;
    const int position = m_editor.GetCurrentPos();
    const int typedBytes = static_cast<int>(utf8Of(static_cast<char32_t>(character)).size());
    m_editor.SetSelection(position - typedBytes, position);
    m_editor.ReplaceSelection(wxString::FromUTF8(utf8Of(mapped)));
    character = static_cast<int>(mapped);
    return true;
}

void ScriptTypingAids::OnCharAdded(wxStyledTextEvent& event)
{
    event.Skip();
    CollectLocalNames();
    int character = event.GetKey();
    if (m_editor.LineLength(m_editor.GetCurrentLine()) >= kLimit)
        return;
    ReplaceTypedPunctuation(character);
    m_view.ShowCaretPosition();

    // After a replacement the caret stands one character further left.
    const CScintillaWnd::BeforeCaret before = m_editor.LookBeforeCaret();
    const int lineStart = m_editor.PositionFromLine(m_editor.GetCurrentLine());
    const std::string line = m_editor.GetLineBytes(m_editor.GetCurrentLine());
    const std::string word = wordOf(m_editor, before);
    if (beforeCaretInStringOrComment(line, before)) {
        ShowResourceCompletion(line, before.wordStart - lineStart, word);
        return;
    }
    if (m_editor.GetSelectionEmpty())
        HighlightBraces(character == ')');
    else
        m_editor.BraceBadLight(-1);

    if (character == '(') {
        // The word before the caret runs from the name to the "(" and the
        // punctuation after it.
        std::string prototype;
        if (!word.empty() && ShowCallTip(word, prototype) && !prototype.empty())
            ShowCallTipAt(before.caret, prototype);
    } else if (character == ')') {
        m_editor.CallTipCancel();
        m_callTipText.clear();
        SetCallTipHighlight(std::nullopt);
    } else if (character == ',') {
        TrackParameter();
    }
    // The indentation and the list belong to this key: the editor takes
    // the next key only after this handler returns, so the next key always
    // finds the text, the caret and the list this key left (keys that come
    // faster than the window draws, from a busy machine or a remote
    // display, included).
    AfterTypedUpdate(character);
}

// ---- call tips ----

bool ScriptTypingAids::ShowCallTip(const std::string& callText, std::string& prototype) const
{
    return FindCallTipPrototype(callText, tipSource(), prototype);
}

void ScriptTypingAids::ShowCallTipAt(int position, const std::string& prototype)
{
    m_callTipText = prototype;
    m_editor.CallTipShow(position, wxString::FromUTF8(prototype));
    SetCallTipHighlight(FirstParameter(m_callTipText));
}

void ScriptTypingAids::SetCallTipHighlight(const std::optional<TipRange>& range)
{
    m_callTipHighlight = range;
    if (range)
        m_editor.CallTipSetHighlight(static_cast<int>(range->start), static_cast<int>(range->end));
}

void ScriptTypingAids::TrackParameter()
{
    const int position = m_editor.GetCurrentPos();
    const int lineStart = m_editor.PositionFromLine(m_editor.GetCurrentLine());
    const std::string line = m_editor.GetLineBytes(m_editor.GetCurrentLine());
    const CallTipAfterComma plan =
        PlanCallTipAfterComma(line, static_cast<std::size_t>(position - lineStart), tipSource());
    if (!plan.show)
        return;
    m_callTipText = plan.prototype;
    m_editor.CallTipShow(lineStart + static_cast<int>(plan.anchorColumn), wxString::FromUTF8(plan.prototype));
    SetCallTipHighlight(plan.highlight);
}

// ---- after an update ----

void ScriptTypingAids::OnUpdateUI(wxStyledTextEvent& event)
{
    event.Skip();
    CollectLocalNames();
}

void ScriptTypingAids::AfterTypedUpdate(int typed)
{
    if (m_editor.LineLength(m_editor.GetCurrentLine()) >= kLimit)
        return;
    if (typed == '\n' && m_editor.GetCurrentLine() > 0 && !ApplyAutoIndent())
        return;
    if (!ShowCompletionList()) {
        m_editor.AutoCompCancel();
        return;
    }
    HighlightIdentifier();
}

bool ScriptTypingAids::ApplyAutoIndent()
{
    const int line = m_editor.GetCurrentLine();
    // The rule keeps the line end of a closing line it moves back.
    const std::string previous = m_editor.GetLineBytesWithEnd(line - 1);
    const std::string current = m_editor.GetLineBytes(line);
    AutoIndentInput input;
    input.unit = std::max(1, settings().tabWidth);
    input.previousIndent = m_editor.GetLineIndentation(line - 1);
    input.indentBeforePrevious = line >= 2 ? m_editor.GetLineIndentation(line - 2) : 0;
    input.previousText = previous;
    input.currentText = current;
    input.previousStart = m_editor.PositionFromLine(line - 1);
    input.currentStart = m_editor.PositionFromLine(line);
    input.currentEnd = m_editor.GetLineEndPosition(line);
    const AutoIndentEdit edit = PlanAutoIndent(input);
    if (edit.outcome == AutoIndentEdit::Outcome::TooLong)
        return false;
    if (edit.outcome == AutoIndentEdit::Outcome::Replace) {
        if (m_editor.GetRangeBytes(edit.start, edit.end) != edit.text) {
            m_editor.SetSelection(edit.start, edit.end);
            m_editor.ReplaceSelection(wxString::FromUTF8(edit.text));
        }
        m_editor.GotoPos(edit.caret);
    }
    return true;
}

bool ScriptTypingAids::ShowCompletionList()
{
    const int position = m_editor.GetCurrentPos();
    const int line = m_editor.GetCurrentLine();
    const int lineStart = m_editor.PositionFromLine(line);
    if (m_editor.LineLength(line) >= kLimit)
        return false;
    const CScintillaWnd::BeforeCaret before = m_editor.LookBeforeCaret();
    if (before.WordLength() > kLimit)
        return false;
    const std::string word = wordOf(m_editor, before);
    const std::string lineText = m_editor.GetLineBytes(line);
    if (beforeCaretInStringOrComment(lineText, before)) {
        ShowResourceCompletion(lineText, before.wordStart - lineStart, word);
        return true;
    }
    const std::u16string prefix = CompletionPrefix(support::FromUtf8(word));
    if (prefix.empty())
        return false;
    // A chosen entry replaces the prefix's bytes before the caret, so the
    // prefix must be what stands there ("a)" offers nothing).
    const std::string prefixText = support::ToUtf8(prefix);
    const int typedStart = position - static_cast<int>(prefixText.size());
    if (typedStart < lineStart || m_editor.GetRangeBytes(typedStart, position) != prefixText)
        return false;
    const ScriptAssistServices& services = ScriptAssist();
    const CompletionSources sources{&g_ApiCatalog, services.keywords, services.symbols, m_localNames.get(),
                                    settings().pinyinCompletion};
    const std::string list =
        support::ToUtf8(BuildCompletionList(prefix, isScriptFile(m_editor.GetFilePath()), sources));
    const std::size_t prefixBytes = prefixText.size();
    if (!ShouldShowCompletionList(list, prefixBytes)) {
        m_editor.AutoCompCancel();
        return true;
    }
    m_view.ShowAutoComplete(static_cast<int>(prefixBytes), list);
    SelectFirstEntryWhenNoneIs();
    // Once the editor has finished with the typed character it matches the
    // list against what was typed once more and finds none of the entries
    // found by pinyin: the first one is shown selected again.
    m_editor.CallAfter([this] { SelectFirstEntryWhenNoneIs(); });
    return true;
}

// Entries found by pinyin do not start with what was typed, so the editor
// selects none of them: the first one is. Also before any key reaches a
// shown list, so that Enter or Tab chooses the first entry however soon
// after the character they come.
void ScriptTypingAids::SelectFirstEntryWhenNoneIs()
{
    if (!m_editor.AutoCompActive() || m_editor.AutoCompGetCurrent() >= 0 || m_view.CompletionEntries().empty())
        return;
    const std::string& first = m_view.CompletionEntries().front();
    m_editor.AutoCompSelect(wxString::FromUTF8(first.substr(0, first.rfind('?'))));
}

void ScriptTypingAids::ShowResourceCompletion(const std::string& line, int wordColumn, const std::string& word)
{
    const ResourceCompletion reference = ResourceReference(line, static_cast<std::size_t>(std::max(0, wordColumn)), word);
    if (!reference.applies)
        return;
    const std::string list = support::ToUtf8(ResourceCompletionList(resourceFileNames(), reference.prefix));
    if (list.empty())
        return;
    if (list.size() == reference.typedBytes + 2) {
        m_editor.AutoCompCancel();
        return;
    }
    m_editor.AutoCompSetSeparator(':');
    m_view.ShowAutoComplete(static_cast<int>(reference.typedBytes), list);
    m_editor.AutoCompSetSeparator(' ');
}

void ScriptTypingAids::OnBackspaceReleased()
{
    m_view.ShowCaretPosition();
    CollectLocalNames();
    if (!ShowCompletionList())
        m_editor.AutoCompCancel();
}

// ---- braces and the word at the caret ----

void ScriptTypingAids::HighlightBraces(bool typedClose)
{
    m_editor.BraceBadLight(-1);
    const int position = m_editor.GetCurrentPos();
    const int line = m_editor.LineFromPosition(position);
    if (m_editor.LineLength(line) >= kLimit)
        return;
    const int lineStart = m_editor.PositionFromLine(line);
    // A ")" just typed is the character before the caret.
    const int column = typedClose ? m_editor.LookBeforeCaret().column : position - lineStart;
    if (column < 0)
        return;
    const BracePair pair = FindBracePair(m_editor.GetLineBytes(line), static_cast<std::size_t>(column));
    if (pair.found())
        m_editor.BraceHighlight(lineStart + pair.open, lineStart + pair.close);
}

void ScriptTypingAids::HighlightIdentifier()
{
    const CScintillaWnd::BeforeCaret before = m_editor.LookBeforeCaret();
    std::string highlighted;
    const int line = m_editor.GetCurrentLine();
    if (before.WordLength() > 0 && before.WordLength() < kLimit && m_editor.LineLength(line) < kLimit) {
        const char character = static_cast<char>(m_editor.GetCharAt(before.character));
        // At the line's start, or in a string or comment: nothing.
        const bool inert = before.column < 0 || beforeCaretInStringOrComment(m_editor.GetLineBytes(line), before);
        highlighted = HighlightedWordAtCaret(wordOf(m_editor, before), character, inert);
    }
    // Restyling is only needed when the word changes.
    if (highlighted != m_highlightedWord) {
        m_highlightedWord = highlighted;
        m_view.SetHighlightWords(highlighted);
    }
}

// ---- local names ----

void ScriptTypingAids::CollectLocalNames()
{
    if (!m_localNames->BeginScan(m_editor.GetCurrentPos()))
        return;
    // A long line is never examined, so its bytes need not be copied.
    const auto readLine = [this](int line) {
        return m_editor.LineLength(line) >= kLimit ? std::string(kMaxAssistLineBytes, ' ') : m_editor.GetLineBytes(line);
    };
    ::CollectLocalNames(readLine, m_editor.GetCurrentLine(), moduleProject(), *m_localNames);
}

// ---- text changes and chosen entries ----

void ScriptTypingAids::OnModified(wxStyledTextEvent& event)
{
    event.Skip();
    if (!m_tracking || !(event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    if (m_editor.GetSelectionEmpty())
        HighlightBraces(false);
    else
        m_editor.BraceBadLight(-1);
}

void ScriptTypingAids::OnCompletionInserted(wxStyledTextEvent& event)
{
    event.Skip();
    ForgetItemTip();
    const std::string entry = event.GetText().utf8_string();
    const int start = event.GetPosition();
    const int end = start + static_cast<int>(entry.size());
    const bool parenthesisFollows = end < m_editor.GetLength() && m_editor.GetCharAt(end) == '(';
    const int indentation = m_editor.GetLineIndentation(m_editor.GetCurrentLine());
    const CompletionInsertion insertion = PlanCompletionInsertion(entry, indentation, parenthesisFollows, tipSource());
    if (insertion.kind == CompletionInsertion::Kind::None)
        return;
    m_editor.SetSelection(start, end);
    m_editor.ReplaceSelection(wxString::FromUTF8(insertion.replacement));
    m_editor.GotoPos(start + insertion.caretOffset);
    if (insertion.callTip)
        ShowCallTipAt(start + insertion.tipOffset, insertion.prototype);
}

// ---- tips ----

void ScriptTypingAids::ShowItemTip(const std::string& entry)
{
    if (entry.empty() || entry == m_itemTipText)
        return;
    m_itemTipText = entry.substr(0, kMaxAssistLineBytes - 1);
    m_tips->HideItemTip();
    const std::u16string description = g_ApiCatalog.FindFunctionText(support::FromUtf8(entry));
    if (description.empty())
        return;
    m_tips->ShowItemTip(wxString::FromUTF8(support::ToUtf8(BuildItemTipText(description))),
                        m_view.GetAutoCompleteRect());
}

void ScriptTypingAids::ForgetItemTip()
{
    m_itemTipText.clear();
    m_tips->HideItemTip();
}

void ScriptTypingAids::HideHoverTip()
{
    m_hoverWatch.Stop();
    m_tips->SetHoverTip(wxString());
    m_tips->SetValueTip(wxString());
}

// Called on every mouse move: the rich tooltip drops its tools when the
// mouse moves inside a shown tip, so the tool is filed anew each time.
void ScriptTypingAids::ShowHoverTip(const std::string& word, const wxRect& wordOnScreen, const wxPoint& pointer)
{
    // The toolkit repeats a move now and then without the pointer moving
    // (after a crossing, when a window appears near it): filing the tip anew
    // would take away the tip that shows, and the tooltip, seeing no move,
    // would not bring it back.
    if (m_hoverWatch.IsRunning() && word == m_hoverWord && pointer != wxDefaultPosition && pointer == m_hoverPointer)
        return;
    m_hoverPointer = pointer;
    m_hoverRect = wordOnScreen;
    // The variable list holds rows only while the debugger is paused.
    IShell* shell = ScriptViewShell();
    const std::u16string value = shell && !word.empty() ? shell->GetVariableTipText(word) : std::u16string();
    m_tips->SetValueTip(wxString::FromUTF8(support::ToUtf8(value)));
    if (!value.empty()) {
        m_tips->SetHoverTip(wxString());
        WatchHoverPointer();
        return;
    }
    if (word != m_hoverWord) {
        m_hoverWord = word;
        const std::u16string description =
            word.empty() ? std::u16string() : g_ApiCatalog.FindFunctionText(support::FromUtf8(word));
        m_hoverText = description.empty() ? wxString() : wxString::FromUTF8(support::ToUtf8(BuildItemTipText(description)));
    }
    m_tips->SetHoverTip(m_hoverText);
    if (m_hoverText.empty())
        m_hoverWatch.Stop();
    else
        WatchHoverPointer();
}

// The editor sees a pointer that leaves it through a jump, a grab or a
// window put over it late or never: where the pointer is is looked at
// while a tip is filed.
void ScriptTypingAids::WatchHoverPointer()
{
    if (!m_hoverWatch.IsRunning())
        m_hoverWatch.Start(kHoverWatchMilliseconds);
}

void ScriptTypingAids::CheckHoverPointer()
{
    const wxPoint pointer = wxGetMousePosition();
    const wxRect editor = m_editor.GetScreenRect();
    const bool onWord = m_hoverRect.IsEmpty() || m_hoverRect.Contains(pointer);
    if (!m_view.IsInFront() || !editor.Contains(pointer) || !onWord)
        HideHoverTip();
}
