#pragma once

// The navigation history as a web view uses it: every insertion or
// deletion records its place (one entry per line at the top of the back
// stack, entries of the same file below the edit moved with inserted or
// deleted lines, both stacks cut to their newest 50 entries once they hold
// more than 100), and the back and forward steps take the entry to visit
// from one stack to the other. Paths compare exactly. UI thread only.

#include "shell/api/NavigationHistory.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where an edit happened, as the view reads it from its editor.
struct EditPlace {
    int32_t line = 0;        // zero-based
    int32_t column = 0;      // bytes from the line's start
    int32_t lineLength = 0;  // the line's bytes, its line end excluded
    int32_t lineCount = 0;   // the editor's lines now
    bool atLineEnd = false;  // the byte at the place is a CR or LF
    std::u16string path;
};

// Records the place; `lastLineCount` (the view's line count when last
// seen) is updated.
void RecordEditPlace(NavigationHistory& history, int32_t& lastLineCount, const EditPlace& place);

enum class NavigationDirection { Back, Forward };

// One step in the direction from a view showing `viewPath` with its caret
// on `caretLine`: the entry to visit, nullopt when there is none. An
// entry standing on the caret's own line is passed over first. The entry
// visited moves to the other stack when its file exists.
std::optional<NavigationEntry> TakeNavigationStep(NavigationHistory& history, NavigationDirection direction,
                                                  std::u16string_view viewPath, int32_t caretLine,
                                                  const std::function<bool(std::u16string_view)>& fileExists);
