#pragma once

// The rules of the document operations that need no window: which editor a
// file opens in, and a web file's new path after its folder was renamed.

#include "shell/api/DocumentKinds.h"

#include <optional>
#include <string>
#include <string_view>

enum class OpenTarget { Script, Php, Css, JavaScript, Desktop };

// By the end of the path, ignoring letter case: the web kinds as
// WebDocumentKindFor, ".t" the script view; anything else the desktop's
// program for the file.
OpenTarget OpenTargetFor(std::u16string_view path);

// When the path begins with the old folder (letter case counts), the path
// with every occurrence of the old folder replaced by the new one; nothing
// otherwise (and for an empty old folder).
std::optional<std::u16string> PathInRenamedFolder(std::u16string_view path, std::u16string_view oldFolder,
                                                  std::u16string_view newFolder);
