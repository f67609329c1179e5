#pragma once

// The name dialog "输入打包后的文件名": the archive's file name and its save
// folder. OK completes the name with ".zip", joins it to the folder and,
// when that file exists, asks whether to replace it (Cancel keeps the
// dialog open). Esc and the title bar's close button cancel: nothing is
// packed. The old file is not touched here: the pack replaces it once the
// new archive is complete.

#include "packer/ui/DialogServices.h"

#include <wx/dialog.h>

#include <string>

class wxKeyEvent;
class wxTextCtrl;

class CInputNameDlg : public wxDialog {
public:
    CInputNameDlg(wxWindow* parent, const DialogServices& services, const wxString& fileName,
                  const wxString& saveFolder);

    // The archive's full path, set when the dialog ended with OK.
    const std::u16string& ArchivePath() const { return m_archivePath; }

private:
    void OnOK(wxCommandEvent& event);
    void OnBrowseSaveDir(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    const DialogServices& m_services;
    wxTextCtrl* m_fileName = nullptr;
    wxTextCtrl* m_saveFolder = nullptr;
    std::u16string m_archivePath;
};
