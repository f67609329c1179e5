/*
 * Picks the folder a chooser opens in and runs the desktop folder dialog, turning a cancel into
 * nullopt.
 */
#include "support/wx/FolderChooser.h"

#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/utils.h>

wxString FolderChooserStart(const wxString& wanted)
{
    // An empty name is rejected before the disk is asked; any other missing folder falls back to
    // home too.
    if (!wanted.empty() && wxDirExists(wanted))
        return wanted;
    return wxGetHomeDir();
}

std::optional<wxString> ChooseFolder(wxWindow* parent, const wxString& title, const wxString& startFolder)
{
    wxDirDialog chooser(parent, title, FolderChooserStart(startFolder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // A confirmed dialog that still reports an empty path counts as cancelled.
    if (chooser.ShowModal() != wxID_OK || chooser.GetPath().empty())
        return std::nullopt;
    return chooser.GetPath();
}
