#pragma once

// Where a library or project-tree double click goes in the entry file: the
// line of the entry file's function of that name. Names are compared
// ignoring letter case, against each function's prototype up to its first
// "(".

#include "editors/symbols/FileSymbolTable.h"

#include <string_view>

// The function's line (one-based) from the entry file's symbols; -1 when
// no function has that name or its line is not a number.
int FindEntryFunctionLine(const FileSymbolInfo& entryFile, std::u16string_view name);
