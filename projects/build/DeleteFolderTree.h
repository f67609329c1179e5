#pragma once

// Emptying the project's build and staging folders.
//
// DeleteFolderTree deletes everything inside folder (and folder itself when
// removeFolder is set). It only ever touches a folder that lies strictly
// inside allowedRoot (the project folder), compared on canonical paths
// component by component; an empty path, the file-system root, a folder
// that is a symbolic link and anything outside are refused untouched.
// Links inside are deleted as links and never walked into. Read-only
// entries are deleted too. True when everything asked for was deleted;
// false when it was refused or something could not be deleted (what was
// deleted stays deleted).

#include <string_view>

bool DeleteFolderTree(std::u16string_view folder, bool removeFolder, std::u16string_view allowedRoot);
