#pragma once

// The navigation history's arithmetic for one editor: recording the place
// of every edit, keeping recorded places on their lines while lines are
// inserted and deleted above them, and the back and forward steps.
//
// Recording: an edit on the line of the newest back entry (same file)
// updates that entry instead of adding one; an edit that leaves a line
// end at the place records nothing, but still moves the entries below it.
// When a stack is found holding more than kNavigationCapacity entries it
// keeps its newest kNavigationKeptEntries. Lines of kMaxNavigationLineBytes
// or more are never recorded. A back step from the newest place goes to
// the one before it; an entry whose file no longer exists stays where it is
// and the step does nothing visible. Paths compare exactly (letter case
// counts). Positions are the editor's byte offsets, lines zero-based.
// UI thread only; nothing here fails.

#include "shell/api/NavigationHistory.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::size_t kNavigationCapacity = 100;
inline constexpr std::size_t kNavigationKeptEntries = 50;
inline constexpr int kMaxNavigationLineBytes = 1024;

// What the history needs of an editor.
class INavigationEditor {
public:
    virtual ~INavigationEditor() = default;
    virtual int CurrentPos() const = 0;
    virtual int LineFromPosition(int position) const = 0;
    // With its line end.
    virtual int LineLength(int line) const = 0;
    virtual int LineCount() const = 0;
    virtual int PositionFromLine(int line) const = 0;
    // Before the line end.
    virtual int LineEndPosition(int line) const = 0;
    virtual int CharAt(int position) const = 0;
    // Where the character at position ends (the next character's start),
    // from a position inside a character's bytes too.
    virtual int PositionAfter(int position) const = 0;
    virtual std::u16string Path() const = 0;
    virtual bool LineVisible(int line) const = 0;
    virtual bool FoldExpanded(int line) const = 0;
    virtual void ToggleFold(int line) = 0;
    virtual void GotoPos(int position) = 0;
    virtual void Focus() = 0;
};

// What a step needs besides the editor: whether a file exists, and going
// to a place in another file (the frame's NavigateTo).
struct NavigationWorld {
    std::function<bool(std::u16string_view path)> fileExists;
    std::function<void(const NavigationEntry& entry)> navigateElsewhere;
};

// After an insertion or deletion at the caret; `lastLineCount` is the
// editor's line count as last seen, updated here.
void RecordNavigationPoint(NavigationHistory& history, const INavigationEditor& editor, int& lastLineCount,
                           bool deletion);
// The place the caret leaves, pushed as it is (go to definition).
void PushLeftPlace(NavigationHistory& history, const INavigationEditor& editor);

bool CanGoBack(const NavigationHistory& history);
bool CanGoForward(const NavigationHistory& history);
void GoBack(NavigationHistory& history, INavigationEditor& editor, const NavigationWorld& world);
void GoForward(NavigationHistory& history, INavigationEditor& editor, const NavigationWorld& world);

// Opens the nearest contracted fold above a hidden line.
void RevealLine(INavigationEditor& editor, int line);
// Where an entry's place lies in the editor now: behind the character
// recorded, at the same distance from its line's end, kept inside the
// line. A whole character, never one byte on: a place recorded at a
// Chinese character lands behind it, not inside its bytes.
int NavigationTargetPosition(const INavigationEditor& editor, const NavigationEntry& entry);
// The same for a line that now runs from lineStart to lineEnd, for an
// editor that is not an INavigationEditor; positionAfter as
// INavigationEditor::PositionAfter.
int NavigationTargetInLine(int lineStart, int lineEnd, const NavigationEntry& entry,
                           const std::function<int(int)>& positionAfter);
