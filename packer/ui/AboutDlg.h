#pragma once

// "关于 Bundlewright": the program's icon, its name and version, and OK.

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};
