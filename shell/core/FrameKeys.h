#pragma once

// The keys the main frame takes before any window sees them, whichever
// window has the focus: F1 released opens the help file; with a project
// open, F5, F7 and F8 released start debugging, step over and single-step,
// and Shift+F5 pressed stops debugging. Every other key goes on to its
// window.

#include "shell/api/CommandIds.h"

#include <string>
#include <string_view>

enum class KeyPhase { Down, Up };

struct FrameKeyAction {
    enum class Kind { PassOn, OpenHelp, RunCommand };
    Kind kind = Kind::PassOn;
    int command = 0;

    bool operator==(const FrameKeyAction&) const = default;
};

// functionKey: 1 for F1 ... 12 for F12, 0 for any other key.
FrameKeyAction FilterFrameKey(KeyPhase phase, int functionKey, bool shiftDown, bool projectOpen);

// Where the main window's keyboard focus is, as far as typed keys care.
enum class FocusPlace {
    FrontDocument,   // a window of the tab in front that takes keys: its text, a list above it
    AroundFrontText, // the tab in front's own frame, or a window around its text
    TabBehind,       // anything in a tab behind the one in front
    TabRow,          // the tab row: its tabs, scroll arrows and window list
    DocumentArea,    // the area that holds the tabs, around the tab row and the tab
    Frame,           // the main window itself
    Nowhere,         // no window of the main window
    Elsewhere,       // a pane, the ribbon, the status bar, a dialog: where the user went
};

// Whether keys that reach the main window with its focus at `focus` go to
// the editor of the tab in front instead. No key is ever dropped: the tab
// row, the tab's frame, a tab behind, the frame and no window at all take
// no keys of their own (the tab row's would choose another tab), so while
// a document is in front its editor gets them, in the order typed,
// whatever gesture or busy moment came before. A place the user went to
// keeps its keys.
bool KeysGoToFrontDocument(FocusPlace focus, bool documentInFront);

// The help file opened by F1, in the program folder.
inline constexpr std::u16string_view kHelpFileName = u"KX综合开发工具文档.chm";
// The help file opened by "关于", in the program folder.
inline constexpr std::u16string_view kAboutHelpFileName = u"Lumivaret帮助文档.chm";

// The status text when a help file or a sibling program is not there.
inline std::u16string MissingFileText(std::u16string_view name)
{
    return u"未找到 " + std::u16string(name);
}
