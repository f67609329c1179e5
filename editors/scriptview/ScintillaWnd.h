#pragma once

// The editing component of an editor view: a wxStyledTextCtrl that
// remembers the path of the file it shows and moves text between that file
// and itself. LoadFile hands the file's bytes to the component unchanged
// (behind a dropped UTF-8 byte-order mark), clearing undo history and
// markers, sets the save point and takes the file's line ends as its own
// for new lines (FollowTextLineEnds); the loaded text is not reported as a
// change to anyone. SaveFile writes the component's bytes
// back (atomically, see ScriptFile.h) and sets the save point only when the
// file was written. Failures are shown through the editors' message sink
// (or handed to the caller that collects them) and reported as false. Both remember the file's stamp, so a later save
// can tell whether another program changed the file (ChangedFileSave.h).

#include "editors/script/ScriptFile.h"

#include <wx/stc/stc.h>

#include <optional>
#include <string>
#include <utility>

class CScintillaWnd : public wxStyledTextCtrl {
public:
    CScintillaWnd(wxWindow* parent, wxWindowID id);

    // `path` is UTF-8. False when the file is missing, cannot be opened,
    // is UTF-16, too large or has a line longer than the editor holds
    // (EditorLineLimit.h); the path is remembered once the file exists and
    // could be opened, also when its contents are then refused. A refused
    // file leaves the editor's text as it was.
    bool LoadFile(const std::string& path);
    // A file another program removed is written again only when asked
    // (FileGone::WriteAgain). When `failure` is given, the message of a
    // failed write goes there instead of a box, empty when it would say
    // no more than "保存失败,请重试!".
    bool SaveFile(const std::string& path, FileGone gone = FileGone::Refuse, std::string* failure = nullptr);
    const std::string& GetFilePath() const { return m_filePath; }
    // The file's stamp when this editor last read or wrote it; nothing
    // before the first load.
    const std::optional<FileStamp>& KnownFileStamp() const { return m_fileStamp; }
    // The file was renamed: later saves go to its new path.
    void SetFilePath(std::string path) { m_filePath = std::move(path); }

    // New lines get the line end most of the text's lines have, so a file
    // keeps one kind; a text without line ends keeps the mode as it is.
    // After a load, after the whole text was replaced, and after an undo or
    // redo put a whole text back.
    void FollowTextLineEnds();

    // The component's text as bytes, zero bytes included.
    std::string GetBytes() const;
    // The line's bytes without its line end, and with it.
    std::string GetLineBytes(int line) const;
    std::string GetLineBytesWithEnd(int line) const;

    // The bytes of [start, end) (empty when end is not after start).
    std::string GetRangeBytes(int start, int end) const;

    // What stands before the caret, as every aid that looks there reads
    // it (completion, call tips, the highlighted word, find all
    // references, the web views' caret word): the character before the
    // caret, taken whole (all bytes of a Chinese character, a CR LF line
    // end as one), and the component's word (of any character class)
    // around it. Read from a byte inside a character instead, the word
    // would take in the punctuation after the name, or the name before it.
    struct BeforeCaret {
        int caret = 0;
        // Where the character before the caret starts; -1 when the caret
        // is at the text's start.
        int character = -1;
        // Its byte column in the caret's line: negative when the caret
        // starts its line (the character is the line end before it).
        int column = -1;
        // The word around that character; empty at the text's start.
        int wordStart = 0;
        int wordEnd = 0;
        int WordLength() const { return wordEnd - wordStart; }
    };
    BeforeCaret LookBeforeCaret();

    // Selects start..end with the caret at the start or at the end, as the
    // comment commands leave a selection they moved.
    void SelectWithCaret(int start, int end, bool caretAtStart);

    // Makes the line-number margin `margin` wide enough for the digits of
    // the line count in the line-number style's font
    // (LineNumberMarginWidth). The digits are measured again only when they
    // or the font change.
    void FitLineNumberMargin(int margin);

private:
    std::string m_filePath;
    // The digits measured last, in which font, and their width.
    std::string m_measuredDigits;
    wxString m_measuredFont;
    int m_measuredWidth = 0;
    std::optional<FileStamp> m_fileStamp;
};
