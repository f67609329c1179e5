#pragma once

// The find dialog's rules that need no editor: the search flags a text
// gets, the files of the project scope, the byte search of project files
// for "查找全部", and the find list's row of a hit.
//
// Project files are read read-only; a file that cannot be read is left
// out. A UTF-8 byte-order mark is not part of the text the editor shows:
// offsets are counted behind it, so start and end are editor positions.

#include "editors/script/ScriptSearch.h"
#include "shell/api/ReferenceHit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Match case when asked, or when the text holds a character above U+00DF
// (so a Chinese text is always searched case-sensitively); whole word when
// asked.
int FindFlagsFor(std::u16string_view text, bool matchCase, bool wholeWord);

// The project folder of a source folder (the folder that holds it): the
// root from which the project's reader reaches its files.
std::u16string ProjectRootOf(std::u16string_view sourceFolder);

// The regular files directly inside the source folder (no sub-folders, no
// links, pipes or devices) whose names end in ".t", ".xml" or ".twin" in
// any letter case, sorted by name; empty when the folder cannot be read
// or is a link. Listed through the project's folder walker; refused, when
// given, receives "<path>：<why>" for each link, pipe or device that has
// such a name.
std::vector<std::u16string> CollectProjectSearchFiles(std::u16string_view sourceFolder,
                                                      std::vector<std::u16string>* refused = nullptr);

// Every hit of the UTF-8 text in the file's bytes, with zero-based lines,
// the piece of the line around the hit (LinePieceAround: a bounded piece,
// so a search keeps what its files hold plus a small bound per hit) and
// overlapping hits. Without kFindMatchCase both sides are compared with
// ASCII letters lower-cased (the line text is given lower-cased too); with
// kFindWholeWord a hit must be a whole word by the byte classes (line end,
// blank, word: letters, digits, "_" and every byte from 128 up,
// punctuation). The first form appends to hits.
void SearchProjectFileBytes(const std::string& path, std::string_view contents, std::string_view text, int flags,
                            std::vector<FindResult>& hits);
std::vector<FindResult> SearchProjectFileBytes(const std::string& path, std::string_view contents,
                                               std::string_view text, int flags);
// Reads the file through the project's reader from root (the project
// folder, see ProjectRootOf) and appends its hits; a file that is refused
// (a link, a pipe, unreadable) is skipped, never waited on. Gives the
// number of bytes read (0 for a refused file).
std::size_t SearchProjectFile(int flags, const std::string& path, std::string_view text, std::u16string_view root,
                              std::vector<FindResult>& hits);
// SearchProjectFile over the files, in their order.
std::vector<FindResult> SearchProjectFiles(int flags, const std::vector<std::string>& files, std::string_view text,
                                           std::u16string_view root);

// The hit as the frame's find list takes it.
ReferenceHit ToReferenceHit(const FindResult& result);
