#pragma once

// The script editor's side of the shell's script-view services: caret
// jumps and insertion on the active script view, saving every script view,
// and the code knowledge the shell's "go to entry-file function" uses.
// Keyword conversion arrives with the whole-text operations.

#include "shell/api/IScriptViews.h"

class FileSymbolTable;

class ScriptViewsProvider final : public IScriptViews {
public:
    explicit ScriptViewsProvider(const FileSymbolTable& symbols) : m_symbols(symbols) {}

    void GoToLine(int line) override;
    void GoToLineAndSelect(int line, std::u16string_view word) override;
    void GoToLineAndSelectMatch(int line, int32_t matchStart, int32_t matchEnd, std::u16string_view word) override;
    void InsertAtCaret(std::u16string_view text) override;
    void GoToNavigationEntry(const NavigationEntry& entry) override;
    DocumentsSaved SaveAllScriptViews() override;
    void MarkPausedLine(int line) override;
    void ClearPausedLineMarks() override;
    std::vector<ScriptBreakpoint> Breakpoints() override;
    void ApplyFontSettings(std::u16string_view face, int size, bool bold, int tabWidth) override;
    void ApplyForeColours() override;
    void ApplyBackColours() override;
    std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view path) override;
    std::u16string DefaultInterfaceText(std::u16string_view name) override;
    std::optional<std::u16string> ConvertKeywords(std::u16string_view text, KeywordDirection direction) override;

    // The symbol tables replaced the record of that file: each script view
    // showing it lists its members again and names the one at its caret.
    void FileSymbolsChanged(std::u16string_view path);

private:
    const FileSymbolTable& m_symbols;
};
