#pragma once

// The one folder chooser of the programs. GTK's chooser given no folder
// opens in its "Recent" view, where a typed path and Enter do nothing and
// "Open" stays greyed; every chooser here therefore opens in a real
// folder: the one its caller names when that exists, else the user's home
// folder.

#include <wx/string.h>

#include <optional>

class wxWindow;

// The folder a chooser opens in: wanted when it names an existing folder,
// else the user's home folder.
wxString FolderChooserStart(const wxString& wanted);

// The desktop's folder chooser (existing folders only), titled title and
// owned by parent (may be null), opened in FolderChooserStart(startFolder).
// The chosen folder, or nullopt when it was cancelled or gave no path.
std::optional<wxString> ChooseFolder(wxWindow* parent, const wxString& title, const wxString& startFolder = wxString());
