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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One hit of a search: the file, its line text (empty for hits found on
// disk by FindInFiles; elsewhere the piece of the line around the hit that
// its row shows, LinePieceAround), the line (zero-based in an editor,
// one-based on disk) and the byte range of the hit.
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

// A match of a search: the byte range [start, end) of a text.
struct TextMatch {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

// The matches a replace of every match replaces in `contents`, found in the
// text as it stands before any of them is replaced (the matches a find of
// all lists): `findFrom(position)` gives the position of the editor's next
// match of the text at or after `position`, or std::string_view::npos. The
// `text.size()` bytes at a match are replaced when they count as the text
// (SelectionCountsAsText); the search goes on after them either way, so a
// replacement is never searched again and matches never overlap.
std::vector<TextMatch> MatchesToReplace(std::string_view contents, std::string_view text, bool matchCase,
                                        const std::function<std::size_t(std::size_t)>& findFrom);

// What a jump to a line selects, as document positions: the match a find
// row recorded when it lies within the line (`line` is the line's text
// without its end, starting at the document position `lineStart`), else
// the first occurrence of `word` in the line; nothing when neither is
// there. Lines of any length.
std::optional<TextMatch> MatchToSelectInLine(std::string_view line, std::size_t lineStart,
                                             std::optional<TextMatch> recorded, std::string_view word);

// The editor's search flags, as the find dialog sets them.
inline constexpr int kFindWholeWord = 2;
inline constexpr int kFindMatchCase = 4;
