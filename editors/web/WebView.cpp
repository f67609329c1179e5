/*
 * Implements the web views: each one owns a component editor inside a frame the shell creates,
 * sets it up from WebEditorConfig and the user's settings, and reacts to its notifications. A
 * typed character goes through OnCharAdded, which may replace it, updates the status bar and brace
 * highlight, and hands it once to AfterTypedCharacter for the indent and the caret word. Every
 * insertion or deletion after OnInitialUpdate refreshes the braces and records a navigation place.
 * Commands and Ctrl chords call the editor or the shell, and deferred steps run through Later,
 * which drops them once the view is gone.
 */
#include "editors/web/WebView.h"

#include "editors/web/EditableText.h"
#include "editors/web/StyleSpec.h"
#include "editors/web/WebComments.h"
#include "editors/web/WebEditorConfig.h"
#include "editors/web/WebNavigation.h"
#include "editors/web/WebTypingRules.h"

#include "editors/assist/BraceMatch.h"
#include "editors/assist/TypingText.h"
#include "editors/navigation/NavigationSteps.h"
#include "editors/script/CommentLines.h"
#include "editors/script/EditorText.h"
#include "editors/scriptview/EditorContextMenu.h"
#include "editors/scriptview/EditorDocumentSync.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "shell/api/CommandIds.h"
#include "support/text/Utf8Codec.h"

#include <wx/aui/tabmdi.h>
#include <wx/sizer.h>

#include <filesystem>

wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretCSSView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretJSView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretPhpView, wxView);

// There is one slot per view class, shared by every view of that class. It holds the character
// OnCharAdded last handed on, and zero means none is waiting.
int& CLumivaretCSSView::LastTypedChar()
{
    static int typed = 0;
    return typed;
}

int& CLumivaretJSView::LastTypedChar()
{
    static int typed = 0;
    return typed;
}

int& CLumivaretPhpView::LastTypedChar()
{
    static int typed = 0;
    return typed;
}

namespace {

// The editor's id and its margins are the script view's (kEditorId,
// kLineNumberMargin, kSymbolMargin, kFoldMargin).
constexpr int kCaretWordSet = 8;
// The lexers' styles reach up to 127 (the page lexer's last one).
constexpr int kLastLexerStyle = 127;
// Lines, words and spans of this many bytes or more are left alone by the typing, brace and
// navigation aids below.
constexpr int kLimit = static_cast<int>(kMaxAssistLineBytes);

wxColour colourOf(uint32_t colorRef)
{
    const Rgb rgb = RgbFromColorRef(colorRef);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

// Without a shell the defaults of SettingsValues are used, so the set-up still runs.
SettingsValues settings()
{
    IShell* shell = ScriptViewShell();
    return shell ? shell->Globals().Settings : SettingsValues{};
}

// The UTF-8 bytes of one code point; OnCharAdded counts them to select the character just typed.
std::string utf8Of(char32_t character)
{
    return wxString(wxUniChar(static_cast<wxUint32>(character))).utf8_string();
}

// The editor as the comment commands see it.
class EditorText final : public IEditableText {
public:
    // Adapts the editor to IEditableText for the comment commands. Positions are byte offsets,
    // narrowed to int for the component.
    explicit EditorText(CScintillaWnd& editor) : m_editor(editor) {}
    int64_t Length() const override { return m_editor.GetLength(); }
    int64_t LineFromPosition(int64_t position) const override
    {
        return m_editor.LineFromPosition(static_cast<int>(position));
    }
    int64_t LineStart(int64_t line) const override { return m_editor.PositionFromLine(static_cast<int>(line)); }
    int64_t LineEnd(int64_t line) const override { return m_editor.GetLineEndPosition(static_cast<int>(line)); }
    std::string Range(int64_t start, int64_t end) const override
    {
        // The bounds are clamped: start is held to the text and end to between start and the
        // length, so Range(-5, 3) reads bytes 0 to 3 and Range(10, 4) reads nothing.
        start = std::clamp<int64_t>(start, 0, Length());
        end = std::clamp<int64_t>(end, start, Length());
        if (end == start)
            return {};
        const char* bytes = m_editor.GetRangePointer(static_cast<int>(start), static_cast<int>(end - start));
        // A null pointer from the component gives an empty string instead of a read.
        return bytes ? std::string(bytes, static_cast<std::size_t>(end - start)) : std::string();
    }
    void Insert(int64_t position, std::string_view text) override
    {
        m_editor.InsertText(static_cast<int>(position), wxString::FromUTF8(text.data(), text.size()));
    }
    void Delete(int64_t position, int64_t length) override
    {
        m_editor.DeleteRange(static_cast<int>(position), static_cast<int>(length));
    }

private:
    // The component's queries are not const.
    CScintillaWnd& m_editor;
};

} // namespace

// The predicate handed to WebTypedReplacement reads the flag that OnEditorKeyDown and
// OnEditorKeyUp keep for the '/' key.
CWebView::CWebView(WebKind kind) : m_kind(kind), m_slashKeyDown([this] { return m_slashKeyHeld; }) {}

// ---- creation ----

bool CWebView::OnCreate(wxDocument* document, long)
{
    IShell* shell = ScriptViewShell();
    // Without a shell or a frame the view is not created.
    wxWindow* frame = shell ? shell->CreateDocumentFrame(document, this) : nullptr;
    if (!frame)
        return false;
    m_editor = new CScintillaWnd(frame, kEditorId);
    // If the component window did not come up, the message is shown and creation fails.
    if (!m_editor->GetHandle()) {
        ShowScriptMessage("can't create scintilla!");
        return false;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_editor, 1, wxEXPAND);
    frame->SetSizer(sizer);
    // The set-up runs before any handler is bound, so none of its changes reach OnModified or the
    // other handlers. The style table comes after SetupLexer so its colours and bold sit on top of
    // the fonts set there.
    SetupLexer();
    ApplyStyleTable();
    SetLineNumberMarginWidth();
    BindEditorEvents();
    frame->Layout();
    frame->Show();
    return true;
}

void CWebView::BindEditorEvents()
{
    m_editor->Bind(wxEVT_STC_MARGINCLICK, [this](wxStyledTextEvent& event) {
        if (event.GetMargin() == kFoldMargin)
            m_editor->ToggleFold(m_editor->LineFromPosition(event.GetPosition()));
    });
    m_editor->Bind(wxEVT_STC_CHARADDED, &CWebView::OnCharAdded, this);
    // The document's modified flag follows the editor's save point in both directions.
    m_editor->Bind(wxEVT_STC_SAVEPOINTREACHED, [this](wxStyledTextEvent&) { OnSavePoint(true); });
    m_editor->Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent&) { OnSavePoint(false); });
    m_editor->Bind(wxEVT_STC_UPDATEUI, &CWebView::OnUpdateUI, this);
    m_editor->Bind(wxEVT_STC_MODIFIED, &CWebView::OnModified, this);
    // When the component asks for hidden text to be shown, the caret's line is unfolded if it is
    // collapsed. Skip then lets the component's own handling run as well.
    m_editor->Bind(wxEVT_STC_NEEDSHOWN, [this](wxStyledTextEvent& event) {
        const int line = m_editor->GetCurrentLine();
        if (!m_editor->GetFoldExpanded(line))
            m_editor->ToggleFold(line);
        event.Skip();
    });
    // The editor's keys are seen before the frame's accelerators.
    m_editor->Bind(wxEVT_CHAR_HOOK, &CWebView::OnEditorKeyDown, this);
    m_editor->Bind(wxEVT_KEY_UP, &CWebView::OnEditorKeyUp, this);
    m_editor->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        // After the editor has placed the caret for the click.
        Later([this] {
            ShowCaretPosition();
            m_editor->AutoCompCancel();
            RefreshBraceHighlight();
            HighlightCaretWord();
        });
    });
    // The shell's menu stands in for the component's own, which UsePopUp turns off in SetupLexer.
    m_editor->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (IShell* shell = ScriptViewShell())
            ShowEditorContextMenu(*m_editor, event.GetPosition(), *shell);
    });
}

// The editor window may outlive the view for a moment (windows are deleted
// when the event loop is idle), so a deferred step checks the view first.
void CWebView::Later(std::function<void()> step)
{
    // The weak pointer expires with m_alive, so a step queued on the editor after the view is gone
    // does nothing.
    m_editor->CallAfter([alive = std::weak_ptr<bool>(m_alive), step = std::move(step)] {
        if (alive.lock())
            step();
    });
}

bool CWebView::OnClose(bool deleteWindow)
{
    IShell* shell = ScriptViewShell();
    // Without a shell the close is refused.
    return shell && shell->CloseDocumentFrame(this, deleteWindow);
}

void CWebView::OnInitialUpdate()
{
    // The line count is seeded from the loaded text, so the first recorded edit measures its line
    // change from here. From this point on m_initialised lets OnModified act on edits.
    m_lastLineCount = m_editor->GetLineCount();
    m_initialised = true;
    OnChangeFilename();
}

void CWebView::OnActivateView(bool activate, wxView*, wxView*)
{
    // The status bar is updated only when this view is being activated and its document is in
    // front.
    if (!m_editor || !activate || !IsDocumentInFront(*this))
        return;
    ShowCaretPosition();
    if (IShell* shell = ScriptViewShell())
        shell->SetFileSizeStatus(m_editor->GetLength());
    ShowScriptFileProperties(*this);
}

void CWebView::OnUpdate(wxView*, wxObject*)
{
    OnChangeFilename();
}

void CWebView::OnChangeFilename()
{
    FollowDocumentName(*this, m_editor);
}

void CWebView::OnSavePoint(bool reached)
{
    // A reached save point clears the modified flag and a left one sets it; the title then follows
    // through OnChangeFilename.
    if (wxDocument* document = GetDocument())
        document->Modify(!reached);
    OnChangeFilename();
}

std::string CWebView::FilePath() const
{
    // Empty before the editor exists.
    return m_editor ? m_editor->GetFilePath() : std::string();
}

// ---- set-up ----

void CWebView::SetupLexer()
{
    CScintillaWnd& editor = *m_editor;
    const SettingsValues values = settings();

    // The kind's lexer is set first, then keyword sets 0 to 5; set 8 is reserved for the caret
    // word that SetCaretWord keeps.
    editor.SetLexerLanguage(wxString::FromUTF8(WebLexerName(m_kind).data(), WebLexerName(m_kind).size()));
    const auto& sets = WebKeywordSets(m_kind);
    for (int set = 0; set < static_cast<int>(sets.size()); ++set)
        editor.SetKeyWords(set, wxString::FromUTF8(sets[static_cast<std::size_t>(set)]));
    // New lines are written as a lone LF, the '\n' that AfterTypedCharacter waits for.
    editor.SetEOLMode(wxSTC_EOL_LF);
    editor.SetMarginType(kLineNumberMargin, wxSTC_MARGIN_NUMBER);
    editor.SetMarginWidth(kLineNumberMargin, 42);
    editor.SetMarginType(kSymbolMargin, wxSTC_MARGIN_SYMBOL);
    editor.SetMarginSensitive(kSymbolMargin, true);
    editor.MarkerDefine(1, wxSTC_MARK_CIRCLE, wxColour(255, 0, 0), wxColour(255, 255, 0));
    editor.MarkerDefine(2, wxSTC_MARK_ARROW, wxColour(255, 255, 0), wxColour(255, 0, 0));

    // The font reaches the lexers' styles too: the component gives a style
    // the default style's font only when the style is made, and most of
    // these exist before the settings are read.
    const wxString face = wxString::FromUTF8(CLumivaretView::EditorFaceFor(values.fontFace));
    for (int style = 0; style <= kLastLexerStyle; ++style) {
        editor.StyleSetFaceName(style, face);
        editor.StyleSetSize(style, values.fontSize);
        editor.StyleSetBold(style, values.fontBold);
    }
    editor.SetTabWidth(values.tabWidth);
    editor.SetIndent(values.tabWidth);
    editor.StyleSetBackground(wxSTC_STYLE_BRACELIGHT, wxColour(173, 214, 255));
    editor.SetCaretLineVisible(true);
    editor.SetCaretLineBackground(colourOf(values.colours[kColourCurrentLine]));
    for (const auto& [name, value] : WebLexerProperties(m_kind))
        editor.SetProperty(wxString::FromUTF8(name.data(), name.size()),
                           wxString::FromUTF8(value.data(), value.size()));

    // The drawing technology is the platform's own here.
    editor.SetCaretForeground(*wxBLACK);
    editor.SetMouseSelectionRectangularSwitch(false);
    editor.SetMultipleSelection(true);
    editor.SetAdditionalSelectionTyping(true);
    editor.SetMultiPaste(wxSTC_MULTIPASTE_EACH);
    editor.SetAdditionalCaretsBlink(true);
    editor.SetVirtualSpaceOptions(0);
    editor.SetMouseDwellTime(10000000);
    editor.SetCaretWidth(1);
    editor.SetCaretLineVisible(false);
    editor.SetCaretLineBackAlpha(wxSTC_ALPHA_NOALPHA);
    editor.SetControlCharSymbol(0);
    editor.SetCaretPeriod(500);
    editor.SetXCaretPolicy(wxSTC_CARET_SLOP, 20);
    editor.SetYCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
    editor.SetVisiblePolicy(wxSTC_VISIBLE_SLOP, 0);
    editor.SetEdgeColumn(0);
    editor.SetEdgeMode(wxSTC_EDGE_NONE);
    editor.SetEdgeColour(wxColour(255, 218, 218));
    editor.SetSelBackground(true, colourOf(values.colours[kColourSelectionBk]));
    editor.SetAdditionalSelAlpha(16);
    editor.SetFoldMarginColour(false, *wxWHITE);
    editor.SetFoldMarginHiColour(false, *wxWHITE);
    editor.SetWhitespaceForeground(false, *wxBLACK);
    editor.SetWhitespaceBackground(false, *wxWHITE);
    editor.AutoCompSetFillUps(wxString());
    editor.AutoCompSetIgnoreCase(false);
    editor.AutoCompSetChooseSingle(false);
    editor.AutoCompSetCancelAtStart(false);
    editor.AutoCompSetDropRestOfWord(false);
    editor.SetPrintMagnification(-1);
    editor.SetPrintColourMode(wxSTC_PRINT_NORMAL);
    editor.SetMarginLeft(1);
    editor.SetMarginRight(1);
    editor.SetMarginWidth(kSymbolMargin, 16);
    editor.SetBufferedDraw(true);
    editor.SetPhasesDraw(wxSTC_PHASES_TWO);
    editor.SetLayoutCache(wxSTC_CACHE_CARET);
    editor.SetCharsDefault();
    editor.SetIndentationGuides(wxSTC_IV_REAL);
    editor.SetTabIndents(true);
    editor.SetBackSpaceUnIndents(true);
    editor.CallTipUseStyle(32);
    editor.SetWrapVisualFlags(0);
    editor.SetWrapVisualFlagsLocation(0);
    editor.SetWrapStartIndent(0);
    editor.SetWrapIndentMode(wxSTC_WRAPINDENT_FIXED);
    editor.SetIdleStyling(wxSTC_IDLESTYLING_NONE);
    // No fold-only event mask: the edits must reach the brace highlight
    // and the navigation history.
    editor.SetMarginType(kFoldMargin, wxSTC_MARGIN_SYMBOL);
    editor.SetMarginMask(kFoldMargin, wxSTC_MASK_FOLDERS);
    editor.SetMarginWidth(kFoldMargin, 14);
    editor.SetMarginSensitive(kFoldMargin, true);
    editor.SetFoldFlags(wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    editor.SetYCaretPolicy(wxSTC_CARET_SLOP, 100);
    editor.SetCodePage(wxSTC_CP_UTF8);
    editor.UsePopUp(wxSTC_POPUP_NEVER);
    editor.SetScrollWidthTracking(true);

    // The fold markers: plus and minus, white on black, without connectors.
    const auto defineFoldMarker = [&editor](int marker, int symbol) {
        editor.MarkerDefine(marker, symbol);
        editor.MarkerSetForeground(marker, *wxWHITE);
        editor.MarkerSetBackground(marker, *wxBLACK);
        editor.MarkerSetBackgroundSelected(marker, wxColour(255, 0, 0));
    };
    defineFoldMarker(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_MINUS);
    defineFoldMarker(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_PLUS);
    for (const int marker : {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARKNUM_FOLDEREND,
                             wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARKNUM_FOLDERMIDTAIL})
        defineFoldMarker(marker, wxSTC_MARK_EMPTY);
    editor.MarkerEnableHighlight(false);
    editor.MarkerSetForeground(1, wxColour(190, 0, 0));
    editor.MarkerSetBackground(1, wxColour(226, 64, 64));
    editor.MarkerSetAlpha(1, wxSTC_ALPHA_NOALPHA);
    editor.MarkerDefine(1, wxSTC_MARK_BOOKMARK);

    editor.SetScrollWidth(2000);
    editor.SetScrollWidthTracking(true);
    editor.SetUseHorizontalScrollBar(true);
    editor.SetEndAtLastLine(true);
    editor.SetCaretSticky(wxSTC_CARETSTICKY_OFF);
    editor.SetIndicatorCurrent(9);
    // Clears indicator 9 over the whole text and leaves it as the current indicator.
    editor.IndicatorClearRange(0, editor.GetLength());
    editor.SetUseTabs(true);
    // Pages are styled from the start to the end (-1) at once, since idle styling is off.
    if (m_kind == WebKind::Php)
        editor.Colourise(0, -1);
}

void CWebView::ApplyStyleTable()
{
    // Entries that ParseStyleSpec rejects are skipped, and the rest are applied in table order. A
    // later entry for the same style therefore replaces an earlier one's colours, while bold is
    // only ever set, never cleared.
    for (const std::u16string_view text : WebStyleTable(m_kind)) {
        const std::optional<StyleSpec> spec = ParseStyleSpec(text);
        if (!spec)
            continue;
        if (spec->fore)
            m_editor->StyleSetForeground(spec->style, colourOf(*spec->fore));
        if (spec->back)
            m_editor->StyleSetBackground(spec->style, colourOf(*spec->back));
        if (spec->bold)
            m_editor->StyleSetWeight(spec->style, wxFONTWEIGHT_BOLD);
        m_editor->StyleSetCharacterSet(spec->style, wxSTC_CHARSET_DEFAULT);
    }
}

void CWebView::SetLineNumberMarginWidth()
{
    // This runs on every UI update (see OnUpdateUI), so the margin widens as the line count grows.
    m_editor->FitLineNumberMargin(kLineNumberMargin);
    m_editor->StyleSetForeground(wxSTC_STYLE_LINENUMBER, colourOf(settings().colours[kColourLine]));
}

// ---- notifications ----

void CWebView::OnCharAdded(wxStyledTextEvent& event)
{
    // On a line of kLimit bytes or more the typed character stays as it is and nothing else runs,
    // not even the status update.
    if (m_editor->LineLength(m_editor->GetCurrentLine()) >= kLimit)
        return;
    int typed = event.GetKey();
    if (const std::optional<char32_t> mapped =
            WebTypedReplacement(static_cast<char32_t>(typed), settings().replaceSign, m_slashKeyDown)) {
        // The typed character's UTF-8 bytes just before the caret are selected and replaced. An
        // ideographic comma takes 3 bytes, so with the caret at 10, bytes 7 to 10 become the
        // one-byte ASCII form.
        const int caret = m_editor->GetCurrentPos();
        const int typedBytes = static_cast<int>(utf8Of(static_cast<char32_t>(typed)).size());
        m_editor->SetSelection(std::max(0, caret - typedBytes), caret);
        m_editor->ReplaceSelection(wxString::FromUTF8(utf8Of(*mapped)));
        // The later steps work on the character actually written, not the one typed.
        typed = static_cast<int>(*mapped);
    }
    ShowCaretPosition();
    // A word before the caret of more than kLimit bytes stops here: nothing is handed on, the
    // braces are not refreshed and the event is not skipped.
    if (m_editor->LookBeforeCaret().WordLength() > kLimit)
        return;
    LastTypedChar() = typed;
    if (m_editor->GetSelectionEmpty())
        HighlightBraces(typed == ')');
    else
        m_editor->BraceBadLight(-1);
    // The indentation belongs to this key: the editor takes the next key
    // only after this handler returns, so the next key always finds the
    // text and the caret this key left, however fast the keys come.
    ConsumeTypedCharacter();
    event.Skip();
}

void CWebView::OnUpdateUI(wxStyledTextEvent& event)
{
    event.Skip();
    SetLineNumberMarginWidth();
}

// Hands the typed character on to what it sets off, once.
void CWebView::ConsumeTypedCharacter()
{
    // Zero means nothing is waiting. The slot is cleared before the work so the character is
    // handed on only once.
    const int typed = LastTypedChar();
    if (typed == 0)
        return;
    LastTypedChar() = 0;
    AfterTypedCharacter(typed);
}

void CWebView::AfterTypedCharacter(int typed)
{
    const int line = m_editor->GetCurrentLine();
    // Only a new line below the first is indented. If the line above is indented 8 columns, eight
    // spaces go in at the caret and the caret moves past them.
    if (typed == '\n' && line > 0) {
        const std::string blanks = WebAutoIndentText(m_editor->GetLineIndentation(line - 1));
        if (!blanks.empty()) {
            const int caret = m_editor->GetCurrentPos();
            m_editor->InsertText(caret, wxString::FromUTF8(blanks));
            m_editor->GotoPos(caret + static_cast<int>(blanks.size()));
        }
    }
    HighlightCaretWord();
}

void CWebView::OnModified(wxStyledTextEvent& event)
{
    event.Skip();
    const int type = event.GetModificationType();
    // Nothing happens before OnInitialUpdate, nor for changes that are neither insertions nor
    // deletions.
    if (!m_initialised || !(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    RefreshBraceHighlight();
    RecordNavigationPoint((type & wxSTC_MOD_DELETETEXT) != 0);
}

// ---- editing aids ----

void CWebView::ShowCaretPosition()
{
    IShell* shell = ScriptViewShell();
    if (!shell || !m_editor)
        return;
    const int position = m_editor->GetCurrentPos();
    // Line and column are shown 1-based, using the component's column for the position.
    shell->SetCaretPosStatus(m_editor->LineFromPosition(position) + 1, m_editor->GetColumn(position) + 1);
}

void CWebView::HighlightBraces(bool afterTypedClose)
{
    m_editor->BraceBadLight(-1);
    int position = m_editor->GetCurrentPos();
    // A ")" just typed is the character before the caret.
    if (position > 0 && afterTypedClose)
        position = m_editor->LookBeforeCaret().character;
    const int line = m_editor->LineFromPosition(position);
    if (m_editor->LineLength(line) >= kLimit)
        return;
    const int lineStart = m_editor->PositionFromLine(line);
    // FindBracePair works on the line's bytes with the offset from the line's start, so pair.open
    // and pair.close are added back to lineStart.
    const BracePair pair = FindBracePair(m_editor->GetLineBytes(line), static_cast<std::size_t>(position - lineStart));
    if (pair.found())
        m_editor->BraceHighlight(lineStart + pair.open, lineStart + pair.close);
}

void CWebView::RefreshBraceHighlight()
{
    if (m_editor->GetSelectionEmpty())
        HighlightBraces(false);
    else
        m_editor->BraceBadLight(-1);
}

void CWebView::HighlightCaretWord()
{
    SetCaretWord(CaretWord());
}

std::string CWebView::CaretWord() const
{
    const CScintillaWnd::BeforeCaret before = m_editor->LookBeforeCaret();
    // No word, or one of kLimit bytes or more, gives an empty caret word.
    if (before.WordLength() <= 0 || before.WordLength() >= kLimit)
        return {};
    const int line = m_editor->LineFromPosition(before.caret);
    if (m_editor->LineLength(line) >= kLimit)
        return {};
    return WebCaretWord(m_editor->GetRangeBytes(before.wordStart, before.wordEnd), m_editor->GetLineBytes(line),
                        before.column);
}

// Every change of a keyword set has the lexer restyle the text, so the set
// is only given a word that differs from the one it holds.
void CWebView::SetCaretWord(const std::string& word)
{
    if (word == m_caretWord)
        return;
    m_caretWord = word;
    m_editor->SetKeyWords(kCaretWordSet, wxString::FromUTF8(word));
}

// ---- navigation ----

void CWebView::RecordNavigationPoint(bool deletion)
{
    IShell* shell = ScriptViewShell();
    int position = m_editor->GetCurrentPos();
    // Nothing is recorded at position 0, without a shell, or on a long line. In those cases
    // m_lastLineCount is left as it was, so the next recorded edit also counts this edit's line
    // change.
    if (!shell || position == 0)
        return;
    // After a deletion the place is the byte before the caret.
    if (deletion)
        --position;
    const int line = m_editor->LineFromPosition(position);
    if (m_editor->LineLength(line) >= kLimit)
        return;
    const int lineStart = m_editor->PositionFromLine(line);
    EditPlace place;
    place.line = line;
    place.column = position - lineStart;
    place.lineLength = m_editor->GetLineEndPosition(line) - lineStart;
    place.lineCount = m_editor->GetLineCount();
    const int character = m_editor->GetCharAt(position);
    // A place on a line end is passed as atLineEnd; RecordEditPlace then shifts the stacks without
    // adding an entry.
    place.atLineEnd = character == '\r' || character == '\n';
    // The path is the document's file name in UTF-16, which the history compares exactly.
    place.path = GetDocument() ? support::FromUtf8(GetDocument()->GetFilename().utf8_string()) : std::u16string();
    RecordEditPlace(shell->Navigation(), m_lastLineCount, place);
}

void CWebView::RevealLine(int line)
{
    if (m_editor->GetLineVisible(line))
        return;
    for (int above = line - 1; above >= 1; --above) {
        if (m_editor->GetFoldExpanded(above)) {
            m_editor->ToggleFold(above);
            return;
        }
    }
}

void CWebView::Navigate(bool back)
{
    IShell* shell = ScriptViewShell();
    if (!shell || !GetDocument())
        return;
    const std::u16string path = support::FromUtf8(GetDocument()->GetFilename().utf8_string());
    // The error_code form does not throw; an error counts as a missing file.
    const auto fileExists = [](std::u16string_view file) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::path(support::ToUtf8(file)), error);
    };
    const std::optional<NavigationEntry> entry =
        TakeNavigationStep(shell->Navigation(), back ? NavigationDirection::Back : NavigationDirection::Forward,
                           path, m_editor->LineFromPosition(m_editor->GetCurrentPos()), fileExists);
    if (!entry)
        return;
    if (entry->path == path) {
        const int line = std::clamp(entry->line, 0, std::max(0, m_editor->GetLineCount() - 1));
        RevealLine(line);
        m_editor->GotoPos(NavigationTargetInLine(m_editor->PositionFromLine(line), m_editor->GetLineEndPosition(line), *entry,
                                                 [this](int position) { return m_editor->PositionAfter(position); }));
        m_editor->SetFocus();
        m_editor->SetSTCFocus(true);
    } else if (fileExists(entry->path)) {
        shell->NavigateTo(*entry);
    }
}

void CWebView::OnGoBack()
{
    Navigate(true);
}

void CWebView::OnGoForward()
{
    Navigate(false);
}

// ---- commands ----

void CWebView::OnEditCut()
{
    // Each edit command updates the caret status after the editor has acted.
    m_editor->Cut();
    ShowCaretPosition();
}

void CWebView::OnEditCopy()
{
    m_editor->Copy();
    ShowCaretPosition();
}

void CWebView::OnEditPaste()
{
    m_editor->Paste();
    ShowCaretPosition();
}

void CWebView::OnEditSelectAll()
{
    m_editor->SelectAll();
    ShowCaretPosition();
}

void CWebView::OnEditDelete()
{
    m_editor->Clear();
    ShowCaretPosition();
}

void CWebView::OnEditUndo()
{
    m_editor->Undo();
    ShowCaretPosition();
}

void CWebView::OnEditRedo()
{
    m_editor->Redo();
    ShowCaretPosition();
}

namespace {

using CommentCommand = WebCommentOutcome (*)(IEditableText&, WebCommentStyle, WebSelection);

void runCommentCommand(CScintillaWnd& editor, WebCommentStyle style, CommentCommand command)
{
    EditorText text(editor);
    const WebSelection selection{editor.GetSelectionStart(), editor.GetSelectionEnd(), editor.GetCurrentPos()};
    // The group makes the whole command one undo step, whether it succeeds or is refused.
    editor.BeginUndoAction();
    const WebCommentOutcome outcome = command(text, style, selection);
    if (outcome.refused) {
        // The lines changed so far stay changed, as one undo step.
        editor.EndUndoAction();
        ShowScriptMessage(LineTooLongMessage());
        return;
    }
    // On success the command's new range is selected, with the caret at its start or its end as
    // the outcome says.
    editor.SelectWithCaret(static_cast<int>(outcome.start), static_cast<int>(outcome.end), outcome.caretAtStart);
    editor.EndUndoAction();
}

} // namespace

void CWebView::OnAddComment()
{
    // The comment style depends on both the kind and the file's path.
    runCommentCommand(*m_editor, WebCommentStyleFor(m_kind, FilePath()), &AddWebComment);
    ShowCaretPosition();
}

void CWebView::OnRemoveComment()
{
    runCommentCommand(*m_editor, WebCommentStyleFor(m_kind, FilePath()), &RemoveWebComment);
    ShowCaretPosition();
}

void CWebView::OnToggleFoldAll()
{
    m_editor->FoldAll(wxSTC_FOLDACTION_TOGGLE);
}

// ---- keys ----

bool CWebView::RunShellCommand(int id)
{
    IShell* shell = ScriptViewShell();
    // False when there is no shell or the command does not run.
    return shell && shell->Commands().Run(id);
}

void CWebView::OnEditorKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Stays set until the key's key-up, for the slash test in WebTypedReplacement.
    if (key == '/')
        m_slashKeyHeld = true;
    // Every key but Backspace has the caret status updated after the editor has handled it;
    // Backspace is updated on key-up instead.
    if (key != WXK_BACK)
        Later([this] { ShowCaretPosition(); });
    // Only Ctrl without Alt is taken over here; every other key goes on to the editor.
    if (!event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    IShell* shell = ScriptViewShell();
    // The chords handled below are not skipped, so the editor never sees them; other Ctrl keys go
    // on through the default case.
    switch (key) {
    case 'C': OnEditCopy(); break;
    case 'X': OnEditCut(); break;
    case 'V': OnEditPaste(); break;
    case 'A': OnEditSelectAll(); break;
    case 'Z': OnEditUndo(); break;
    case 'Y':
    case 'R': OnEditRedo(); break;
    case 'G': RunShellCommand(CommandId::ID_STATUS_CARET); break;
    case 'F': RunShellCommand(CommandId::ID_EDIT_FIND); break;
    case 'K': OnAddComment(); break;
    case 'L': OnRemoveComment(); break;
    case 'M': OnToggleFoldAll(); break;
    // The history steps when it can; the key never moves the caret a word.
    case WXK_LEFT:
        if (shell && !shell->Navigation().Back().empty())
            OnGoBack();
        break;
    case WXK_RIGHT:
        if (shell && !shell->Navigation().Forward().empty())
            OnGoForward();
        break;
    default: event.Skip(); break;
    }
}

void CWebView::OnEditorKeyUp(wxKeyEvent& event)
{
    // Arrow keys have already moved the caret by their key-up, so the status and braces are
    // updated here. The event is always skipped on afterwards.
    switch (event.GetKeyCode()) {
    case '/': m_slashKeyHeld = false; break;
    case WXK_BACK: ShowCaretPosition(); break;
    case WXK_ESCAPE: m_editor->AutoCompCancel(); break;
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
        ShowCaretPosition();
        RefreshBraceHighlight();
        break;
    default: break;
    }
    event.Skip();
}
