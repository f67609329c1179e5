#pragma once

// What the shell needs of the script editor, which the editors feature
// provides (IShell::SetScriptViews): the script views' caret services, saving
// them, and the code knowledge that going to an entry-file function uses.
// The shell finds, opens and activates the views itself (they are documents
// of the script template); the operations below act on the active script
// view. Until a feature sets a provider the shell's services that need one
// do nothing and report failure. UI thread only.

#include "shell/api/DebugVariables.h"
#include "shell/api/NavigationHistory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A function of a source file's symbol table: its prototype ("名称(参数)")
// and its line as the symbol table keeps it (decimal text).
struct ScriptFunctionSymbol {
    std::u16string prototype;
    std::u16string line;
};

// A file that a save of every editor could not write, and why when there
// is more to say than that the write failed (the file is a link in the
// project, or the installed program's).
struct FileNotWritten {
    std::u16string path;
    std::u16string reason;
    bool operator==(const FileNotWritten&) const = default;
};

// What saving the open documents did: the files written, whether the user
// answered 取消 to a question about a file another program had changed (the
// documents after it were not saved then), the files that could not be
// written (the others were still saved; IShell::SaveAllDocuments shows
// them in one box), and the files whose text on disk the user took (否 to
// that question) but the editor refused to read (its own box said why; no
// save was asked of them, so they are in no box about saving, and their
// editors keep their text). Work that asked for the save goes on only when
// it is complete: otherwise it would act on text that is on no disk, or
// close an editor whose text is nowhere else.
struct DocumentsSaved {
    std::vector<std::u16string> written;
    bool cancelled = false;
    std::vector<FileNotWritten> notWritten;
    std::vector<std::u16string> notReloaded;

    bool Complete() const { return !cancelled && notWritten.empty() && notReloaded.empty(); }
    explicit operator bool() const { return Complete(); }
};

// The direction of a keyword conversion: 0 English to Chinese, 1 Chinese to
// English.
enum class KeywordDirection { EnglishToChinese = 0, ChineseToEnglish = 1 };

class IScriptViews {
public:
    virtual ~IScriptViews() = default;

    // ---- the active script view ----
    // Caret to the start of the one-based line.
    virtual void GoToLine(int line) = 0;
    // Caret to the one-based line, selecting the first occurrence of the
    // word in it.
    virtual void GoToLineAndSelect(int line, std::u16string_view word) = 0;
    // Caret to the one-based line, selecting a find hit's match at the
    // document positions [matchStart, matchEnd) when it lies in that line,
    // else as GoToLineAndSelect.
    virtual void GoToLineAndSelectMatch(int line, int32_t matchStart, int32_t matchEnd, std::u16string_view word) = 0;
    // Inserts the text at the caret.
    virtual void InsertAtCaret(std::u16string_view text) = 0;
    // Moves the caret to a navigation entry: (end of the entry's line) +
    // column - lineLength + 1, and gives the editor the keyboard focus.
    virtual void GoToNavigationEntry(const NavigationEntry& entry) = 0;

    // The debugger's pause mark (marker 2) on the one-based line.
    virtual void MarkPausedLine(int /*line*/) {}

    // ---- every script view ----
    // Removes the pause mark from every script view and closes the value
    // tip a paused run's variable may show over one.
    virtual void ClearPausedLineMarks() {}
    // The breakpoints (marker 1) of every script view that has a file.
    virtual std::vector<ScriptBreakpoint> Breakpoints() { return {}; }
    // Writes the text of every script view that has a file path to its file
    // (untitled views are skipped, a file that cannot be written is reported
    // and listed, a file another program changed is asked about first and
    // a 取消 ends the saving).
    virtual DocumentsSaved SaveAllScriptViews() = 0;
    // Re-style every script view after the options changed: the font, size,
    // bold and tab width given; the source colours, or the background
    // colours, as the settings now hold them.
    // A provider that shows no views need not override them.
    virtual void ApplyFontSettings(std::u16string_view /*face*/, int /*size*/, bool /*bold*/, int /*tabWidth*/) {}
    virtual void ApplyForeColours() {}
    virtual void ApplyBackColours() {}

    // ---- code knowledge ----
    // The functions of a source file in the symbol tables, in order.
    virtual std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view path) = 0;
    // The catalogue's default-interface text of a function; empty when none.
    virtual std::u16string DefaultInterfaceText(std::u16string_view name) = 0;
    // The text with its keywords converted; nothing when it cannot be.
    virtual std::optional<std::u16string> ConvertKeywords(std::u16string_view text, KeywordDirection direction) = 0;
};
