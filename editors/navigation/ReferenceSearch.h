#pragma once

// Find all references: which files of a project are searched, and the
// hits of a word in them as the output pane's find list shows them.
//
// The files are those directly inside the source folder (sub-folders are
// not searched) whose trimmed name ends in ".t" (letter case counting) or
// in ".xml" (any letter case), sorted by name. A folder that cannot be
// listed gives no files. Each file is read as saved on disk; a file that
// cannot be read is left out. Every occurrence of the word's UTF-8 bytes
// counts (letter case counts, no word boundaries, inside strings and
// comments too, overlapping ones included). A hit's line is zero-based,
// its text is the word itself, and its start and end are the positions
// the editor has for it (behind a UTF-8 byte-order mark). An empty word
// finds nothing. Nothing here throws.

#include "shell/api/ReferenceHit.h"

#include <string>
#include <string_view>
#include <vector>

// Appends the files to search in `folder` (which ends in a separator).
void CollectReferenceFiles(std::u16string_view folder, std::vector<std::u16string>& files);

std::vector<ReferenceHit> SearchFilesForReferences(const std::vector<std::u16string>& files, std::u16string_view word);
