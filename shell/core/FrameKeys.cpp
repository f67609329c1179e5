/*
 * Maps a function key and its press or release to a frame action, and decides whether keys that
 * reach the main window go to the editor of the tab in front; both answers depend only on their
 * arguments.
 */
#include "shell/core/FrameKeys.h"

using namespace CommandId;

FrameKeyAction FilterFrameKey(KeyPhase phase, int functionKey, bool shiftDown, bool projectOpen)
{
    using Kind = FrameKeyAction::Kind;
    // On release, F1 opens help even with no project, while F5, F7 and F8 act only with a project
    // open; every other released key passes on.
    if (phase == KeyPhase::Up) {
        if (functionKey == 1)
            return {Kind::OpenHelp, 0};
        if (!projectOpen)
            return {};
        switch (functionKey) {
        case 5: return {Kind::RunCommand, ID_DEBUG_START};
        case 7: return {Kind::RunCommand, ID_DEBUG_STEP_OVER};
        case 8: return {Kind::RunCommand, ID_DEBUG_STEP};
        default: return {};
        }
    }
    if (projectOpen && shiftDown && functionKey == 5)
        return {Kind::RunCommand, ID_DEBUG_STOP};
    return {};
}

bool KeysGoToFrontDocument(FocusPlace focus, bool documentInFront)
{
    if (!documentInFront)
        return false;
    // Each enumerator is listed, so the false after the switch is reached only for a value outside
    // them.
    switch (focus) {
    case FocusPlace::FrontDocument:
    case FocusPlace::Elsewhere:
        return false;
    case FocusPlace::AroundFrontText:
    case FocusPlace::TabBehind:
    case FocusPlace::TabRow:
    case FocusPlace::DocumentArea:
    case FocusPlace::Frame:
    case FocusPlace::Nowhere:
        return true;
    }
    return false;
}
