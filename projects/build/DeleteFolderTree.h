#pragma once

// Emptying the project's build and staging folders.
//
// DeleteFolderTree deletes everything inside folder (and folder itself when
// removeFolder is set). It only ever touches a folder that lies strictly
// inside allowedRoot (the project folder) by its path text: an empty path,
// the file-system root, the project folder itself and anything that climbs
// out are refused untouched. The folder is reached from the project folder
// one component at a time, none of them a link, and emptied through the
// descriptors of the folders it opened (support's EmptyFolderAt): a
// sub-folder swapped for a link while the deletion runs deletes nothing
// outside. Links inside are deleted as links and never walked into.
// Read-only entries are deleted too, and any depth takes a few
// descriptors. afterDeleted, when given, is called with the path of each
// deleted entry relative to folder at that moment (deeper folders wait
// moved up under temporary names). True when everything asked for was
// deleted; false when it was refused or entries remain (what was deleted
// stays deleted).

#include <functional>
#include <string_view>

bool DeleteFolderTree(std::u16string_view folder, bool removeFolder, std::u16string_view allowedRoot,
                      const std::function<void(std::string_view deleted)>& afterDeleted = {});
