#pragma once

// The entry source file a new project starts with, for each project type
// and keyword language. Lines are joined by a line feed alone; a module's
// entry exports one function named after the project.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// nullopt for a language other than 0 (Chinese) or 1 (English): no entry
// file is written then.
std::optional<std::u16string> EntryText(int32_t projectType, int32_t language, std::u16string_view projectName);
