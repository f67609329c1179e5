#pragma once

// "添加备注": the note of a manual backup, one line of text and "确 定".
// The button and Enter end the dialog with OK; the close box and Esc with
// Cancel. The caller writes the note.

#include <wx/dialog.h>

class wxTextCtrl;

namespace backupnoteids {
inline constexpr int kNoteEdit = 1201;
inline constexpr int kOkButton = 1111;
} // namespace backupnoteids

class BackupNoteDialog final : public wxDialog {
public:
    BackupNoteDialog(wxWindow* parent, const wxString& title, const wxString& initialNote);
    wxString Note() const;

private:
    void Accept();
    wxTextCtrl* m_edit = nullptr;
};
