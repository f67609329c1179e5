#pragma once

// The member list above the script editor: the global variables,
// functions and exported functions the project's symbol tables hold for
// the view's file, filtered by kind, with the line each one is declared
// on; which member the caret is in; and the kind of a member.
//
// A function or an exported function holds the lines from its header to
// its "end" (counted with the block-line classifiers); a global holds the
// lines from its own down to the next member.

#include "editors/symbols/FileSymbolTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Kinds of the kind filter, in its order.
enum MemberKind : int { kMembersAll = 0, kMembersGlobals = 1, kMembersFunctions = 2, kMembersExports = 3 };

// Images of the member list's entries.
inline constexpr int kGlobalMemberImage = 8;
inline constexpr int kFunctionMemberImage = 7;
inline constexpr int kExportMemberImage = 17;

struct MemberEntry {
    std::u16string text; // a global's name, or a function's prototype
    int image = 0;
    int line = 0; // one-based, as the symbol tables count

    bool operator==(const MemberEntry&) const = default;
};

// Exports, then globals, then functions (each in table order), as far as
// the kind takes them.
std::vector<MemberEntry> BuildMemberEntries(const FileSymbolInfo& symbols, int kind);

// The entry declared on the one-based `line`, else the nearest one above
// it (the first of equally near ones); -1 when every entry lies below.
int MemberForLine(const std::vector<MemberEntry>& entries, int line);

// One zero-based line of the view's text.
using MemberLineReader = std::function<std::u16string(int line)>;

// Whether the block opened on the one-based `headerLine` is closed on a
// line above the one-based `line`. A header line that opens no block (the
// symbol tables are older than the text) counts as not closed.
bool BlockClosedAbove(const MemberLineReader& readLine, int headerLine, int line);

// The member the caret on the one-based `line` is in: the entry
// MemberForLine finds, unless it is a function or an exported function
// whose "end" lies above the line. -1 outside every member.
int MemberAroundLine(const std::vector<MemberEntry>& entries, int line, const MemberLineReader& readLine);

// kMembersGlobals, kMembersFunctions or kMembersExports for the text of a
// member of the file, else kMembersAll.
int KindOfMember(const FileSymbolInfo& symbols, std::u16string_view text);

// A symbol's line text read as a base-10 number (leading digits; 0 when
// there are none).
int SymbolLineNumber(std::u16string_view text);

// The window a MemberListPresenter shows its entries in.
class IMemberListControl {
public:
    virtual ~IMemberListControl() = default;
    // Puts the entries in the list in one go, `selected` chosen (-1: none).
    // The entries stay the presenter's: the list reads them while it shows
    // them, until the next call.
    virtual void ShowEntries(const std::vector<MemberEntry>& entries, int selected) = 0;
    // Chooses the entry at `index` (-1: none) without reporting a choice.
    virtual void ShowSelection(int index) = 0;
};

// The logic of the member list above a script editor: which entries it
// holds, which one is chosen, and which one the caret is in. The window
// is filled in one call, and only when what it would list has changed: a
// refill that finds the same members (a save that changed no member, a
// drop-down) leaves the window and its choice as they are.
class MemberListPresenter {
public:
    // `symbols` gives the record of the view's file; `lineText` a
    // zero-based line of its text.
    MemberListPresenter(IMemberListControl& control, std::function<FileSymbolInfo()> symbols,
                        MemberLineReader lineText);

    // Lists the members of a kind; keeps the chosen member chosen when it
    // is listed again (the last entry of its text).
    void Fill(int kind);

    // What choosing the entry at the caret's line led to.
    struct CaretMember {
        std::u16string text; // the member's text, to show
        int kind = kMembersAll; // its kind, for the kind filter
    };
    // Chooses the member around the zero-based caret line (none outside
    // every member). Returns the newly chosen member, or nothing when the
    // choice stays as it was or was taken away.
    std::optional<CaretMember> SyncToCaretLine(int caretLine);

    // The user chose an entry in the window; its one-based line, or -1.
    int Choose(int index);
    // Chooses the entry at `index` (-1: none) and shows it chosen.
    void Select(int index);

    int Selection() const { return m_selected; }
    const std::vector<MemberEntry>& Entries() const { return m_entries; }

private:
    IMemberListControl& m_control;
    std::function<FileSymbolInfo()> m_symbols;
    MemberLineReader m_lineText;
    FileSymbolInfo m_record; // what the entries were built from
    std::vector<MemberEntry> m_entries;
    bool m_filled = false;
    int m_selected = -1;
};
