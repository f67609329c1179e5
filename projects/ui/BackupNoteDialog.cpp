/*
 * Asks for one line of note text and ends modal with OK on the button or Enter, or with Cancel on
 * Esc; Note gives the text as it stands.
 */
#include "projects/ui/BackupNoteDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

using namespace backupnoteids;

BackupNoteDialog::BackupNoteDialog(wxWindow* parent, const wxString& title, const wxString& initialNote)
    : wxDialog(parent, wxID_ANY, title)
{
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER in the field, which Accept handles
    // like the button.
    m_edit = new wxTextCtrl(this, kNoteEdit, initialNote, wxDefaultPosition, wxSize(320, -1), wxTE_PROCESS_ENTER);
    auto* ok = new wxButton(this, kOkButton, wxString::FromUTF8("确 定"));
    ok->SetDefault();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    sizer->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizerAndFit(sizer);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); });
    m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Accept(); });
    // Esc closes the dialog although it has no cancel button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    m_edit->SetFocus();
    CentreOnParent();
}

wxString BackupNoteDialog::Note() const
{
    return m_edit->GetValue();
}

void BackupNoteDialog::Accept()
{
    // Accept only ends a modal run, so the dialog is meant to be shown with ShowModal.
    EndModal(wxID_OK);
}
