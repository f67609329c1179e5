// Bundlewright, the packaging tool: one dialog; the program ends with it.
// It takes no command line and keeps no settings.

#include "packer/ui/BundlewrightDlg.h"

#include <wx/app.h>

class CBundlewrightApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppName(wxT("Bundlewright"));
        {
            CBundlewrightDlg dialog(nullptr);
            dialog.ShowModal();
        }
        return false;
    }
};

wxIMPLEMENT_APP(CBundlewrightApp);
