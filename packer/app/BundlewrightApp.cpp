// Bundlewright, the packaging tool: one dialog; the program ends with it.
// It takes no command line and keeps no settings.

#include "packer/archive/TerminationCleanup.h"
#include "packer/ui/BundlewrightDlg.h"
#include "support/wx/ToolkitLog.h"

#include <wx/app.h>
#include <wx/log.h>

class CBundlewrightApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppName(wxT("Bundlewright"));
        // Told to end mid-pack, the tool takes 7-Zip and the unfinished
        // archive with it.
        TerminationCleanup::Install();
        {
            CBundlewrightDlg dialog(nullptr);
            dialog.ShowModal();
        }
        return false;
    }
};

wxIMPLEMENT_APP_NO_MAIN(CBundlewrightApp);

int main(int argc, char** argv)
{
    // Before the toolkit starts: a check that fails inside it is a line on
    // standard error, never a box whose Stop ends the tool mid-pack.
    SendToolkitAssertionsToStandardError();
    // As the toolkit's own main does: no debug messages in a release build.
    wxDISABLE_DEBUG_LOGGING_IN_RELEASE_BUILD();
    return wxEntry(argc, argv);
}
