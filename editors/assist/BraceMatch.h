#pragma once

// The parenthesis pair around a column of one line, as the script editor
// highlights it: the pair opened at the column, the pair closed at the
// first ")" to its right, or, when an opening parenthesis comes first to
// the right, the pair that encloses the column. Parentheses in strings and
// "//" comments do not count. Lines are UTF-8 bytes, columns byte offsets.

#include <cstddef>
#include <string_view>

struct BracePair {
    int open = -1;
    int close = -1;
    bool found() const { return open >= 0 && close > open; }
};

// The pair for `column`; not found() when there is none, when the column
// is at or beyond the line's end, or when the line is kMaxAssistLineBytes
// bytes or longer.
BracePair FindBracePair(std::string_view line, std::size_t column);
