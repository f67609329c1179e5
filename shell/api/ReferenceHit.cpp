#include "shell/api/ReferenceHit.h"

#include <algorithm>

namespace {

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isLineEnd(char byte)
{
    return byte == '\n' || byte == '\r';
}

} // namespace

std::string LinePieceAround(std::string_view text, std::size_t lineStart, std::size_t matchStart)
{
    matchStart = std::min(matchStart, text.size());
    lineStart = std::min(lineStart, matchStart);
    // From a character's first byte at most kLinePieceBefore bytes before
    // the match; never past the match.
    std::size_t from = matchStart - std::min(matchStart - lineStart, kLinePieceBefore);
    while (from < matchStart && isContinuationByte(text[from]))
        ++from;
    // Up to the line's end within the piece's length.
    const std::size_t limit = std::min(text.size(), from + kLinePieceBytes);
    std::size_t to = from;
    while (to < limit && !isLineEnd(text[to]))
        ++to;
    const bool cutAfter = to < text.size() && !isLineEnd(text[to]);
    if (cutAfter) {
        // Back to the first byte of the character that did not fit.
        while (to > from && isContinuationByte(text[to]))
            --to;
    }
    std::string piece;
    piece.reserve(to - from + 2 * kLinePieceCutMark.size());
    if (from > lineStart)
        piece += kLinePieceCutMark;
    piece.append(text.substr(from, to - from));
    if (cutAfter)
        piece += kLinePieceCutMark;
    return piece;
}
