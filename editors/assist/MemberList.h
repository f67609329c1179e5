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
