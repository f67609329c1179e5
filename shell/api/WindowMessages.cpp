/*
 * Turns a WM_SET_STATUS payload into the action the main frame takes, and into the position the
 * progress bar shows.
 */
#include "shell/api/WindowMessages.h"

#include <algorithm>

StatusAction DecodeStatusRequest(const StatusRequest& request)
{
    if (request.wParam == 0)
        return StatusAction::ShowText;
    if (request.wParam != 1)
        return StatusAction::Nothing;
    if (request.lParam == -1)
        return StatusAction::CreateProgressBar;
    if (request.lParam == 0)
        return StatusAction::RemoveProgressBar;
    return StatusAction::SetProgress;
}

int32_t ProgressPosition(const StatusRequest& request)
{
    // For example, 250 gives 100 and -5 gives 0.
    return std::clamp<int32_t>(request.lParam, 0, 100);
}
