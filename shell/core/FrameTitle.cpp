/*
 * Builds the title as project name and hyphen, when there is one, then kProductName and
 * g_App.strIdeVersion.
 */
#include "shell/core/FrameTitle.h"

#include "shell/core/AppState.h"

std::u16string FormatFrameTitle(std::u16string_view projectName)
{
    std::u16string title;
    if (!projectName.empty()) {
        title.assign(projectName);
        title += u'-';
    }
    title += kProductName;
    title += g_App.strIdeVersion;
    return title;
}
