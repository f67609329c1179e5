#pragma once

// Reads the engine's variable text of a pause into the variable list's rows
// and array entries. The text is a run of items, each closed by the
// separator U+00A5 U+00A6:
//   name ¥¦ type ¥¦ value ¥¦
//   name ¥¦ 数组 ¥¦ ©ª entry ¥¦ entry ¥¦ ... ©ª     (marker U+00A9 U+00AA)
// A string value is quoted and written unchanged, so it may itself hold the
// separator: its value runs from its opening quote to the first quote
// that is followed by the separator. An array's entries ("a[\"x\"]=1") are
// its elements; its row shows them joined by ", ".
//
// A text that breaks this form (an item cut short, an unclosed array)
// gives nothing at all, so a bad message changes nothing in the list.

#include "shell/api/DebugVariables.h"

#include <optional>
#include <string_view>

std::optional<VariableListContent> ParseVariableText(std::u16string_view text);
