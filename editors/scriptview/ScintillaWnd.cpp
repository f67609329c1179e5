#include "editors/scriptview/ScintillaWnd.h"

#include "editors/script/EditorLineLimit.h"
#include "editors/script/EditorText.h"
#include "editors/script/ScriptFile.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "support/text/Utf8Codec.h"

#include <filesystem>

namespace {

// The open project's folder (UTF-8), inside which the editor follows no
// link; empty without a project.
std::string openProjectFolder()
{
    IShell* shell = ScriptViewShell();
    if (!shell || !shell->Project().IsProjectOpen())
        return {};
    return std::filesystem::path(support::ToUtf8(shell->Project().ProjectFilePath())).parent_path().string();
}

// The installed program, whose files are shown read-only and never
// written; empty without a shell.
InstalledProgram installedProgram()
{
    IShell* shell = ScriptViewShell();
    if (!shell)
        return {};
    return {shell->Globals().strAppDir, shell->Globals().strDataDir};
}

} // namespace

CScintillaWnd::CScintillaWnd(wxWindow* parent, wxWindowID id)
    : wxStyledTextCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME, wxString::FromUTF8("Lumivaret"))
{
    // Undoing or redoing a replacement of the whole text (a conversion, a
    // formatting) brings back a text whose lines may end otherwise: new
    // lines follow it again.
    Bind(wxEVT_STC_MODIFIED, [this](wxStyledTextEvent& event) {
        event.Skip();
        const int type = event.GetModificationType();
        if ((type & (wxSTC_PERFORMED_UNDO | wxSTC_PERFORMED_REDO)) && (type & wxSTC_MOD_INSERTTEXT) &&
            event.GetPosition() == 0 && event.GetLength() == GetLength())
            FollowTextLineEnds();
    });
}

bool CScintillaWnd::LoadFile(const std::string& path)
{
    const ScriptFileContents contents = ReadScriptFile(path, openProjectFolder(), installedProgram());
    if (contents.status != ScriptFileStatus::Missing && contents.status != ScriptFileStatus::CannotOpen)
        m_filePath = path;
    if (contents.status != ScriptFileStatus::Ok) {
        ShowScriptMessage(ScriptFileMessage(contents.status, path, false, contents.cause));
        return false;
    }
    if (const std::size_t longLine = FirstLineBeyondEditorLimit(contents.text)) {
        ShowScriptMessage(LineBeyondEditorLimitMessage(path, longLine));
        return false;
    }
    if (GetReadOnly())
        SetReadOnly(false);
    Cancel();
    SetUndoCollection(false);
    EmptyUndoBuffer();
    // The toolkit copies the text of each change it reports into a string
    // of its own (for a file of megabytes, seconds of work); nothing heeds
    // the changes of a whole text loaded, so none is reported. (Every
    // report also carries the bit of a change made by the user, so only an
    // empty mask holds them all back.)
    const int reportedChanges = GetModEventMask();
    SetModEventMask(0);
    ClearAll();
    MarkerDeleteAll(-1);
    AddTextRaw(contents.text.data(), static_cast<int>(contents.text.size()));
    SetModEventMask(reportedChanges);
    SetUndoCollection(true);
    EmptyUndoBuffer();
    FollowTextLineEnds();
    m_fileStamp = contents.stamp;
    SetSavePoint();
    GotoPos(0);
    ChooseCaretX();
    // A file of the installed program opened by itself is for viewing.
    SetReadOnly(contents.programFile);
    return true;
}

bool CScintillaWnd::SaveFile(const std::string& path, FileGone gone, std::string* failure)
{
    const ScriptFileStatus status = WriteScriptFile(path, GetBytes(), openProjectFolder(), installedProgram(), gone);
    if (status != ScriptFileStatus::Ok) {
        if (!failure)
            ShowScriptMessage(ScriptFileMessage(status, path, true));
        else if (status != ScriptFileStatus::WriteFailed)
            *failure = ScriptFileMessage(status, path, true);
        return false;
    }
    m_fileStamp = ReadFileStamp(path);
    SetSavePoint();
    return true;
}

void CScintillaWnd::FollowTextLineEnds()
{
    const int length = GetLength();
    const char* text = GetCharacterPointer();
    const std::optional<LineEnding> ending =
        text ? PredominantLineEnding(std::string_view(text, static_cast<std::size_t>(length))) : std::nullopt;
    if (!ending)
        return;
    switch (*ending) {
    case LineEnding::CrLf: SetEOLMode(wxSTC_EOL_CRLF); break;
    case LineEnding::Lf: SetEOLMode(wxSTC_EOL_LF); break;
    case LineEnding::Cr: SetEOLMode(wxSTC_EOL_CR); break;
    }
}

std::string CScintillaWnd::GetBytes() const
{
    const int length = GetLength();
    const char* text = GetCharacterPointer();
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::string CScintillaWnd::GetLineBytes(int line) const
{
    return GetRangeBytes(PositionFromLine(line), GetLineEndPosition(line));
}

std::string CScintillaWnd::GetLineBytesWithEnd(int line) const
{
    return GetRangeBytes(PositionFromLine(line), line + 1 < GetLineCount() ? PositionFromLine(line + 1) : GetLength());
}

void CScintillaWnd::SelectWithCaret(int start, int end, bool caretAtStart)
{
    if (caretAtStart) {
        GotoPos(end);
        SetCurrentPos(start);
    } else {
        SetSelection(start, end);
    }
}

std::string CScintillaWnd::GetRangeBytes(int start, int end) const
{
    if (end <= start)
        return {};
    const char* text = GetRangePointer(start, end - start);
    return text ? std::string(text, static_cast<std::size_t>(end - start)) : std::string();
}

CScintillaWnd::BeforeCaret CScintillaWnd::LookBeforeCaret()
{
    BeforeCaret before;
    before.caret = GetCurrentPos();
    before.wordStart = before.caret;
    before.wordEnd = before.caret;
    if (before.caret <= 0)
        return before;
    before.character = PositionBefore(before.caret);
    before.column = before.character - PositionFromLine(LineFromPosition(before.caret));
    before.wordStart = WordStartPosition(before.character, false);
    before.wordEnd = WordEndPosition(before.character, false);
    return before;
}

void CScintillaWnd::FitLineNumberMargin(int margin)
{
    const std::string digits = std::to_string(GetLineCount());
    // The numbers are drawn in the editor's font, which the line-number
    // style reports unchanged when the default style's font changes: both
    // are part of what was measured.
    wxString font = wxString::Format("%d", GetZoom());
    for (const int style : {wxSTC_STYLE_DEFAULT, wxSTC_STYLE_LINENUMBER})
        font += wxString::Format("/%s/%d/%d", StyleGetFaceName(style), StyleGetSize(style),
                                 static_cast<int>(StyleGetBold(style)));
    if (digits != m_measuredDigits || font != m_measuredFont) {
        m_measuredDigits = digits;
        m_measuredFont = font;
        m_measuredWidth = TextWidth(wxSTC_STYLE_LINENUMBER, wxString::FromUTF8(digits));
    }
    const int width = LineNumberMarginWidth(static_cast<int>(digits.size()), m_measuredWidth);
    if (GetMarginWidth(margin) != width)
        SetMarginWidth(margin, width);
}
