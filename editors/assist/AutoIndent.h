#pragma once

// The indentation of a new line after Enter in the script editor, from
// the block keywords of the line before it: one level deeper after an
// opening line, the same depth after an ordinary line, and after a closing
// ("end") or "else" line the closing line itself moves back to the depth
// of its block. Indentation is written as blanks only, `unit` blanks a
// level. Lines of kMaxAssistLineBytes or more are never touched.
//
// The rule works on the editor's UTF-8 texts and byte positions and
// answers with one replacement; it changes nothing itself.

#include <string>
#include <string_view>

struct AutoIndentInput {
    int unit = 4;                // blanks a level
    int previousIndent = 0;      // columns of the line before the caret line
    int indentBeforePrevious = 0; // columns of the line before that (0 when none)
    std::string_view previousText; // with its line end
    std::string_view currentText;  // the caret line
    int previousStart = 0;       // byte positions in the text
    int currentStart = 0;
    int currentEnd = 0;          // the caret line's end, before its line end
};

struct AutoIndentEdit {
    enum class Outcome {
        Unchanged, // nothing to write
        Replace,   // replace [start, end) with text, then put the caret at caret
        TooLong,   // a line or the result is too long: the typing aids stop here
    };
    Outcome outcome = Outcome::Unchanged;
    int start = 0;
    int end = 0;
    std::string text;
    int caret = 0;
};

AutoIndentEdit PlanAutoIndent(const AutoIndentInput& input);
