/*
 * Plans the indentation of the current line from the previous line's text, its indentation and the
 * size of one indent unit. PlanAutoIndent sorts the previous line as a block closing, a block
 * opening or another line, and returns an edit that replaces the current line. When a closing line
 * must move back to its block's depth, the edit replaces both lines. A result that would reach the
 * assist line limit comes back as TooLong instead of an edit.
 */
#include "editors/assist/AutoIndent.h"

#include "editors/assist/BlockLines.h"
#include "editors/assist/TypingText.h"

#include "support/text/Utf8Codec.h"

namespace {

// Held as an int so it compares directly with the int lengths and indents below.
constexpr int kLimit = static_cast<int>(kMaxAssistLineBytes);

// The caret line's text without its indentation and line end.
std::string_view lineContent(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return TrimBlanks(text);
}

std::string_view withoutIndentation(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

std::string blanks(int count)
{
    // A negative count gives no blanks.
    return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
}

AutoIndentEdit replaceCurrentLine(const AutoIndentInput& input, int indent, std::string_view content, int caret)
{
    AutoIndentEdit edit;
    edit.outcome = AutoIndentEdit::Outcome::Replace;
    edit.start = input.currentStart;
    edit.end = input.currentEnd;
    edit.text = blanks(indent) + std::string(content);
    edit.caret = caret;
    return edit;
}

AutoIndentEdit tooLong()
{
    AutoIndentEdit edit;
    edit.outcome = AutoIndentEdit::Outcome::TooLong;
    return edit;
}

// After a closing or "else" line.
AutoIndentEdit afterClosingLine(const AutoIndentInput& input, std::u16string_view previous, std::string_view content)
{
    // The block's depth is one unit less than the line before the closing line:
    // indentBeforePrevious 8 with unit 4 gives 4; below zero the edit is returned at its defaults.
    const int newIndent = input.indentBeforePrevious - input.unit;
    if (newIndent < 0)
        return {};
    const bool elseLine = IsElseLine(previous);
    const int contentLength = static_cast<int>(content.size());
    // Only when that depth is above zero and the closing line is not already at it are both lines
    // rewritten, from previousStart to currentEnd, with the caret at the end of the new text.
    if (newIndent > 0 && newIndent != input.previousIndent) {
        // The closing line moves back to its block's depth.
        const std::string_view closing = withoutIndentation(input.previousText);
        const int indent = elseLine ? input.previousIndent : newIndent;
        const int closingLength = static_cast<int>(closing.size());
        if (newIndent + closingLength > kLimit || closingLength + 2 * indent + contentLength > kLimit ||
            newIndent + closingLength + indent + contentLength >= kLimit)
            return tooLong();
        AutoIndentEdit edit;
        edit.outcome = AutoIndentEdit::Outcome::Replace;
        edit.start = input.previousStart;
        edit.end = input.currentEnd;
        edit.text = blanks(newIndent) + std::string(closing) + blanks(indent) + std::string(content);
        edit.caret = input.previousStart + static_cast<int>(edit.text.size());
        return edit;
    }
    // After an else line the content goes one unit deeper than the else itself: previousIndent 4
    // with unit 4 gives 8.
    const int indent = elseLine ? input.previousIndent + input.unit : newIndent;
    if (indent + contentLength > kLimit)
        return tooLong();
    return replaceCurrentLine(input, indent, content, input.currentStart + indent);
}

} // namespace

AutoIndentEdit PlanAutoIndent(const AutoIndentInput& input)
{
    // Checked before the previous line is converted or scanned at all.
    if (static_cast<int>(input.previousText.size()) + input.previousIndent >= kLimit)
        return tooLong();
    const std::u16string previous = support::FromUtf8(input.previousText);
    const std::string_view content = lineContent(input.currentText);
    const int contentLength = static_cast<int>(content.size());
    if (IsBlockCloseLine(previous))
        return afterClosingLine(input, previous, content);
    if (IsBlockOpenLine(previous)) {
        const int indent = input.previousIndent + input.unit;
        if (indent + contentLength > kLimit)
            return tooLong();
        // After a block opening the caret goes after the content; in the other cases it stays at
        // the start of the content.
        return replaceCurrentLine(input, indent, content, input.currentStart + indent + contentLength);
    }
    if (input.previousIndent + contentLength > kLimit)
        return tooLong();
    return replaceCurrentLine(input, input.previousIndent, content, input.currentStart + input.previousIndent);
}
