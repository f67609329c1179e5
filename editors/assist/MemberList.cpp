/*
 * Builds the member list's entries from a file's symbol tables and finds the member that holds a
 * one-based line: the exact or nearest entry above it, unless a function's block has already
 * closed. The presenter keeps the entries, the record they came from and the chosen index. Fill
 * replaces them and pushes them to the window only when they changed, carrying the choice over by
 * text. SyncToCaretLine and Choose then work on those stored entries, so Fill must run before
 * them.
 */
#include "editors/assist/MemberList.h"

#include "editors/assist/BlockLines.h"

#include <climits>
#include <cstdlib>

int SymbolLineNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    long long value = 0;
    // The value is built in long long so that overflow shows before the int cast; anything past
    // INT_MAX becomes INT_MAX, and "  42abc" gives 42.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

std::vector<MemberEntry> BuildMemberEntries(const FileSymbolInfo& symbols, int kind)
{
    std::vector<MemberEntry> entries;
    if (kind == kMembersAll || kind == kMembersExports) {
        for (const FunctionSymbol& symbol : symbols.exports)
            entries.push_back({symbol.prototype, kExportMemberImage, SymbolLineNumber(symbol.line)});
    }
    if (kind == kMembersAll || kind == kMembersGlobals) {
        for (const GlobalSymbol& symbol : symbols.globals)
            entries.push_back({symbol.name, kGlobalMemberImage, SymbolLineNumber(symbol.line)});
    }
    if (kind == kMembersAll || kind == kMembersFunctions) {
        for (const FunctionSymbol& symbol : symbols.functions)
            entries.push_back({symbol.prototype, kFunctionMemberImage, SymbolLineNumber(symbol.line)});
    }
    return entries;
}

int MemberForLine(const std::vector<MemberEntry>& entries, int line)
{
    int nearest = -1;
    int nearestDistance = INT_MAX;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int entryLine = entries[i].line;
        if (entryLine == line)
            return static_cast<int>(i);
        // The strict "<" keeps the first of equally near entries.
        if (entryLine < line && line - entryLine < nearestDistance) {
            nearestDistance = line - entryLine;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

bool BlockClosedAbove(const MemberLineReader& readLine, int headerLine, int line)
{
    // headerLine is one-based while readLine takes zero-based lines, hence headerLine - 1; a
    // header on or below the line closes nothing.
    if (headerLine < 1 || headerLine >= line || !IsBlockOpenLine(readLine(headerLine - 1)))
        return false;
    int depth = 1;
    // Only the lines strictly between the header and the caret line are counted.
    for (int below = headerLine + 1; below < line; ++below) {
        const std::u16string text = readLine(below - 1);
        // An "else" line closes one block and opens the next.
        const bool opens = IsBlockOpenLine(text);
        const bool closes = IsBlockCloseLine(text);
        // A line that both opens and closes, such as an "else", leaves the depth unchanged.
        depth += (opens ? 1 : 0) - (closes ? 1 : 0);
        if (depth == 0)
            return true;
    }
    return false;
}

int MemberAroundLine(const std::vector<MemberEntry>& entries, int line, const MemberLineReader& readLine)
{
    const int found = MemberForLine(entries, line);
    if (found < 0)
        return -1;
    const MemberEntry& entry = entries[static_cast<std::size_t>(found)];
    // Globals have no block, so a global reaches down to the next member.
    if (entry.image != kGlobalMemberImage && BlockClosedAbove(readLine, entry.line, line))
        return -1;
    return found;
}

int KindOfMember(const FileSymbolInfo& symbols, std::u16string_view text)
{
    for (const GlobalSymbol& symbol : symbols.globals) {
        if (symbol.name == text)
            return kMembersGlobals;
    }
    for (const FunctionSymbol& symbol : symbols.functions) {
        if (symbol.prototype == text)
            return kMembersFunctions;
    }
    for (const FunctionSymbol& symbol : symbols.exports) {
        if (symbol.prototype == text)
            return kMembersExports;
    }
    return kMembersAll;
}

MemberListPresenter::MemberListPresenter(IMemberListControl& control, std::function<FileSymbolInfo()> symbols,
                                         MemberLineReader lineText)
    : m_control(control), m_symbols(std::move(symbols)), m_lineText(std::move(lineText))
{
}

void MemberListPresenter::Fill(int kind)
{
    FileSymbolInfo record = m_symbols();
    std::vector<MemberEntry> entries = BuildMemberEntries(record, kind);
    m_record = std::move(record);
    // The record is stored even when the entries are the same, so KindOfMember works on the latest
    // tables while the window and its choice stay untouched.
    if (m_filled && entries == m_entries)
        return;
    // The chosen text is read from the old entries before they are replaced.
    const std::u16string remembered =
        m_selected >= 0 ? m_entries[static_cast<std::size_t>(m_selected)].text : std::u16string();
    int selected = -1;
    if (!remembered.empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // There is no break, so the last entry with that text wins.
            if (entries[i].text == remembered)
                selected = static_cast<int>(i);
        }
    }
    m_entries = std::move(entries);
    m_selected = selected;
    m_filled = true;
    m_control.ShowEntries(m_entries, m_selected);
}

void MemberListPresenter::Select(int index)
{
    m_selected = index;
    m_control.ShowSelection(index);
}

std::optional<MemberListPresenter::CaretMember> MemberListPresenter::SyncToCaretLine(int caretLine)
{
    // The caret line is zero-based and entries are one-based, hence + 1.
    const int found = MemberAroundLine(m_entries, caretLine + 1, m_lineText);
    if (found < 0) {
        if (m_selected != -1)
            Select(-1);
        return std::nullopt;
    }
    if (found == m_selected)
        return std::nullopt;
    const MemberEntry& entry = m_entries[static_cast<std::size_t>(found)];
    // An entry with the same text as the chosen one, such as a duplicate prototype, counts as no
    // change.
    if (m_selected >= 0 && m_entries[static_cast<std::size_t>(m_selected)].text == entry.text)
        return std::nullopt;
    Select(found);
    return CaretMember{entry.text, KindOfMember(m_record, entry.text)};
}

int MemberListPresenter::Choose(int index)
{
    // The window already shows the user's choice, so only the index is stored and the control is
    // not called.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return -1;
    m_selected = index;
    return m_entries[static_cast<std::size_t>(index)].line;
}
