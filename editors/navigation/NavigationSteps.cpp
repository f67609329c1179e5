/*
 * Keeps back and forward stacks of caret places and moves between them. RecordNavigationPoint is
 * called as the user edits. It shifts or drops entries when the line count of the edited file
 * changes, then pushes the caret's line to the back stack or updates the entry already on top.
 * GoBack and GoForward step through the same routine with the two stacks swapped: the entry on top
 * is shown, then moved to the other stack. lastLineCount belongs to the caller and must hold the
 * line count seen at the previous call.
 */
#include "editors/navigation/NavigationSteps.h"

#include <algorithm>
#include <vector>

namespace {

using Stack = std::vector<NavigationEntry>;

// Drops the oldest entries from the bottom; 105 entries kept to 50 lose the first 55.
void keepNewest(Stack& stack, std::size_t count)
{
    if (stack.size() > count)
        stack.erase(stack.begin(), stack.end() - static_cast<std::ptrdiff_t>(count));
}

// Removes the entries of the path whose line lies in the removed range
// and moves the later ones of the path by delta.
template <typename Removed>
void adjustLines(Stack& stack, std::u16string_view path, int line, int delta, Removed removed)
{
    // Only a shrinking edit removes entries; after that, every entry of the path below the edited
    // line shifts by delta.
    if (delta < 0) {
        std::erase_if(stack, [&](const NavigationEntry& entry) { return entry.path == path && removed(entry.line); });
    }
    for (NavigationEntry& entry : stack) {
        if (entry.path == path && entry.line > line)
            entry.line += delta;
    }
}

// Moves the top of `from` to `to` when the caret stands on it.
void leaveCurrentPlace(Stack& from, Stack& to, const INavigationEditor& editor, const std::u16string& path)
{
    // When the caret already stands on the top entry, that entry moves across first, so the step
    // goes to the place below it instead of staying put.
    if (from.empty() || from.back().path != path)
        return;
    if (editor.LineFromPosition(editor.CurrentPos()) == from.back().line) {
        to.push_back(from.back());
        from.pop_back();
    }
}

void step(Stack& from, Stack& to, INavigationEditor& editor, const NavigationWorld& world)
{
    if (from.empty())
        return;
    const std::u16string path = editor.Path();
    leaveCurrentPlace(from, to, editor, path);
    if (from.empty())
        return;
    const NavigationEntry entry = from.back();
    // An entry whose file the world can't confirm stays on top of from, even when it is shown in
    // the current editor.
    const bool exists = world.fileExists && world.fileExists(entry.path);
    if (entry.path == path) {
        RevealLine(editor, entry.line);
        editor.GotoPos(NavigationTargetPosition(editor, entry));
        editor.Focus();
    } else if (exists && world.navigateElsewhere) {
        world.navigateElsewhere(entry);
    }
    if (exists) {
        to.push_back(entry);
        from.pop_back();
    }
}

} // namespace

void RecordNavigationPoint(NavigationHistory& history, const INavigationEditor& editor, int& lastLineCount,
                           bool deletion)
{
    int position = editor.CurrentPos();
    // Nothing is recorded with the caret at position 0.
    if (position == 0)
        return;
    // For a deletion, the place recorded is the character before the caret.
    if (deletion)
        --position;
    const int line = editor.LineFromPosition(position);
    if (editor.LineLength(line) >= kMaxNavigationLineBytes)
        return;
    const std::u16string path = editor.Path();
    const int count = editor.LineCount();
    // A positive delta means lines were added since the last call; lastLineCount is updated even
    // when nothing is pushed below.
    const int delta = count - lastLineCount;
    lastLineCount = count;

    Stack& back = history.Back();
    Stack& forward = history.Forward();
    if (!back.empty() && delta != 0)
        adjustLines(back, path, line, delta, [&](int l) { return line <= l && l < line - delta; });
    if (!forward.empty() && delta != 0)
        adjustLines(forward, path, line, delta, [&](int l) { return line < l && l < line - delta; });
    const std::size_t backSize = back.size();
    const std::size_t forwardSize = forward.size();

    const int lineStart = editor.PositionFromLine(line);
    const int length = editor.LineEndPosition(line) - lineStart;
    const int column = position - lineStart;
    const int ch = editor.CharAt(position);
    // A caret standing on a line end is not recorded.
    if (ch != '\r' && ch != '\n') {
        // A second edit on the same line updates the top entry's column and length instead of
        // pushing a duplicate.
        if (!back.empty() && back.back().line == line && back.back().path == path) {
            back.back().column = column;
            back.back().lineLength = length;
        } else {
            back.push_back({line, length, column, path});
        }
    }
    // Trimming compares the sizes taken before this call's push.
    if (backSize > kNavigationCapacity)
        keepNewest(back, kNavigationKeptEntries);
    if (forwardSize > kNavigationCapacity)
        keepNewest(forward, kNavigationKeptEntries);
}

// Pushes the caret's place without any merging or trimming.
void PushLeftPlace(NavigationHistory& history, const INavigationEditor& editor)
{
    const int position = editor.CurrentPos();
    const int line = editor.LineFromPosition(position);
    const int lineStart = editor.PositionFromLine(line);
    history.Back().push_back({line, editor.LineEndPosition(line) - lineStart, position - lineStart, editor.Path()});
}

bool CanGoBack(const NavigationHistory& history)
{
    return !history.Back().empty();
}

bool CanGoForward(const NavigationHistory& history)
{
    return !history.Forward().empty();
}

void GoBack(NavigationHistory& history, INavigationEditor& editor, const NavigationWorld& world)
{
    step(history.Back(), history.Forward(), editor, world);
}

void GoForward(NavigationHistory& history, INavigationEditor& editor, const NavigationWorld& world)
{
    step(history.Forward(), history.Back(), editor, world);
}

void RevealLine(INavigationEditor& editor, int line)
{
    if (editor.LineVisible(line))
        return;
    for (int header = line - 1; header >= 1; --header) {
        if (editor.FoldExpanded(header)) {
            editor.ToggleFold(header);
            return;
        }
    }
}

int NavigationTargetPosition(const INavigationEditor& editor, const NavigationEntry& entry)
{
    const int line = std::clamp(entry.line, 0, std::max(0, editor.LineCount() - 1));
    const int lineStart = editor.PositionFromLine(line);
    const int lineEnd = editor.LineEndPosition(line);
    return NavigationTargetInLine(lineStart, lineEnd, entry,
                                  [&editor](int position) { return editor.PositionAfter(position); });
}

int NavigationTargetInLine(int lineStart, int lineEnd, const NavigationEntry& entry,
                           const std::function<int(int)>& positionAfter)
{
    // The column is measured back from the line end, so text added before the caret keeps the
    // target in place. For example, with the line from 100 to 130, lineLength 20 and column 5, the
    // recorded position is 115.
    const int recorded = lineEnd - entry.lineLength + entry.column;
    if (recorded < lineStart)
        return lineStart;
    if (recorded >= lineEnd)
        return lineEnd;
    // The position from positionAfter is clamped so it stays within the line.
    return std::clamp(positionAfter(recorded), lineStart, lineEnd);
}
