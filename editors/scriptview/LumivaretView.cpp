#include "editors/scriptview/LumivaretView.h"

#include "editors/assist/CompletionList.h"
#include "editors/assist/TypingText.h"
#include "editors/assist/WholeTextFormatter.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/navigation/NavigationSteps.h"
#include "editors/navigation/ReferenceSearch.h"
#include "editors/symbols/FileSymbolTable.h"
#include "editors/script/CommentLines.h"
#include "editors/script/EditorText.h"
#include "editors/scriptview/EditorContextMenu.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/EditorDocumentSync.h"
#include "editors/scriptview/ScriptMemberList.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptTypingAids.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "shell/api/CommandIds.h"
#include "shell/api/FilesNotWritten.h"
#include "shell/api/ReferenceHit.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/MinimiseWatch.h"

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <array>
#include <filesystem>

wxIMPLEMENT_DYNAMIC_CLASS(CLumivaretView, wxView);

namespace {

// The most bytes of lexer output kept between two stylings.
constexpr std::size_t kKeptLexBufferBytes = 256 * 1024;

// The lexer's styles are 0 to 14.
constexpr int kLastLexerStyle = 14;

// Bytes of a line the hover tip reads at most.
constexpr int kMaxLineBytes = 1024;

wxColour colourOf(uint32_t colorRef)
{
    const Rgb rgb = RgbFromColorRef(colorRef);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

AppGlobals* globals()
{
    IShell* shell = ScriptViewShell();
    return shell ? &shell->Globals() : nullptr;
}

uint32_t settingColour(EditorColour which)
{
    const AppGlobals* state = globals();
    return state ? state->Settings.colours[which] : 0;
}

// The editor's lines for the comment commands.
class EditorTextLines final : public ITextLines {
public:
    explicit EditorTextLines(CScintillaWnd& editor) : m_editor(editor) {}
    int64_t LineFromPosition(int64_t position) const override
    {
        return m_editor.LineFromPosition(static_cast<int>(position));
    }
    int64_t LineStart(int64_t line) const override { return m_editor.PositionFromLine(static_cast<int>(line)); }
    int64_t LineEnd(int64_t line) const override { return m_editor.GetLineEndPosition(static_cast<int>(line)); }
    std::string LineText(int64_t line) const override { return m_editor.GetLineBytes(static_cast<int>(line)); }

private:
    // The component's queries are not const.
    CScintillaWnd& m_editor;
};

// The selected bytes, whatever their length (zero bytes included).
std::string selectionBytes(CScintillaWnd& editor)
{
    return editor.GetRangeBytes(editor.GetSelectionStart(), editor.GetSelectionEnd());
}

// A completion entry's shown text: the entry without its "?N" picture.
std::string_view completionLabel(const std::string& entry)
{
    return std::string_view(entry).substr(0, entry.rfind('?'));
}

// The editor's own completion list while it is shown: the list box in a
// popup window the editor owns; nullptr when none is shown. The editor
// makes a window for each list and destroys the closed one later, so the
// newest one not waiting for destruction is the one shown.
wxVListBox* shownCompletionList(wxWindow& editor)
{
    const wxWindowList& children = editor.GetChildren();
    for (auto popup = children.rbegin(); popup != children.rend(); ++popup) {
        wxWindow* window = *popup;
        if (!window->IsShown() || window->IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(window))
            continue;
        for (wxWindow* child : window->GetChildren())
            if (auto* list = dynamic_cast<wxVListBox*>(child); list && child->IsShown())
                return list;
    }
    return nullptr;
}

// The editor as the navigation history sees it.
class EditorNavigation final : public INavigationEditor {
public:
    EditorNavigation(CLumivaretView& view, CScintillaWnd& editor) : m_view(view), m_editor(editor) {}
    int CurrentPos() const override { return m_editor.GetCurrentPos(); }
    int LineFromPosition(int position) const override { return m_editor.LineFromPosition(position); }
    int LineLength(int line) const override { return m_editor.LineLength(line); }
    int LineCount() const override { return m_editor.GetLineCount(); }
    int PositionFromLine(int line) const override { return m_editor.PositionFromLine(line); }
    int LineEndPosition(int line) const override { return m_editor.GetLineEndPosition(line); }
    int CharAt(int position) const override { return m_editor.GetCharAt(position); }
    int PositionAfter(int position) const override { return m_editor.PositionAfter(position); }
    std::u16string Path() const override { return m_view.DocumentPath(); }
    bool LineVisible(int line) const override { return m_editor.GetLineVisible(line); }
    bool FoldExpanded(int line) const override { return m_editor.GetFoldExpanded(line); }
    void ToggleFold(int line) override { m_editor.ToggleFold(line); }
    void GotoPos(int position) override { m_editor.GotoPos(position); }
    void Focus() override { m_view.FocusEditor(); }

private:
    CLumivaretView& m_view;
    // The component's queries are not const.
    CScintillaWnd& m_editor;
};

std::u16string trimWhite(std::u16string_view text)
{
    constexpr std::u16string_view kWhite = u" \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::u16string_view::npos)
        return {};
    return std::u16string(text.substr(first, text.find_last_not_of(kWhite) - first + 1));
}

NavigationWorld navigationWorld(IShell& shell)
{
    NavigationWorld world;
    world.fileExists = [](std::u16string_view path) {
        std::error_code error;
        return !path.empty() && std::filesystem::exists(std::filesystem::path(support::ToUtf8(path)), error);
    };
    world.navigateElsewhere = [&shell](const NavigationEntry& entry) { shell.NavigateTo(entry); };
    return world;
}

} // namespace

// ---- creation and layout ----

CLumivaretView::CLumivaretView() = default;
CLumivaretView::~CLumivaretView()
{
    // The frame destroys the editor after the view, and the editor still
    // reports from its destructor (an open completion list is cancelled):
    // nothing may reach the handlers of the view and its typing aids then.
    if (m_editor)
        m_editor->SetEvtHandlerEnabled(false);
}

bool CLumivaretView::OnCreate(wxDocument* document, long)
{
    IShell* shell = ScriptViewShell();
    wxWindow* frame = shell ? shell->CreateDocumentFrame(document, this) : nullptr;
    if (!frame)
        return false;
    m_panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    frame->SetSizer(sizer);

    m_editor = new CScintillaWnd(m_panel, kEditorId);
    m_memberList = new MemberListChoice(m_panel, kMemberListId);
    m_kindFilter = new KindFilterChoice(m_panel, kKindFilterId, shell->Project().IsModuleProject());
    const wxFont listFont(
        wxFontInfo(9).FaceName(wxString::FromUTF8(EditorFaceFor(std::u16string(kDefaultEditorFontFace)))));
    m_memberList->SetFont(listFont);
    m_kindFilter->SetFont(listFont);
    SetupEditor();
    UpdateLineNumberMargin();
    m_typing = std::make_unique<ScriptTypingAids>(*this, *m_editor);
    // A minimised window takes its list and tips away for good: nothing of
    // them comes back with the window, whenever the editor hears of the
    // lost focus.
    m_minimiseWatch = std::make_unique<MinimiseWatch>(wxGetTopLevelParent(m_editor), [this] { CloseTypingPopups(); });
    m_members = std::make_unique<ScriptMemberList>(
        *m_kindFilter, *m_memberList, [this](int line) { GoToLine(line); },
        [this] { return support::FromUtf8(m_editor->GetFilePath()); },
        [this](int line) { return support::FromUtf8(m_editor->GetLineBytes(line)); },
        [this] { return IsDocumentInFront(*this); });

    m_panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutChildren();
        event.Skip();
    });
    m_editor->Bind(wxEVT_STC_STYLENEEDED, &CLumivaretView::OnStyleNeeded, this);
    m_editor->Bind(wxEVT_STC_SAVEPOINTREACHED, [this](wxStyledTextEvent&) { OnSavePoint(true); });
    m_editor->Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent&) { OnSavePoint(false); });
    m_editor->Bind(wxEVT_STC_UPDATEUI, [this](wxStyledTextEvent& event) {
        RestyleLinesComingIntoView();
        ShowCaretPosition();
        UpdateLineNumberMargin();
        m_members->SyncToCaretLine(m_editor->GetCurrentLine());
        event.Skip();
    });
    m_editor->Bind(wxEVT_STC_MARGINCLICK, [this](wxStyledTextEvent& event) {
        if (event.GetMargin() == kFoldMargin)
            m_editor->ToggleFold(m_editor->LineFromPosition(event.GetPosition()));
    });
    m_editor->Bind(wxEVT_STC_AUTOCOMP_SELECTION_CHANGE, &CLumivaretView::OnCompletionSelection, this);
    // An entry chosen while the view is not in front (a list that outlived
    // its view) is not written: cancelled now, the editor inserts nothing.
    m_editor->Bind(wxEVT_STC_AUTOCOMP_SELECTION, [this](wxStyledTextEvent& event) {
        if (!IsInFront()) {
            CloseTypingPopups();
            return;
        }
        event.Skip();
    });
    m_editor->Bind(wxEVT_STC_MODIFIED, &CLumivaretView::OnTextModified, this);
    // The editor's keys are seen before the frame's accelerators (a key
    // the view takes never reaches them, as Ctrl+Y for redo).
    m_editor->Bind(wxEVT_CHAR_HOOK, &CLumivaretView::OnEditorKeyDown, this);
    m_editor->Bind(wxEVT_KEY_UP, &CLumivaretView::OnEditorKeyUp, this);
    m_editor->Bind(wxEVT_MOTION, &CLumivaretView::OnEditorMouseMove, this);
    m_editor->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        ShowCaretPosition();
        m_editor->AutoCompCancel();
        m_typing->ForgetItemTip();
        if (m_editor->GetSelectionEmpty())
            m_typing->HighlightBraces(false);
        else
            m_editor->BraceBadLight(-1);
        m_typing->HighlightIdentifier();
        event.Skip();
    });
    m_editor->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (IShell* host = ScriptViewShell())
            ShowEditorContextMenu(*m_editor, event.GetPosition(), *host);
    });

    frame->Layout();
    LayoutChildren();
    frame->Show();
    return true;
}

// The lists take a quarter and three quarters of the top row, the editor
// the rest. The row is as high as the lists need on this desktop (at least
// 20 pixels), so their text is never cut.
void CLumivaretView::LayoutChildren()
{
    if (!m_panel || !m_editor)
        return;
    const wxSize size = m_panel->GetClientSize();
    const int rowHeight = std::max({20, m_kindFilter->GetBestSize().y, m_memberList->GetBestSize().y});
    const int quarter = size.x / 4;
    m_kindFilter->SetSize(0, 0, quarter, rowHeight);
    m_memberList->SetSize(quarter, 0, size.x - quarter, rowHeight);
    m_editor->SetSize(0, rowHeight, size.x, std::max(0, size.y - rowHeight));
}

bool CLumivaretView::OnClose(bool deleteWindow)
{
    CloseTypingPopups();
    IShell* shell = ScriptViewShell();
    return shell && shell->CloseDocumentFrame(this, deleteWindow);
}

void CLumivaretView::OnInitialUpdate()
{
    m_lineCount = m_editor->GetLineCount();
    UpdateLineNumberMargin();
    m_members->Fill(kMembersAll);
    OnChangeFilename();
}

void CLumivaretView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (!m_editor)
        return;
    // Only the view in front speaks for the document in the status bar and
    // the properties pane.
    if (activate && IsDocumentInFront(*this)) {
        ShowCaretPosition();
        if (IShell* shell = ScriptViewShell())
            shell->SetFileSizeStatus(m_editor->GetLength());
        ShowScriptFileProperties(*this);
    } else if (!activate) {
        // Nothing of this view may stay over the view in front, nor be
        // chosen there into this hidden text.
        CloseTypingPopups();
    }
}

void CLumivaretView::OnChangeFilename()
{
    FollowDocumentName(*this, m_editor);
}

void CLumivaretView::OnSavePoint(bool reached)
{
    if (wxDocument* document = GetDocument())
        document->Modify(!reached);
    if (reached)
        FollowMembers();
    OnChangeFilename();
}

void CLumivaretView::FollowMembers()
{
    if (m_members && m_editor)
        m_members->Refill(m_editor->GetCurrentLine());
}

// ---- editor set-up ----

std::string CLumivaretView::EditorFaceFor(const std::u16string& requested)
{
    return ChooseEditorFace(support::ToUtf8(requested), [](const std::string& face) {
        return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face));
    });
}

void CLumivaretView::SetupEditor()
{
    CScintillaWnd& editor = *m_editor;
    const AppGlobals* state = globals();
    const SettingsValues settings = state ? state->Settings : SettingsValues{};

    editor.SetEOLMode(wxSTC_EOL_LF);
    editor.SetMarginType(kLineNumberMargin, wxSTC_MARGIN_NUMBER);
    editor.SetMarginWidth(kLineNumberMargin, 42);
    editor.SetMarginType(kSymbolMargin, wxSTC_MARGIN_SYMBOL);
    editor.SetMarginSensitive(kSymbolMargin, true);
    editor.MarkerDefine(kBreakpointMarker, wxSTC_MARK_CIRCLE, wxColour(255, 0, 0), wxColour(255, 255, 0));
    editor.MarkerDefine(kPausedLineMarker, wxSTC_MARK_ARROW, wxColour(255, 255, 0), wxColour(255, 0, 0));

    ApplyFontSettings(settings.fontFace, settings.fontSize, settings.fontBold, settings.tabWidth);

    editor.SetLexer(wxSTC_LEX_CONTAINER);
    // The lexer sets a style run and a fold level for every line it
    // styles; nothing here listens to those changes, and sending each one
    // as an event would cost more than the lexing.
    editor.SetModEventMask(wxSTC_MODEVENTMASKALL & ~(wxSTC_MOD_CHANGEFOLD | wxSTC_MOD_CHANGESTYLE));
    ApplyKeywordSets();
    ApplyForeColours();

    editor.StyleSetBackground(wxSTC_STYLE_BRACELIGHT, wxColour(173, 214, 255));
    editor.SetCaretLineVisible(true);
    editor.SetCaretLineBackground(colourOf(settingColour(kColourCurrentLine)));

    editor.SetProperty("fold", "1");
    editor.SetProperty("fold.compact", "1");
    editor.SetProperty("fold.html", "1");
    editor.SetProperty("fold.comment", "2");
    editor.SetProperty("fold.preprocessor", "1");

    editor.SetMarginType(kFoldMargin, wxSTC_MARGIN_SYMBOL);
    editor.SetMarginMask(kFoldMargin, wxSTC_MASK_FOLDERS);
    editor.SetMarginWidth(kFoldMargin, 13);
    editor.SetMarginSensitive(kFoldMargin, true);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUSCONNECTED);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUSCONNECTED);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNER);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE);
    editor.MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNER);

    ApplyBackColours();

    editor.SetFoldFlags(16);
    editor.SetYCaretPolicy(wxSTC_CARET_SLOP, 100);
    editor.SetIndentationGuides(wxSTC_IV_REAL);
    editor.SetCodePage(wxSTC_CP_UTF8);
    editor.UsePopUp(wxSTC_POPUP_NEVER);
    editor.SetScrollWidthTracking(true);
    editor.AutoCompSetIgnoreCase(true);
    // The list also holds names found by the pinyin of what was typed,
    // which the editor's own matching does not know: the typing aids
    // close the list when nothing is left to offer.
    editor.AutoCompSetAutoHide(false);

    editor.ClearRegisteredImages();
    editor.RGBAImageSetWidth(18);
    editor.RGBAImageSetHeight(18);
    if (state) {
        // Completion entries name their image with "?1" to "?6": the images
        // 353, 355, 352, 356, 351 and 526, which the main frame decodes
        // into the slots of 356, 355, 352, 353, 354, 351 and 526.
        constexpr std::array<std::size_t, 6> kSlotOfType{3, 1, 2, 0, 5, 6};
        for (int type = 1; type <= 6; ++type) {
            const RgbaImage& image = state->PngImages[kSlotOfType[static_cast<std::size_t>(type - 1)]];
            if (image.width == 18 && image.height == 18 && image.pixels.size() == 18u * 18u * 4u)
                editor.RegisterRGBAImage(type, image.pixels.data());
        }
    }
}

void CLumivaretView::ApplyKeywordSets()
{
    const AppGlobals* state = globals();
    IShell* shell = ScriptViewShell();
    std::u16string keywords = state ? state->strScriptKeywords : AppGlobals{}.strScriptKeywords;
    if (shell && shell->Project().IsModuleProject())
        keywords += state ? state->strTllKeywords : AppGlobals{}.strTllKeywords;
    const std::string set0 = support::ToUtf8(keywords);
    const std::string set1 = support::ToUtf8(g_ApiCatalog.GetFunctionNames());
    m_keywords.SetWords(0, set0);
    m_keywords.SetWords(1, set1);
    m_editor->SetKeyWords(0, wxString::FromUTF8(set0));
    m_editor->SetKeyWords(1, wxString::FromUTF8(set1));
}

void CLumivaretView::SetHighlightWords(const std::string& words)
{
    m_keywords.SetWords(2, words);
    m_editor->SetKeyWords(2, wxString::FromUTF8(words));
    // The editor styles from the first unstyled byte to the end of what it
    // shows: marking the whole text unstyled would have each key near the
    // end of a long file style every line above. What is shown is styled
    // anew when it is drawn; the lines above it when they come into view.
    m_highlightStaleBefore = m_editor->DocLineFromVisible(m_editor->GetFirstVisibleLine());
    m_editor->StartStyling(m_editor->PositionFromLine(m_highlightStaleBefore));
    m_editor->Refresh(false);
}

void CLumivaretView::RestyleLinesComingIntoView()
{
    if (m_highlightStaleBefore == 0)
        return;
    const int firstShown = m_editor->DocLineFromVisible(m_editor->GetFirstVisibleLine());
    if (firstShown >= m_highlightStaleBefore)
        return;
    m_highlightStaleBefore = firstShown;
    m_editor->StartStyling(m_editor->PositionFromLine(firstShown));
    m_editor->Refresh(false);
}

void CLumivaretView::ApplyForeColours()
{
    const wxColour text = colourOf(settingColour(kColourText));
    for (const int style : {0, 8, 11, 12, 13, 14})
        m_editor->StyleSetForeground(style, text);
    m_editor->StyleSetForeground(ScriptStyle::Comment, colourOf(settingColour(kColourComment)));
    m_editor->StyleSetForeground(ScriptStyle::CommentBlock, colourOf(settingColour(kColourComment)));
    m_editor->StyleSetForeground(ScriptStyle::Number, colourOf(settingColour(kColourNumber)));
    m_editor->StyleSetForeground(ScriptStyle::CatalogueName, colourOf(settingColour(kColourKxApi)));
    m_editor->StyleSetForeground(ScriptStyle::Keyword, colourOf(settingColour(kColourKeywords)));
    m_editor->StyleSetForeground(ScriptStyle::String, colourOf(settingColour(kColourString)));
}

void CLumivaretView::ApplyBackColours()
{
    CScintillaWnd& editor = *m_editor;
    const wxColour code = colourOf(settingColour(kColourCode));
    for (const int style : {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 13, 9, 10, 14})
        editor.StyleSetBackground(style, code);
    editor.StyleSetBackground(ScriptStyle::HighlightedWord, colourOf(settingColour(kColourSelectionBk)));
    editor.StyleSetForeground(ScriptStyle::HighlightedWord, colourOf(settingColour(kColourSelectedText)));
    editor.StyleSetBackground(wxSTC_STYLE_DEFAULT, code);
    const wxColour expandLine = colourOf(settingColour(kColourExpLine));
    const wxColour expandBack = colourOf(settingColour(kColourExpBk));
    for (const int marker : {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARKNUM_FOLDERTAIL})
        editor.MarkerSetBackground(marker, expandLine);
    for (const int marker : {wxSTC_MARKNUM_FOLDER, wxSTC_MARKNUM_FOLDEREND, wxSTC_MARKNUM_FOLDEROPEN,
                             wxSTC_MARKNUM_FOLDEROPENMID}) {
        editor.MarkerSetBackground(marker, expandBack);
        editor.MarkerSetForeground(marker, expandLine);
    }
    editor.SetFoldMarginColour(true, expandBack);
    editor.SetFoldMarginHiColour(true, expandBack);
    editor.StyleSetBackground(wxSTC_STYLE_LINENUMBER, colourOf(settingColour(kColourLineBk)));
    editor.SetCaretLineVisible(true);
    editor.SetCaretLineBackground(colourOf(settingColour(kColourCurrentLine)));
    editor.SetSelBackground(true, colourOf(settingColour(kColourSelectionBk)));
}

// The face is kept as set; when it is not installed here the editor shows
// an installed CJK monospace face instead. The lexer's styles take the font
// too: this editing component gives a style the default style's font only
// when the style is made, so without it the setting would not reach the
// text.
void CLumivaretView::ApplyFontSettings(const std::u16string& face, int size, bool bold, int tabWidth)
{
    const wxString faceName = wxString::FromUTF8(EditorFaceFor(face));
    for (int style = 0; style <= kLastLexerStyle; ++style) {
        m_editor->StyleSetFaceName(style, faceName);
        m_editor->StyleSetSize(style, size);
        m_editor->StyleSetBold(style, bold);
    }
    m_editor->StyleSetFaceName(wxSTC_STYLE_DEFAULT, faceName);
    m_editor->StyleSetSize(wxSTC_STYLE_DEFAULT, size);
    m_editor->StyleSetBold(wxSTC_STYLE_DEFAULT, bold);
    m_editor->SetTabWidth(tabWidth);
    // The line numbers are drawn in the new font at once; their margin
    // would otherwise keep the old width until the next line is added.
    UpdateLineNumberMargin();
}

void CLumivaretView::UpdateLineNumberMargin()
{
    m_editor->FitLineNumberMargin(kLineNumberMargin);
    m_editor->StyleSetForeground(wxSTC_STYLE_LINENUMBER, colourOf(settingColour(kColourLine)));
}

void CLumivaretView::ShowCaretPosition()
{
    IShell* shell = ScriptViewShell();
    if (!shell || !m_editor)
        return;
    const int position = m_editor->GetCurrentPos();
    shell->SetCaretPosStatus(m_editor->LineFromPosition(position) + 1, m_editor->GetColumn(position) + 1);
}

// ---- the lexer ----

// Styles whole lines from the line of the first unstyled byte to the line
// the editor needs shown; the fold level of the line before gives the
// first line's level.
void CLumivaretView::OnStyleNeeded(wxStyledTextEvent& event)
{
    CScintillaWnd& editor = *m_editor;
    const int firstLine = editor.LineFromPosition(editor.GetEndStyled());
    const int start = editor.PositionFromLine(firstLine);
    const int lastLine = editor.LineFromPosition(std::max(start, event.GetPosition()));
    const int lineCount = editor.GetLineCount();
    const int end = lastLine + 1 < lineCount ? editor.PositionFromLine(lastLine + 1) : editor.GetLength();
    const int levelStart = firstLine > 0 ? NextLevelAfter(editor.GetFoldLevel(firstLine - 1)) : kFoldLevelBase;
    const int length = end - start;
    const char* text = length > 0 ? editor.GetRangePointer(start, length) : "";
    m_lexer.Lex(std::string_view(text, static_cast<std::size_t>(length)), levelStart, m_lexed);
    m_styledBytes += length;

    editor.StartStyling(start);
    if (length > 0)
        editor.SetStyleBytes(length, reinterpret_cast<char*>(m_lexed.styles.data()));
    int line = firstLine;
    int nextLevel = levelStart;
    for (const int level : m_lexed.levels) {
        if (editor.GetFoldLevel(line) != level)
            editor.SetFoldLevel(line, level);
        nextLevel = NextLevelAfter(level);
        ++line;
    }
    // The empty line after a final line end has no bytes to lex.
    if (line == lineCount - 1 && line <= lastLine && end == editor.GetLength()) {
        const int level = nextLevel | kFoldLevelWhiteFlag | (nextLevel << 16);
        if (editor.GetFoldLevel(line) != level)
            editor.SetFoldLevel(line, level);
    }
    // The buffers are kept for the next keystroke's few lines, not for the
    // size of a whole large file.
    if (m_lexed.styles.capacity() > kKeptLexBufferBytes)
        m_lexed = ScriptLexer::Result{};
}

// ---- commands ----

void CLumivaretView::OnEditCut()
{
    m_editor->Cut();
    ShowCaretPosition();
}

void CLumivaretView::OnEditCopy()
{
    m_editor->Copy();
    ShowCaretPosition();
}

void CLumivaretView::OnEditPaste()
{
    m_editor->Paste();
    ShowCaretPosition();
}

void CLumivaretView::OnEditSelectAll()
{
    m_editor->SelectAll();
    ShowCaretPosition();
}

void CLumivaretView::OnEditDelete()
{
    m_editor->Clear();
    ShowCaretPosition();
}

void CLumivaretView::OnEditUndo()
{
    m_editor->Undo();
    ShowCaretPosition();
}

void CLumivaretView::OnEditRedo()
{
    m_editor->Redo();
    ShowCaretPosition();
}

namespace {

void applyCommentPlan(CScintillaWnd& editor, const CommentPlan& plan)
{
    editor.BeginUndoAction();
    for (const LineEdit& edit : plan.edits) {
        const int at = editor.PositionFromLine(static_cast<int>(edit.line)) + static_cast<int>(edit.column);
        if (edit.insert)
            editor.InsertText(at, "//");
        else
            editor.DeleteRange(at, 2);
    }
    if (plan.tooLongLine) {
        // The lines changed so far stay changed, as one undo step.
        editor.EndUndoAction();
        ShowScriptMessage(LineTooLongMessage());
        return;
    }
    editor.SelectWithCaret(static_cast<int>(plan.selectionStart), static_cast<int>(plan.selectionEnd),
                           plan.caretAtStart);
    editor.EndUndoAction();
}

} // namespace

void CLumivaretView::OnAddComment()
{
    const EditorTextLines lines(*m_editor);
    applyCommentPlan(*m_editor, PlanComment(lines, m_editor->GetSelectionStart(), m_editor->GetSelectionEnd(),
                                            m_editor->GetCurrentPos()));
    ShowCaretPosition();
}

void CLumivaretView::OnRemoveComment()
{
    const EditorTextLines lines(*m_editor);
    applyCommentPlan(*m_editor, PlanUncomment(lines, m_editor->GetSelectionStart(), m_editor->GetSelectionEnd(),
                                              m_editor->GetCurrentPos()));
    ShowCaretPosition();
}

void CLumivaretView::OnToggleFoldAll()
{
    m_editor->FoldAll(wxSTC_FOLDACTION_TOGGLE);
}

void CLumivaretView::OnToggleBreakpoint()
{
    const int line = m_editor->LineFromPosition(m_editor->GetCurrentPos());
    if (m_editor->MarkerGet(line) & (1 << kBreakpointMarker))
        m_editor->MarkerDelete(line, kBreakpointMarker);
    else
        m_editor->MarkerAdd(line, kBreakpointMarker);
}

void CLumivaretView::OnDeleteAllBreakpoints()
{
    m_editor->MarkerDeleteAll(-1);
}

// ---- keys and the mouse ----

bool CLumivaretView::RunShellCommand(int id)
{
    IShell* shell = ScriptViewShell();
    return shell && shell->Commands().Run(id);
}

void CLumivaretView::OnEditorKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == '/')
        m_typing->OnSlashKey(true);
    if (!event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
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
    case WXK_LEFT: RunShellCommand(CommandId::ID_EDIT_GOBACK); break;
    case WXK_RIGHT: RunShellCommand(CommandId::ID_EDIT_GOFORWARD); break;
    case 'W': RunShellCommand(CommandId::ID_FIND_ALL_REFERENCES); break;
    default: event.Skip(); break;
    }
}

// F2, F3 and F4 (formatting, go to definition, find all references) act
// when released, as the editor's own keys.
void CLumivaretView::OnEditorKeyUp(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_BACK: m_typing->OnBackspaceReleased(); break;
    case '/': m_typing->OnSlashKey(false); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: m_typing->ForgetItemTip(); break;
    case WXK_ESCAPE: m_editor->AutoCompCancel(); break;
    case WXK_UP:
    case WXK_DOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
        ShowCaretPosition();
        if (m_editor->GetSelectionEmpty())
            m_typing->HighlightBraces(false);
        else
            m_editor->BraceBadLight(-1);
        break;
    case WXK_F2: RunShellCommand(CommandId::ID_KX_TYPESETTING); return;
    case WXK_F3: RunShellCommand(CommandId::ID_GOTO_DEFINITION); return;
    case WXK_F4: RunShellCommand(CommandId::ID_FIND_ALL_REFERENCES); return;
    default: break;
    }
    event.Skip();
}

// The hover tip: the description of the catalogue function under the
// mouse, in the editor's tip window, or a paused variable's value. Its tool
// is filed on every move, before the tip windows see the move.
void CLumivaretView::OnEditorMouseMove(wxMouseEvent& event)
{
    event.Skip();
    const int position = m_editor->PositionFromPoint(event.GetPosition());
    const int line = m_editor->LineFromPosition(position);
    if (m_editor->GetLineLength(line) >= kMaxLineBytes) {
        m_typing->ShowHoverTip({});
        return;
    }
    const std::string lineText = m_editor->GetLineBytes(line);
    const int lineStart = m_editor->PositionFromLine(line);
    const std::string_view found = WordAround(lineText, static_cast<std::size_t>(position - lineStart));
    wxRect wordOnScreen;
    if (!found.empty()) {
        const int start = lineStart + static_cast<int>(found.data() - lineText.data());
        const wxPoint left = m_editor->PointFromPosition(start);
        const wxPoint right = m_editor->PointFromPosition(start + static_cast<int>(found.size()));
        wordOnScreen = wxRect(m_editor->ClientToScreen(left), wxSize(std::max(1, right.x - left.x), m_editor->TextHeight(line)));
    }
    m_typing->ShowHoverTip(std::string(found), wordOnScreen, m_editor->ClientToScreen(event.GetPosition()));
}

// ---- caret services ----

int CLumivaretView::MoveCaretToLine(int line)
{
    const int index = std::clamp(line - 1, 0, m_editor->GetLineCount() - 1);
    m_editor->GotoLine(index);
    return index;
}

void CLumivaretView::GoToLine(int line)
{
    MoveCaretToLine(line);
    FocusEditor();
}

void CLumivaretView::FocusEditor()
{
    m_editor->SetFocus();
    m_editor->SetSTCFocus(true);
}

void CLumivaretView::GoToLineAndSelect(int line, const std::string& word, std::optional<TextMatch> recorded)
{
    const int index = MoveCaretToLine(line);
    FocusEditor();
    const auto lineStart = static_cast<std::size_t>(m_editor->PositionFromLine(index));
    const std::optional<TextMatch> match = MatchToSelectInLine(m_editor->GetLineBytes(index), lineStart, recorded, word);
    if (match)
        m_editor->SetSelection(static_cast<int>(match->start), static_cast<int>(match->end));
}

void CLumivaretView::SetSelection(int start, int end)
{
    m_editor->SetSelection(start, end);
}

void CLumivaretView::ReplaceRange(int start, int end, const std::string& text)
{
    m_editor->SetSelection(start, end);
    m_editor->ReplaceSelection(wxString::FromUTF8(text));
}

// ---- search services ----

bool CLumivaretView::FindText(const std::string& text, int flags, std::vector<FindResult>& results) const
{
    if (text.empty())
        return true;
    const wxString pattern = wxString::FromUTF8(text);
    const int length = static_cast<int>(text.size());
    const int end = m_editor->GetLength();
    const std::string path = GetDocument() ? GetDocument()->GetFilename().utf8_string() : std::string();
    int start = 0;
    while (true) {
        const int position = m_editor->FindText(start, end, pattern, flags);
        if (position < 0)
            return true;
        const int line = m_editor->LineFromPosition(position);
        const int lineStart = m_editor->PositionFromLine(line);
        const int lineLength = m_editor->LineLength(line);
        // The row shows a bounded piece of the line around the hit.
        const std::string_view lineText(m_editor->GetRangePointer(lineStart, lineLength),
                                        static_cast<std::size_t>(lineLength));
        results.push_back({path, LinePieceAround(lineText, 0, static_cast<std::size_t>(position - lineStart)), line,
                           position, position + length});
        start = position + length;
    }
}

bool CLumivaretView::FindInFiles(const std::vector<std::string>& files, const std::string& text,
                                 std::vector<FindResult>& results) const
{
    std::vector<FindResult> found = ::FindInFiles(files, text);
    results.insert(results.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

bool CLumivaretView::FindNextForReplace(const std::string& text, const std::string& replacement, int flags)
{
    const std::string selection = selectionBytes(*m_editor);
    if (SelectionCountsAsText(selection, text, (flags & kFindMatchCase) != 0))
        m_editor->ReplaceSelection(wxString::FromUTF8(replacement));
    const int position = m_editor->FindText(m_editor->GetCurrentPos(), m_editor->GetLength(), wxString::FromUTF8(text), flags);
    if (position < 0) {
        m_editor->SetSelection(0, 0);
        ShowScriptMessage("未找到需要替换的内容！");
        return false;
    }
    m_editor->GotoPos(position);
    m_editor->SetSelection(position, position + static_cast<int>(text.size()));
    return true;
}

int CLumivaretView::ReplaceAll(const std::string& text, const std::string& replacement, int flags)
{
    if (text.empty() || text == replacement)
        return 0;
    const wxString pattern = wxString::FromUTF8(text);
    const int length = m_editor->GetLength();
    const std::string_view contents(m_editor->GetCharacterPointer(), static_cast<std::size_t>(length));
    // The editor's own search finds the matches, so they are those that
    // find next and find all find.
    const std::vector<TextMatch> matches =
        MatchesToReplace(contents, text, (flags & kFindMatchCase) != 0, [&](std::size_t from) {
            const int at = m_editor->FindText(static_cast<int>(from), length, pattern, flags);
            return at < 0 ? std::string_view::npos : static_cast<std::size_t>(at);
        });
    if (matches.empty())
        return 0;
    ReplaceEachMatch(matches, replacement);
    return static_cast<int>(matches.size());
}

// Each match is replaced as the user would replace it, an undo step of its
// own (Ctrl+Z takes back the last one first), but the editor tells nobody
// of a change until the last is made: a notification, a caret move and a
// scroll per match held the window for a minute for 200,000 matches. Every
// listener of changes only follows what the user types, so none misses a
// change it needs; the modified mark comes from the save point, which is
// told as ever.
void CLumivaretView::ReplaceEachMatch(const std::vector<TextMatch>& matches, const std::string& replacement)
{
    const int eventMask = m_editor->GetModEventMask();
    m_editor->SetModEventMask(0);
    std::ptrdiff_t shift = 0; // how far the text after the last replacement moved
    for (const TextMatch& match : matches) {
        const auto start = static_cast<int>(static_cast<std::ptrdiff_t>(match.start) + shift);
        const auto end = static_cast<int>(static_cast<std::ptrdiff_t>(match.end) + shift);
        m_editor->BeginUndoAction();
        m_editor->SetTargetRange(start, end);
        m_editor->ReplaceTargetRaw(replacement.data(), static_cast<int>(replacement.size()));
        m_editor->EndUndoAction();
        shift += static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(match.end - match.start);
    }
    m_editor->SetModEventMask(eventMask);
    m_editor->GotoPos(static_cast<int>(static_cast<std::ptrdiff_t>(matches.back().end) + shift));
}

// ---- completion list ----

void CLumivaretView::ShowAutoComplete(int enteredLength, const std::string& entries)
{
    const char separator = static_cast<char>(m_editor->AutoCompGetSeparator());
    // The editor's own sort of a long list takes seconds: it is handed the
    // entries in the order it would put them in, no more than it can fill
    // its window with at once, those that start with what was typed first.
    const int typedStart = std::max(0, m_editor->GetCurrentPos() - enteredLength);
    const std::string typed = m_editor->GetRangeBytes(typedStart, m_editor->GetCurrentPos());
    const std::string ordered = CompletionListInEditorOrder(
        entries, separator, static_cast<char>(m_editor->AutoCompGetTypeSeparator()), typed, kMostCompletionEntries);
    m_completionEntries = ShownEntriesInBuiltOrder(entries, ordered, separator);
    m_itemTipY = 0;
    m_itemTipTop.reset();
    m_widestEntry.reset();
    // A new list has a window of its own: the tip is placed beside it anew,
    // even for the entry it described.
    m_typing->ForgetItemTip();
    m_editor->AutoCompSetOrder(wxSTC_ORDER_PRESORTED);
    m_editor->AutoCompShow(enteredLength, wxString::FromUTF8(ordered));
    FitCompletionList(enteredLength);
}

// The editor gives its list room for the number of characters of the
// longest entry, which cuts off Chinese names: the list is widened once it
// stands, before the item tip is placed beside it.
void CLumivaretView::FitCompletionList(int enteredLength)
{
    wxVListBox* list = shownCompletionList(*m_editor);
    if (!list)
        return;
    wxWindow* popup = list->GetParent();
    const wxRect window = popup->GetScreenRect();
    const wxRect client(list->ClientToScreen(wxPoint(0, 0)), list->GetClientSize());
    // The editor lines the entries' text up with the typed word, after the
    // pictures (a list the editor moved away from the screen's edge is
    // taken no further from its text than a picture's room).
    const int wordLeft =
        m_editor->ClientToScreen(m_editor->PointFromPosition(m_editor->AutoCompPosStart() - enteredLength)).x;
    CompletionListFit fit;
    fit.list = {window.GetLeft(), window.GetTop(), window.GetRight() + 1, window.GetBottom() + 1};
    fit.textLeft = std::clamp(wordLeft, client.GetLeft(), client.GetLeft() + list->FromDIP(40));
    fit.clientRight = client.GetRight() + 1;
    // Most lists hold their entries as they are: what the entries'
    // characters can add up to says so without measuring any of them.
    if (CompletionListHolds(fit, (WidestCompletionEntryBound() + 15) / 16))
        return;
    if (!m_widestEntry)
        m_widestEntry = WidestCompletionEntry();
    if (CompletionListHolds(fit, *m_widestEntry))
        return;
    fit.widestItem = *m_widestEntry;
    const int display = wxDisplay::GetFromWindow(m_editor);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    fit.displayLeft = area.GetLeft();
    fit.displayRight = area.GetRight() + 1;
    fit.maxWidth = list->FromDIP(600);
    const ScreenRect fitted = FittedCompletionListRect(fit);
    popup->SetSize(fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top);
}

// In sixteenths of a pixel.
int CLumivaretView::WidestCompletionEntryBound()
{
    const CharWidthBounds& bounds = DefaultStyleCharWidths();
    int widest = 0;
    for (const std::string& entry : m_completionEntries)
        widest = std::max(widest, TextWidthBound(completionLabel(entry), bounds));
    return widest;
}

int CLumivaretView::WidestCompletionEntry()
{
    std::vector<std::string_view> texts;
    texts.reserve(m_completionEntries.size());
    for (const std::string& entry : m_completionEntries)
        texts.push_back(completionLabel(entry));
    return WidestTextWidth(texts, DefaultStyleCharWidths(), [this](std::string_view text) {
        return m_editor->TextWidth(wxSTC_STYLE_DEFAULT, wxString::FromUTF8(text.data(), text.size()));
    });
}

const CharWidthBounds& CLumivaretView::DefaultStyleCharWidths()
{
    const wxString font = wxString::Format("%s/%d/%d/%d", m_editor->StyleGetFaceName(wxSTC_STYLE_DEFAULT),
                                           m_editor->StyleGetSize(wxSTC_STYLE_DEFAULT),
                                           static_cast<int>(m_editor->StyleGetBold(wxSTC_STYLE_DEFAULT)),
                                           m_editor->GetZoom());
    if (font == m_charWidthsFont)
        return m_charWidths;
    m_charWidthsFont = font;
    // Sixteen of a character measured at once keep its fractional width.
    const auto sixteenTimes = [this](const wxString& character) {
        wxString run;
        for (int i = 0; i < 16; ++i)
            run += character;
        return m_editor->TextWidth(wxSTC_STYLE_DEFAULT, run);
    };
    int widestAscii = 0;
    for (int c = ' '; c < 0x7F; ++c) {
        const int width = sixteenTimes(wxString(static_cast<wxChar>(c)));
        m_charWidths.ascii[static_cast<std::size_t>(c)] = width;
        widestAscii = std::max(widestAscii, width);
    }
    // Control characters are drawn as their names' mnemonics.
    for (int c = 0; c < ' '; ++c)
        m_charWidths.ascii[static_cast<std::size_t>(c)] = 4 * widestAscii;
    m_charWidths.ascii[0x7F] = 4 * widestAscii;
    // Any other character: a full-width one, or two of the widest ASCII.
    int fullWidth = 0;
    for (const char* wide : {"\xE4\xB8\xAD", "\xEF\xBC\xB7"}) // 中, Ｗ
        fullWidth = std::max(fullWidth, sixteenTimes(wxString::FromUTF8(wide)));
    m_charWidths.other = std::max(fullWidth, 2 * widestAscii);
    return m_charWidths;
}

void CLumivaretView::OnCompletionSelection(wxStyledTextEvent& event)
{
    const std::string chosen = event.GetText().utf8_string();
    event.Skip();
    // The first entry is chosen while the editor still builds the list's
    // window: its tip waits until the window stands where it is shown.
    if (!shownCompletionList(*m_editor)) {
        CallAfter([this, chosen] {
            if (m_editor->AutoCompActive())
                ShowCompletionItemTip(chosen);
        });
        return;
    }
    ShowCompletionItemTip(chosen);
}

void CLumivaretView::ShowCompletionItemTip(const std::string& chosen)
{
    m_itemTipTop.reset();
    if (const wxVListBox* list = shownCompletionList(*m_editor)) {
        const int selected = list->GetSelection();
        const wxRect row = selected >= 0 ? list->GetItemRect(static_cast<std::size_t>(selected)) : wxRect();
        if (!row.IsEmpty())
            m_itemTipTop = list->ClientToScreen(row.GetTopLeft()).y;
    }
    // The editor sorts the entries: its own index of the chosen one.
    const int index = std::max(0, m_editor->AutoCompGetCurrent());
    const int rows = std::max(1, m_editor->AutoCompGetMaxHeight());
    const int rowHeight = m_editor->TextHeight(m_editor->GetCurrentLine());
    m_itemTipY = std::min(index, rows - 1) * rowHeight;
    m_typing->ShowItemTip(chosen);
}

wxRect CLumivaretView::GetAutoCompleteRect()
{
    if (!m_editor->AutoCompActive())
        return wxRect();
    if (const wxVListBox* list = shownCompletionList(*m_editor)) {
        const wxRect window = list->GetParent()->GetScreenRect();
        const int top = m_itemTipTop.value_or(window.GetTop());
        return wxRect(wxPoint(window.GetLeft(), top), window.GetBottomRight());
    }
    // Without the list's window at hand, where it is drawn for its entries.
    if (!m_widestEntry)
        m_widestEntry = WidestCompletionEntry();
    const int start = m_editor->AutoCompPosStart();
    const int line = m_editor->LineFromPosition(start);
    const wxPoint caret = m_editor->ClientToScreen(m_editor->PointFromPosition(start));
    CompletionListGeometry geometry;
    geometry.caretX = caret.x;
    geometry.rowHeight = m_editor->TextHeight(line);
    geometry.lineBottom = caret.y + geometry.rowHeight;
    geometry.itemCount = static_cast<int>(m_completionEntries.size());
    geometry.visibleRows = m_editor->AutoCompGetMaxHeight();
    geometry.widestItem = *m_widestEntry;
    const bool withImages = std::any_of(m_completionEntries.begin(), m_completionEntries.end(),
                                        [](const std::string& entry) { return entry.find('?') != std::string::npos; });
    geometry.imageWidth = withImages ? 18 : 0;
    const ScreenRect rect = CompletionListRect(geometry);
    return wxRect(wxPoint(rect.left, rect.top + m_itemTipY), wxPoint(rect.right - 1, rect.bottom - 1));
}

void CLumivaretView::CloseTypingPopups()
{
    if (!m_editor)
        return;
    m_editor->AutoCompCancel();
    m_editor->CallTipCancel();
    if (m_typing) {
        m_typing->ForgetItemTip();
        m_typing->HideHoverTip();
    }
    if (m_memberList)
        m_memberList->Dismiss();
    if (m_kindFilter)
        m_kindFilter->Dismiss();
}

bool CLumivaretView::IsInFront() const
{
    return m_editor && m_editor->IsShownOnScreen() && IsDocumentInFront(*this);
}

bool CLumivaretView::IsAutoCompleteActive()
{
    if (m_editor->AutoCompActive())
        return true;
    m_typing->ForgetItemTip();
    return false;
}

// ---- whole-text operations ----

std::u16string CLumivaretView::DocumentPath() const
{
    const wxDocument* document = GetDocument();
    return document ? support::FromUtf8(document->GetFilename().utf8_string()) : std::u16string();
}

void CLumivaretView::OnFormatDocument()
{
    m_typing->SetTracking(false);
    FormatWholeText();
    m_typing->SetTracking(true);
}

void CLumivaretView::FormatWholeText()
{
    const std::u16string path = support::FromUtf8(m_editor->GetFilePath());
    if (!path.ends_with(u".t"))
        return;
    IShell* shell = ScriptViewShell();
    const AppGlobals* state = globals();
    const SettingsValues settings = state ? state->Settings : SettingsValues{};
    WholeTextFormatOptions options;
    options.indentUnit = settings.tabWidth;
    options.dropBlankLines = settings.deleteBlankLines;
    options.normaliseSpacing = settings.autoLayout;
    options.moduleProject = shell && shell->Project().IsModuleProject();

    const int caretLine = m_editor->LineFromPosition(m_editor->GetCurrentPos());
    const WholeTextFormatResult result = ::FormatWholeText(
        m_editor->GetBytes(),
        [this](int line) { return FormatLineState{m_editor->GetFoldLevel(line), m_editor->GetLineVisible(line)}; },
        options);
    if (result.tooLongLine) {
        if (shell)
            shell->AddOutputLine(FormatLineTooLongMessage(path, result.tooLongLine), true);
        return;
    }
    m_editor->SetTargetStart(0);
    m_editor->SetTargetEnd(m_editor->GetLength());
    m_editor->ReplaceTargetRaw(result.text.data(), static_cast<int>(result.text.size()));
    m_editor->FollowTextLineEnds();
    for (std::size_t line = 0; line < result.foldLevels.size(); ++line)
        m_editor->SetFoldLevel(static_cast<int>(line), result.foldLevels[line]);
    for (const int header : result.collapsedHeaders)
        m_editor->ToggleFold(header);
    m_editor->GotoPos(m_editor->PositionFromLine(caretLine));
}

void CLumivaretView::OnConvertToChinese()
{
    ConvertKeywords(KeywordLanguage::ToChinese);
}

void CLumivaretView::OnConvertToEnglish()
{
    ConvertKeywords(KeywordLanguage::ToEnglish);
}

void CLumivaretView::ConvertKeywords(KeywordLanguage direction)
{
    IShell* shell = ScriptViewShell();
    if (!shell)
        return;
    if (!shell->SaveAllDocuments(kNotConverted))
        return;
    const ScriptAssistServices& services = ScriptAssist();
    if (!services.compileProject || !services.compileProject()) {
        ShowScriptMessage("项目存在语法错误，请先将错误修复再转换!");
        return;
    }
    const int caretLine = m_editor->LineFromPosition(m_editor->GetCurrentPos());
    const KeywordConverter converter = services.keywordConverter ? services.keywordConverter() : KeywordConverter();
    const std::string converted = support::ToUtf8(converter.Convert(support::FromUtf8(m_editor->GetBytes()), direction));
    // Rewriting the whole text records no navigation place.
    m_typing->SetTracking(false);
    m_editor->SetTargetStart(0);
    m_editor->SetTargetEnd(m_editor->GetLength());
    m_editor->ReplaceTargetRaw(converted.data(), static_cast<int>(converted.size()));
    // The conversion writes "\r\n": new lines follow it.
    m_editor->FollowTextLineEnds();
    FormatWholeText();
    m_typing->SetTracking(true);
    m_editor->GotoPos(m_editor->PositionFromLine(caretLine));
}

// ---- navigation ----

void CLumivaretView::OnTextModified(wxStyledTextEvent& event)
{
    event.Skip();
    const int type = event.GetModificationType();
    if (m_typing && m_typing->Tracking() && (type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        RecordNavigationPoint((type & wxSTC_MOD_DELETETEXT) != 0);
}

void CLumivaretView::RecordNavigationPoint(bool deletion)
{
    IShell* shell = ScriptViewShell();
    if (!shell)
        return;
    const EditorNavigation editor(*this, *m_editor);
    ::RecordNavigationPoint(shell->Navigation(), editor, m_lineCount, deletion);
}

void CLumivaretView::OnGoBack()
{
    if (IShell* shell = ScriptViewShell()) {
        EditorNavigation editor(*this, *m_editor);
        GoBack(shell->Navigation(), editor, navigationWorld(*shell));
    }
}

void CLumivaretView::OnGoForward()
{
    if (IShell* shell = ScriptViewShell()) {
        EditorNavigation editor(*this, *m_editor);
        GoForward(shell->Navigation(), editor, navigationWorld(*shell));
    }
}

void CLumivaretView::GoToNavigationPlace(const NavigationEntry& entry)
{
    EditorNavigation editor(*this, *m_editor);
    m_editor->GotoPos(NavigationTargetPosition(editor, entry));
    FocusEditor();
}

void CLumivaretView::RevealLine(int line)
{
    EditorNavigation editor(*this, *m_editor);
    ::RevealLine(editor, line);
}

std::optional<std::string> CLumivaretView::SelectionOrWord(int wordStart, int wordEnd)
{
    const int selectionStart = m_editor->GetSelectionStart();
    const int selectionEnd = m_editor->GetSelectionEnd();
    const int selected = selectionEnd - selectionStart;
    if (selected >= 1 && selected < static_cast<int>(kMaxAssistLineBytes))
        return m_editor->GetRangeBytes(selectionStart, selectionEnd);
    if (wordEnd - wordStart >= static_cast<int>(kMaxAssistLineBytes))
        return std::nullopt;
    return m_editor->GetRangeBytes(wordStart, wordEnd);
}

void CLumivaretView::OnGoToDefinition()
{
    IShell* shell = ScriptViewShell();
    const ScriptAssistServices& services = ScriptAssist();
    // The word around the caret itself.
    const int caret = m_editor->GetCurrentPos();
    const std::optional<std::string> text =
        SelectionOrWord(m_editor->WordStartPosition(caret, false), m_editor->WordEndPosition(caret, false));
    if (!shell || !services.symbols || !text)
        return;
    const std::u16string name = CompletionPrefix(support::FromUtf8(*text));
    if (name.empty())
        return;
    std::u16string path;
    const int line = services.symbols->FindDefinition(name, path);
    if (line == -1 || !path.ends_with(u".t"))
        return;
    const EditorNavigation editor(*this, *m_editor);
    PushLeftPlace(shell->Navigation(), editor);
    // This view may close or lose the focus once the other file is active:
    // nothing of it is used afterwards.
    if (shell->ActivateScriptView(path)) {
        if (CLumivaretView* target = ActiveScriptView())
            target->GoToLineAndSelect(line, support::ToUtf8(name));
    }
}

void CLumivaretView::OnFindAllReferences()
{
    IShell* shell = ScriptViewShell();
    if (!shell)
        return;
    // The word around the whole character before the caret.
    const CScintillaWnd::BeforeCaret before = m_editor->LookBeforeCaret();
    const std::optional<std::string> text = SelectionOrWord(before.wordStart, before.wordEnd);
    if (!text)
        return;
    const std::u16string word = trimWhite(support::FromUtf8(*text));
    std::vector<std::u16string> files;
    const ScriptAssistServices& services = ScriptAssist();
    const std::u16string folder = services.projectSourceFolder ? services.projectSourceFolder() : std::u16string();
    std::vector<std::u16string> refused;
    if (!folder.empty())
        CollectReferenceFiles(folder.ends_with(u'/') ? folder : folder + u'/', files, &refused);
    for (const std::u16string& row : refused)
        shell->AddOutputRow(u">已跳过 " + row);
    shell->StartFindReferences(SearchFilesForReferences(files, word, folder.empty() ? folder : ReferenceRootOf(folder)));
}
