#pragma once

// The standard boxes the packaging dialogs open: message boxes, the
// overwrite question, the folder and file choosers and the file manager.
// The defaults use the desktop's own dialogs; tests put recorders in their
// place. Every call runs on the UI thread.

#include <wx/string.h>

#include <functional>
#include <optional>

class wxWindow;

struct DialogServices {
    // A message box with the text and, when not empty, a smaller detail.
    std::function<void(wxWindow* parent, const wxString& text, const wxString& detail)> showMessage;
    // A question with OK and Cancel; true for OK.
    std::function<bool(wxWindow* parent, const wxString& text, const wxString& caption)> askOkCancel;
    // The folder chooser, opened in startFolder (the home folder when that
    // is no folder); nothing when cancelled.
    std::function<std::optional<wxString>(wxWindow* parent, const wxString& title, const wxString& startFolder)>
        chooseFolder;
    // The open-file chooser; nothing when cancelled.
    std::function<std::optional<wxString>(wxWindow* parent)> chooseFile;
    // Shows the file in the desktop's file manager.
    std::function<void(const wxString& path)> revealInFileManager;

    static DialogServices Desktop();
};
