#pragma once

// What the debugger shows of a paused script: one row per variable for the
// output pane's variable list, and the elements of each array variable
// kept beside it (the list's hover text shows them).

#include <string>
#include <vector>

struct VariableRow {
    std::u16string name;
    // "int" and "整型" mark an integer, "数组" an array.
    std::u16string type;
    std::u16string value;
};

struct VariableArray {
    std::u16string name;
    std::vector<std::u16string> elements;
};

struct VariableListContent {
    std::vector<VariableRow> rows;
    std::vector<VariableArray> arrays;
};

// A breakpoint of a script view: the file and the one-based line.
struct ScriptBreakpoint {
    std::u16string path;
    int line = 0;
};
