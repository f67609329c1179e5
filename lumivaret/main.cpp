// The Lumivaret IDE program.

#include "LumivaretProgram.h"

#include "support/wx/ToolkitLog.h"

#include <wx/app.h>
#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

int main(int argc, char** argv)
{
    // Before the toolkit starts: a check that fails inside it is a line on
    // standard error, never a box in English whose Stop ends the IDE.
    SendToolkitAssertionsToStandardError();
    // As the toolkit's own main does: no debug messages in a release build.
    wxDISABLE_DEBUG_LOGGING_IN_RELEASE_BUILD();
    return wxEntry(argc, argv);
}
