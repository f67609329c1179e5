#pragma once

// What happens after the user chose an entry of the completion list: a
// snippet label becomes its block (indented to the caret line, the caret
// inside its first line); a catalogue function or a function of the
// project gets "()" with the caret between them, unless a "(" already
// follows, and a catalogue function also gets its call tip. Any other
// entry stays as inserted. Texts are UTF-8, offsets bytes.

#include "editors/assist/CallTip.h"

#include <string>
#include <string_view>

struct CompletionInsertion {
    enum class Kind { None, Snippet, Function };
    Kind kind = Kind::None;
    std::string replacement; // replaces the inserted entry
    int caretOffset = 0;     // from the entry's start
    bool callTip = false;    // show `prototype` at the "(" (entry start + tipOffset)
    int tipOffset = 0;
    std::string prototype;
};

// `entry` is the inserted text, `indentation` the caret line's and
// `parenthesisFollows` whether the text right behind the entry is "(".
CompletionInsertion PlanCompletionInsertion(std::string_view entry, int indentation, bool parenthesisFollows,
                                            const CallTipSource& source);
