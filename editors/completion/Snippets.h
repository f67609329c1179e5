#pragma once

// Expansion of a chosen completion snippet label ("for()...end") into the
// block it stands for, indented to the caret line, with the caret placed
// inside its first line.

#include <string>

// When text is a snippet label: replaces it with the block's lines joined
// by "\n", every line after the first preceded by indentation blanks
// (none for an indentation of 1024 or more, or below 0), sets caretOffset
// to the caret's place in UTF-8 bytes from the start of the block, and
// returns true. Any other text is left unchanged, caretOffset too, and the
// result is false.
bool ExpandSnippet(int indentation, int& caretOffset, std::u16string& text);
