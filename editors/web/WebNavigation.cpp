/*
 * Keeps the shell's back and forward stacks in step with edits, and moves entries between them on
 * each navigation step; the newest entry is the last element of each vector. RecordEditPlace first
 * shifts or drops entries for the change in line count since its last call, then updates or pushes
 * the top back entry, then trims both stacks. TakeNavigationStep only pops from one stack and
 * pushes onto the other.
 */
#include "editors/web/WebNavigation.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kFullStack = 100;
constexpr std::size_t kKeptEntries = 50;

// Entries of the file on lines the deletion took away go; the later
// entries of the file move with the lines.
void adjustStack(std::vector<NavigationEntry>& stack, const EditPlace& place, int32_t delta, bool keepEditedLine)
{
    if (delta < 0) {
        const int32_t firstGone = keepEditedLine ? place.line + 1 : place.line;
        std::erase_if(stack, [&](const NavigationEntry& entry) {
            return entry.path == place.path && entry.line >= firstGone && entry.line < place.line - delta;
        });
    }
    if (delta == 0)
        return;
    for (NavigationEntry& entry : stack) {
        if (entry.path == place.path && entry.line > place.line)
            entry.line += delta;
    }
}

void keepNewest(std::vector<NavigationEntry>& stack)
{
    // With 120 entries the oldest 70 go, leaving the newest 50 at the back.
    if (stack.size() > kKeptEntries)
        stack.erase(stack.begin(), stack.end() - static_cast<std::ptrdiff_t>(kKeptEntries));
}

} // namespace

void RecordEditPlace(NavigationHistory& history, int32_t& lastLineCount, const EditPlace& place)
{
    const int32_t delta = place.lineCount - lastLineCount;
    lastLineCount = place.lineCount;
    std::vector<NavigationEntry>& back = history.Back();
    std::vector<NavigationEntry>& forward = history.Forward();
    if (!back.empty())
        adjustStack(back, place, delta, false);
    if (!forward.empty() && delta != 0)
        adjustStack(forward, place, delta, true);
    // The sizes are taken before any push. A back stack of 100 grows to 101 and is cut to 50 only
    // on the next call, while one that already holds 101 is cut right away.
    const std::size_t backSize = back.size();
    const std::size_t forwardSize = forward.size();

    // A place on a CR or LF adds no entry, but the stacks above were still shifted and the line
    // count was still taken.
    if (!place.atLineEnd) {
        if (!back.empty() && back.back().line == place.line && back.back().path == place.path) {
            back.back().column = place.column;
            back.back().lineLength = place.lineLength;
        } else {
            back.push_back({place.line, place.lineLength, place.column, place.path});
        }
    }
    // The sizes before this entry decide.
    if (backSize > kFullStack)
        keepNewest(back);
    if (forwardSize > kFullStack)
        keepNewest(forward);
}

std::optional<NavigationEntry> TakeNavigationStep(NavigationHistory& history, NavigationDirection direction,
                                                  std::u16string_view viewPath, int32_t caretLine,
                                                  const std::function<bool(std::u16string_view)>& fileExists)
{
    const bool back = direction == NavigationDirection::Back;
    std::vector<NavigationEntry>& from = back ? history.Back() : history.Forward();
    std::vector<NavigationEntry>& to = back ? history.Forward() : history.Back();
    if (from.empty())
        return std::nullopt;
    // Standing at the newest place, the step goes to the one before it.
    if (from.back().path == viewPath && from.back().line == caretLine) {
        to.push_back(from.back());
        from.pop_back();
    }
    if (from.empty())
        return std::nullopt;
    NavigationEntry entry = from.back();
    // With no existence test, or for a file that is gone, the entry stays on top of `from` and is
    // still returned, so the caller decides what to do with it.
    if (fileExists && fileExists(entry.path)) {
        to.push_back(entry);
        from.pop_back();
    }
    return entry;
}
