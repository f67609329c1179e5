#pragma once

// The file operations of the project tree's commands, none of which ever
// replaces an existing file unless asked to:
// - RenameNoReplace: renameat2 with RENAME_NOREPLACE, so a file or folder
//   that appeared meanwhile is never overwritten; false (nothing changed)
//   when the target exists or the rename fails.
// - CopyNoReplace: the copy fails when the target exists.
// - CopyReplacing: writes a temporary file beside the target and renames it
//   over the target, so a failed copy leaves the old target whole.
// - RemoveFile: false when the file could not be removed.

#include <string_view>

bool PathExists(std::u16string_view path);
bool RenameNoReplace(std::u16string_view from, std::u16string_view to);
bool CopyNoReplace(std::u16string_view from, std::u16string_view to);
bool CopyReplacing(std::u16string_view from, std::u16string_view to);
bool RemoveFile(std::u16string_view path);
