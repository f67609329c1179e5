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

// The help file opened by F1, in the program folder.
inline constexpr std::u16string_view kHelpFileName = u"KX综合开发工具文档.chm";
// The help file opened by "关于", in the program folder.
inline constexpr std::u16string_view kAboutHelpFileName = u"Lumivaret帮助文档.chm";

// The status text when a help file or a sibling program is not there.
inline std::u16string MissingFileText(std::u16string_view name)
{
    return u"未找到 " + std::u16string(name);
}
