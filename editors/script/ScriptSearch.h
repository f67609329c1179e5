#pragma once

// The byte-level rules of the script editor's search services that need no
// editor: finding a text in files as stored on disk, and whether the
// current selection counts as the searched text before a replace.
//
// Find in files: each file is read (read-only); a file that cannot be read
// is left out. Hits are every occurrence of the text's bytes (letter case
// counts, no word boundaries, overlapping hits count). Lines are
// one-based. A UTF-8 byte-order mark is not part of the text the editor
// shows, so offsets are counted behind it and a hit is never reported
// inside it: start and end are the positions the editor has for the hit.
// An empty text finds nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One hit of a search: the file, its line text (empty for hits found on
// disk), the line (zero-based in an editor, one-based on disk) and the
// byte range of the hit.
struct FindResult {
    std::string path;  // UTF-8
    std::string lineText;
    int64_t line = 0;
    int64_t start = 0;
    int64_t end = 0;
};

// Hits of `text` in `contents`, the bytes of the file at `path`.
std::vector<FindResult> FindInFileBytes(const std::string& path, std::string_view contents, std::string_view text);
// Reads each file as the editor would (ReadScriptFile: through the
// project's reader, with projectFolder the open project's folder) and
// searches it; a file that is refused (a link, a pipe) is left out.
std::vector<FindResult> FindInFiles(const std::vector<std::string>& paths, std::string_view text,
                                    std::string_view projectFolder = {});

// Whether the selection counts as the searched text: with match case, the
// selection begins with the text's bytes (a longer selection counts too);
// without it, the whole selection equals the text ignoring the case of
// ASCII letters.
bool SelectionCountsAsText(std::string_view selection, std::string_view text, bool matchCase);

// The editor's search flags, as the find dialog sets them.
inline constexpr int kFindWholeWord = 2;
inline constexpr int kFindMatchCase = 4;
