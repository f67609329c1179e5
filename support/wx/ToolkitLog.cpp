#include "support/wx/ToolkitLog.h"

#include <wx/log.h>
#include <wx/utils.h>

void SendToolkitLogToStandardError()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

bool LaunchDesktopBrowser(const wxString& address)
{
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(address);
}
