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

// The project folder that holds the source folder `folder`: the root from
// which the project's reader reaches the files.
std::u16string ReferenceRootOf(std::u16string_view folder);

// Appends the files to search in `folder` (which ends in a separator):
// regular files only, listed through the project's folder walker (a
// source folder that is a link gives none; a link or a pipe under a
// source's name is not searched; refused, when given, receives
// "<path>：<why>" for each of them).
void CollectReferenceFiles(std::u16string_view folder, std::vector<std::u16string>& files,
                           std::vector<std::u16string>* refused = nullptr);

// Each file is read through the project's reader from root (the project
// folder; empty: the paths are the user's own), never waiting on a pipe.
std::vector<ReferenceHit> SearchFilesForReferences(const std::vector<std::u16string>& files, std::u16string_view word,
                                                   std::u16string_view root = {});
