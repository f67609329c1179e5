#pragma once

// The tip text of a catalogue function, shown beside the completion list
// for its highlighted entry and over the editor when the mouse rests on
// the function's name: the prototype, a blank line, the description
// lines, a blank line and the example, each line trimmed, without the
// "|" separators of the description text. Also the word the editor
// highlights at the caret.

#include <string>
#include <string_view>

// Built from a description text with the markers "函数说明:" and "调用例子:"
// (either may be missing; lines end in "\n" or "\r\n").
std::u16string BuildItemTipText(std::u16string_view description);

// The word to highlight everywhere for the text `word` that ends at the
// caret: empty when the character before the caret is a blank, when that
// character is in a string or comment (`inert`), or when only white space
// is left of the word.
std::string HighlightedWordAtCaret(std::string_view word, char beforeCaret, bool inert);
