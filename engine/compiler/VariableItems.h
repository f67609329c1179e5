#pragma once

// Reads the items of a variable definition line ("a, b = 5, c = f(1, 2)"):
// each a name with an optional "=" and initial value. The statement
// parsers and the outline scanner both read var lines through here, so
// that they split them exactly alike. What the items mean (name rules,
// duplicates, constants, expressions) is left to the caller.

#include <string>
#include <string_view>
#include <vector>

// Global definitions and local ones differ in their messages and in how
// they read strings inside parentheses (see readVariableItems).
enum class VariableScope { Global, Local };

enum class VariableItemFault {
    None,
    BadName,       // an item that does not start with a name character
    BadEscape,     // a backslash in a string that starts no known escape
    OpenString,    // a string not closed before the end of the line
    OpenInParens,  // the same inside parentheses
    StrayText,     // something other than "," or the end after an item
};

struct VariableItem {
    std::u16string name;
    bool hasInitialValue = false;
    // The text after "=", trimmed; empty without one.
    std::u16string initialValue;
    // Finished by a "," rather than by the end of the line (local
    // definitions word their duplicate message by this).
    bool followedByComma = false;
};

struct VariableItems {
    // The items finished before the end of the line or before the fault,
    // in order. A "," at the very end of the line finishes its item a
    // second time, so that item appears twice in a row; an empty line
    // gives one item with an empty name. A caller checks every item in
    // order and then raises the fault, as the items come first on the
    // line.
    std::vector<VariableItem> items;
    VariableItemFault fault = VariableItemFault::None;
    // The compiler's message for the fault (global or local texts).
    std::u16string message;

    bool ok() const { return fault == VariableItemFault::None; }
};

// Reads the rest of a var line (the text after the keyword). An initial
// value runs to the next "," outside double-quoted strings and outside
// parentheses, or to the end of the line (also when a parenthesis is left
// open). Strings outside parentheses may use only the six escapes (a
// backslash before a double quote, a single quote, a backslash, n, r or
// t); inside parentheses a local definition checks them the same way,
// while a global one only pairs the quotes, ignoring backslashes.
VariableItems readVariableItems(std::u16string_view line, VariableScope scope);
