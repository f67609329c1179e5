#pragma once

// The comment and uncomment commands of the web views over an editable
// text:
//   style sheets  "/*" "*/" around the caret's line or around the selection;
//   scripts, and pages whose file ends in ".php" (any letter case):
//                 "//" at the start of each non-empty line of the selection;
//   other pages   "<!--" "-->" around the caret's line or the selection.
// The lines are those of the selection; a selection of several lines that
// ends at the very start of a line leaves that line out. Only blanks count
// as leading or trailing space (tabs do not).
//
// The answer is where the selection goes afterwards, always inside the
// text and never before the start of the selection's first line. A line
// longer than kMaxWebCommentLineBytes is refused where the command reads
// lines one by one: the lines changed before it stay changed and
// `refused` tells the caller to show LineTooLongMessage() and leave the
// selection alone. Nothing to uncomment leaves the text as it was.

#include "editors/web/EditableText.h"
#include "editors/web/WebKind.h"

#include <cstdint>
#include <string_view>

inline constexpr int64_t kMaxWebCommentLineBytes = 1023;

struct WebSelection {
    int64_t start = 0;
    int64_t end = 0;
    int64_t caret = 0;
};

struct WebCommentOutcome {
    int64_t start = 0;
    int64_t end = 0;
    // The caret goes to `start` and the anchor to `end` (the caret stood
    // before the selection's end); otherwise the selection is [start, end]
    // with the caret at its end.
    bool caretAtStart = false;
    bool refused = false;
};

enum class WebCommentStyle {
    Block,  // "/*" "*/"
    Line,   // "//"
    Markup, // "<!--" "-->"
};

// The markers of a view of the kind showing the file at `path`.
WebCommentStyle WebCommentStyleFor(WebKind kind, std::string_view path);

WebCommentOutcome AddWebComment(IEditableText& text, WebCommentStyle style, WebSelection selection);
WebCommentOutcome RemoveWebComment(IEditableText& text, WebCommentStyle style, WebSelection selection);
