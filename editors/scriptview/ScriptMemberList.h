#pragma once

// The member list and kind filter above a script editor: the file's
// global variables, functions and exported functions from the project's
// symbol tables, filtered by the kind chosen in the filter; choosing a
// member moves the caret to its line, and the caret selects the member it
// is in (showing its prototype in the properties pane); outside every
// member nothing is selected. The rules are in editors/assist/MemberList.h.

#include "editors/assist/MemberList.h"

#include <functional>
#include <string>
#include <vector>

class wxComboBox;
class wxBitmapComboBox;

class ScriptMemberList {
public:
    // `goToLine` takes a one-based line; `filePath` gives the view's file
    // and `lineText` a zero-based line of its text.
    ScriptMemberList(wxComboBox& kindFilter, wxBitmapComboBox& members, std::function<void(int line)> goToLine,
                     std::function<std::u16string()> filePath, MemberLineReader lineText);

    // Refills the list with the members of a kind; keeps the selected
    // member selected when it is listed again.
    void Fill(int kind);
    // Refills with the filter's kind (all when nothing is chosen).
    void Refill();
    // Selects the member around the zero-based caret line.
    void SyncToCaretLine(int caretLine);

    const std::vector<MemberEntry>& Entries() const { return m_entries; }

private:
    FileSymbolInfo Symbols() const;
    int FilterKind() const;

    wxComboBox& m_kindFilter;
    wxBitmapComboBox& m_members;
    std::function<void(int)> m_goToLine;
    std::function<std::u16string()> m_filePath;
    MemberLineReader m_lineText;
    std::vector<MemberEntry> m_entries;
};
