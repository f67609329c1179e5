// Bundlewright, the packaging tool: one dialog; the program ends with it.
// It takes no command line and keeps no settings.

#include "packer/archive/TerminationCleanup.h"
#include "packer/ui/BundlewrightDlg.h"

#include <wx/app.h>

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

wxIMPLEMENT_APP(CBundlewrightApp);
