#pragma once

// The block-keyword classifiers of a script line (English and Chinese
// keywords): does a line open a block, close one, or is it an "else"
// line. The indentation after Enter and the whole-text formatter read
// lines through them.
//
// A keyword counts only as a whole word: the keyword must be followed by
// what the table of openers asks for (a blank or "(" for the conditions
// and loops, a blank for function headers) and otherwise, for "end",
// "else" and their Chinese forms, by a blank, "(", a "//" comment or the
// line's end. So "elsewhere = 1" neither opens nor closes a block, and the
// longer keywords ("elseif", "否则如果") are told apart from the shorter
// ones they begin with. Letter case counts. Lines are wide texts.

#include <string_view>

// The line closes a block: "end"/"结束", or an "else", "elseif", "否则" or
// "否则如果" line (which close one block and open the next).
bool IsBlockCloseLine(std::u16string_view line);
// The line is an "else", "elseif", "否则" or "否则如果" line.
bool IsElseLine(std::u16string_view line);
// The line opens a block.
bool IsBlockOpenLine(std::u16string_view line);
// With every blank removed the line starts with a closing keyword
// immediately followed by "//" (the formatter's comment check).
bool IsBlockCloseWithComment(std::u16string_view line);
