#pragma once

// What the statement at the cursor is, told by its leading keyword. The
// numbers are the block kinds as well; BlockEnd and TextEnd make no block.

#include <cstdint>

enum class StatementKind : int32_t {
    VariableDefinition = 0,
    Expression = 1,
    Function = 2,
    TllExport = 3,
    If = 4,
    Else = 5,
    ElseIf = 6,
    Select = 7,
    Case = 8,
    Default = 9,
    While = 10,
    Break = 11,
    Continue = 12,
    For = 13,
    Foreach = 14,
    Return = 15,
    BlockEnd = 16,
    TextEnd = 17,
};
