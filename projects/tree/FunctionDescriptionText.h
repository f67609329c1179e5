#pragma once

// A function's description text ("函数原型:|...函数说明:|...调用例子:|...", the
// form of the catalogue and of the module descriptions) taken apart into
// prototype, description and example. A text lacking a marker gives empty
// parts for what the marker would have introduced.

#include "projects/tree/ProjectTreeHost.h"

#include <string>
#include <string_view>

FunctionDescriptionParts SplitFunctionDescription(std::u16string_view text);

// Blanks, tabs, CR and LF trimmed at both ends.
std::u16string TrimWhiteSpace(std::u16string_view text);
