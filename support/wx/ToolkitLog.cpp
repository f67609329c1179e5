/*
 * Redirects the wxWidgets log and its failed assertions to standard error, each assertion as a
 * single line.
 */
#include "support/wx/ToolkitLog.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

namespace {

std::string ToolkitAssertionLine(const wxString& file, int line, const wxString& function,
                                 const wxString& condition, const wxString& message)
{
    // The line reads like view.cpp(12): assertion "ok" failed in Draw(): followed by the message
    // only when one is given.
    std::string text = file.utf8_string() + "(" + std::to_string(line) + "): assertion \"" + condition.utf8_string()
                       + "\" failed in " + function.utf8_string() + "()";
    if (!message.empty())
        text += ": " + message.utf8_string();
    return text + "\n";
}

void WriteAssertionToStandardError(const wxString& file, int line, const wxString& function,
                                   const wxString& condition, const wxString& message)
{
    // One write of the whole line, so lines of two threads do not mix.
    std::fputs(ToolkitAssertionLine(file, line, function, condition, message).c_str(), stderr);
}

} // namespace

void SendToolkitLogToStandardError()
{
    // SetActiveTarget returns the previous target, which the caller owns; deleting it frees the
    // old log.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

void SendToolkitAssertionsToStandardError()
{
    wxSetAssertHandler(&WriteAssertionToStandardError);
}
