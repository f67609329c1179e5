#pragma once

// Small text rules that every typing aid of the editors shares: whether a
// column of a line lies in a string or a "//" comment, the completion
// prefix of a word, and the mapping of full-width punctuation typed
// through a Chinese input method to its ASCII form. Lines are the editor's
// UTF-8 bytes and columns byte offsets; nothing here fails.

#include <cstddef>
#include <string>
#include <string_view>

// The longest line, and the longest word range, the typing aids examine
// (in bytes, a line's end included): longer ones are left alone.
inline constexpr std::size_t kMaxAssistLineBytes = 1024;

// True when `column` lies beyond the line, inside a double-quoted string
// (its opening quote included) or at or after a "//" outside strings. A
// backslash skips the byte after it, inside strings or not.
bool IsInStringOrComment(std::string_view line, std::size_t column);

// The word with blanks trimmed and the delimiters (quote, line ends,
// "()+-*/&><=!|,%[]") stripped from both ends; the text completion and go
// to definition look for. Empty when nothing else is left.
std::u16string CompletionPrefix(std::u16string_view word);

// The ASCII character a full-width or Chinese punctuation mark stands for
// (the ideographic comma gives "/" while the slash key is held down, "\"
// otherwise); any other character comes back unchanged.
char32_t ReplaceFullWidthPunctuation(char32_t character, bool slashKeyDown);

// Blanks and tabs removed at both ends.
std::string_view TrimBlanks(std::string_view text);
std::u16string_view TrimBlanks(std::u16string_view text);
