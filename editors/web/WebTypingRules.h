#pragma once

// The small rules the web views apply while the user types, on the
// editor's UTF-8 bytes:
// - the full-width punctuation a Chinese input method typed, replaced by
//   its ASCII form while the setting is on (the ideographic comma becomes
//   "/" only while the slash key is down, which the caller's key-state
//   predicate tells);
// - the blanks a new line gets after Enter: as many as the line before it
//   is indented, in columns, never tabs, and never more than a line the
//   typing aids examine can hold;
// - the word before the caret that the lexer is given as keyword set 8,
//   with leading blanks and one of each operator prefix stripped.
// Nothing here fails; "nothing" answers are nullopt or empty.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The character to write in place of `typed`; nullopt when it stays.
// `slashKeyDown` is asked only for the ideographic comma.
std::optional<char32_t> WebTypedReplacement(char32_t typed, bool replaceSign,
                                            const std::function<bool()>& slashKeyDown);

// The blanks written at the start of a new line whose previous line is
// indented by `previousIndentColumns` columns.
std::string WebAutoIndentText(int previousIndentColumns);

// The word before the caret as keyword set 8 takes it.
//   span:   the component's word (any characters) around the character
//           before the caret;
//   line:   the caret's line (its bytes, line end excluded);
//   column: the byte offset in `line` where the character before the
//           caret starts, negative when the caret stands at the line's
//           start.
// Empty when there is no word: the span is empty or too long, the
// character before the caret is a blank, the line is too long, or that
// character lies in a string or comment.
std::string WebCaretWord(std::string_view span, std::string_view line, int column);

// The span with leading white space and operator prefixes removed (each
// prefix tested once, in a fixed order).
std::string StripCaretWordPrefixes(std::string_view span);
