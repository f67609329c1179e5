#pragma once

// The file operations of the project tree's commands, none of which ever
// replaces an existing file unless asked to. Every file of the project is
// reached from the project folder (root) one component at a time through
// folder descriptors (support::OpenFolderHolding): a folder of the project
// that is a link, or is swapped for one meanwhile, is never entered, so a
// downloaded project cannot aim a copy, a rename or a delete outside it.
// A path that does not lie below root is refused. The file copied in (from)
// is the one the user chose, read as its path names it; only a regular file
// is copied.
// - RenameNoReplace: renames an entry within its folder (renameat2 with
//   RENAME_NOREPLACE), so a file or folder that appeared meanwhile is never
//   overwritten; false (nothing changed) when the target exists or the
//   rename fails.
// - CopyNoReplace: the copy fails when the target exists.
// - CopyReplacing: the one whole-file writer (ReplaceFileWholeAt) writes a
//   temporary file of a fresh name beside the target and renames it over
//   the target, so a failed copy leaves the old target whole and a link at
//   the target is replaced, never written through.
// - RemoveFile: removes a file or a link (never what it points to, never a
//   folder); 0 when it was removed, else the errno of the failure: ENOENT
//   or ENOTDIR when nothing is at the path, ELOOP when a folder on the way
//   is a link, EISDIR when a folder has the name, EACCES ... as the
//   system refused it.

#include <string_view>

bool PathExists(std::u16string_view path);
bool RenameNoReplace(std::u16string_view root, std::u16string_view from, std::u16string_view to);
bool CopyNoReplace(std::u16string_view root, std::u16string_view from, std::u16string_view to);
bool CopyReplacing(std::u16string_view root, std::u16string_view from, std::u16string_view to);
int RemoveFile(std::u16string_view root, std::u16string_view path);
