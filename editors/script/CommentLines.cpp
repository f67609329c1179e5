/*
 * Plans adding or removing "//" on the lines a selection touches, without editing the text. plan
 * walks those lines, asks a per-line rule for an edit, and moves both selection ends for each
 * insertion or removal. shift adds up the bytes inserted or removed above the current line, so
 * each edit's position is measured in the text with the earlier edits applied. A line longer than
 * kMaxCommentLineBytes stops the plan, which records that line and keeps the edits made before it.
 */
#include "editors/script/CommentLines.h"

namespace {

constexpr int64_t kMarkLength = 2; // "//"

struct LineRange {
    int64_t first;
    int64_t last;
};

LineRange selectedLines(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd)
{
    LineRange range{text.LineFromPosition(selectionStart), text.LineFromPosition(selectionEnd)};
    if (range.last > range.first && selectionEnd == text.LineStart(range.last))
        --range.last;
    return range;
}

// Where a position goes when "//" is inserted at `at`.
int64_t afterInsert(int64_t position, int64_t at)
{
    // A position exactly at the insertion point stays in front of the mark: with at 10, position
    // 10 stays 10 and 11 becomes 13.
    return position > at ? position + kMarkLength : position;
}

// Where a position goes when the two bytes at `at` are removed.
int64_t afterRemove(int64_t position, int64_t at)
{
    // Positions inside the two removed bytes collapse onto at: with at 10, positions 11 and 12
    // become 10, and 15 becomes 13.
    if (position >= at + kMarkLength)
        return position - kMarkLength;
    return position > at ? at : position;
}

template <typename EditOfLine>
CommentPlan plan(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd, int64_t caret,
                 EditOfLine editOf)
{
    CommentPlan result;
    // Records only whether the caret lies before the selection end.
    result.caretAtStart = caret < selectionEnd;
    result.selectionStart = selectionStart;
    result.selectionEnd = selectionEnd;
    const LineRange lines = selectedLines(text, selectionStart, selectionEnd);
    int64_t shift = 0; // bytes inserted (positive) or removed (negative) above the current line
    for (int64_t line = lines.first; line <= lines.last; ++line) {
        const int64_t start = text.LineStart(line);
        if (text.LineEnd(line) - start > kMaxCommentLineBytes) {
            result.tooLongLine = line;
            break;
        }
        const std::optional<LineEdit> edit = editOf(line, text.LineText(line));
        if (!edit)
            continue;
        const int64_t at = start + shift + edit->column;
        if (edit->insert) {
            result.selectionStart = afterInsert(result.selectionStart, at);
            result.selectionEnd = afterInsert(result.selectionEnd, at);
            shift += kMarkLength;
        } else {
            result.selectionStart = afterRemove(result.selectionStart, at);
            result.selectionEnd = afterRemove(result.selectionEnd, at);
            shift -= kMarkLength;
        }
        result.edits.push_back(*edit);
    }
    return result;
}

} // namespace

CommentPlan PlanComment(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd, int64_t caret)
{
    return plan(text, selectionStart, selectionEnd, caret,
                [](int64_t line, const std::string& content) -> std::optional<LineEdit> {
                    // Empty lines get no mark; every other line gets "//" at column 0, whether
                    // indented or not.
                    if (content.empty())
                        return std::nullopt;
                    return LineEdit{line, 0, true};
                });
}

CommentPlan PlanUncomment(const ITextLines& text, int64_t selectionStart, int64_t selectionEnd, int64_t caret)
{
    return plan(text, selectionStart, selectionEnd, caret,
                [](int64_t line, const std::string& content) -> std::optional<LineEdit> {
                    // Only spaces are skipped before the mark, so a line indented with a tab is
                    // left as it is; the edit removes the two bytes at the first non-space column.
                    const std::size_t first = content.find_first_not_of(' ');
                    if (first == std::string::npos || content.compare(first, 2, "//") != 0)
                        return std::nullopt;
                    return LineEdit{line, static_cast<int64_t>(first), false};
                });
}

std::string LineTooLongMessage()
{
    return "单行的代码长度超过了Lumivaret限定的最大值(1024)!";
}
