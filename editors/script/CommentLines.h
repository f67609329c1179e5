#pragma once

// The "注释" and "取消注释" commands of the script editor as a plan over
// the text: which lines get "//" inserted at their start (comment) or lose
// the "//" that follows their leading blanks (uncomment), and where the
// selection ends up.
//
// The lines are those of the selection; a selection of several lines that
// ends at the very start of a line leaves that line out. Empty lines are
// skipped; when uncommenting, only blanks are skipped before "//" (a tab
// is not). A line of more than kMaxCommentLineBytes bytes ends the plan
// there: the lines before it are still changed, and `tooLongLine` tells
// the caller to show the message. The selection keeps covering the same
// text: a position after a change moves with it, a position at an
// inserted "//" stays before it (so the "//" is selected), and a position
// inside a removed "//" goes to where it was.

#include "editors/script/TextLines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int64_t kMaxCommentLineBytes = 1023;

struct LineEdit {
    int64_t line;
    int64_t column;  // byte offset in the line where "//" is inserted or removed
    bool insert;     // true: insert "//"; false: remove the two bytes
};

struct CommentPlan {
    std::vector<LineEdit> edits;  // in order, top to bottom
    int64_t selectionStart = 0;   // after all edits
    int64_t selectionEnd = 0;
    bool caretAtStart = false;    // the caret goes to selectionStart, the anchor to selectionEnd
    std::optional<int64_t> tooLongLine;
};

// `caret` is the current position; the selection is [selectionStart, selectionEnd].
CommentPlan PlanComment(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd, int64_t caret);
CommentPlan PlanUncomment(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd, int64_t caret);

// "单行的代码长度超过了Lumivaret限定的最大值(1024)!"
std::string LineTooLongMessage();
