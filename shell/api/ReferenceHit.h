#pragma once

// One hit of a search in the script sources (find all references, the find
// dialog): the file, the found line's text as the editor holds it (UTF-8;
// for the find dialog's hits the piece of the line around the hit,
// LinePieceAround below), its zero-based line and the hit's start and end
// positions (byte offsets in the editor). The main frame lists the hits as rows of the output
// pane's find list; each row keeps its hit, so a jump never depends on
// reading the row's text back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// (The script editor keeps its own search hits; it hands the frame these.)
struct ReferenceHit {
    std::u16string path;
    std::string lineText;
    int32_t line = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// The piece of a line that a hit keeps for its row, whatever the line's
// length, so a search keeps a small bound per hit: the line around the
// match at `matchStart` (a byte offset in `text`, in the line that starts
// at `lineStart`), from at most kLinePieceBefore bytes before the match
// and at most kLinePieceBytes long, without the line's end ("\n" or
// "\r"), cut only between UTF-8 characters. Where the line goes on beyond
// the piece, the piece has the cut mark at that side. Reads no more of
// `text` than the piece's bytes.
inline constexpr std::string_view kLinePieceCutMark = "\xE2\x80\xA6"; // "…"
inline constexpr std::size_t kLinePieceBefore = 40;
inline constexpr std::size_t kLinePieceBytes = 160;
std::string LinePieceAround(std::string_view text, std::size_t lineStart, std::size_t matchStart);
