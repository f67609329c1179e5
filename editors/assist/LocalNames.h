#pragma once

// The local names of the function around the caret: its parameters, the
// variables declared with "var"/"变量" and the variables of its "foreach"
// and "for" loops (and their Chinese forms), from the caret line up to the
// function's header, the nearest first. The script editor offers them in
// completion with image 5.
//
// Lines are read through a callback (UTF-8, zero-based); lines of
// kMaxAssistLineBytes or more and lines shorter than 7 bytes are never
// examined. Nothing is collected when no function header stands above the
// caret.

#include "editors/completion/LocalNameList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using LineReader = std::function<std::string(int line)>;

// Appends to `names` (emptied by its BeginScan) the local names for the caret on
// `caretLine`. In a module project "tllexport"/"导出功能" headers count too.
void CollectLocalNames(const LineReader& readLine, int caretLine, bool moduleProject, LocalNameList& names);

// The names of one declaration list ("a, b = 1, &c"), in order.
std::vector<std::string> DeclaredNames(std::string_view list);
