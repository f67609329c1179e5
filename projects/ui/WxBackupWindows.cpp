/*
 * Puts the backup feature's prompts and windows on wxWidgets, each one modal and converting
 * between UTF-16 strings and wxString. While ShowBackupManager runs the manager dialog, m_manager
 * points at it, so every prompt raised from inside the manager opens over that dialog rather than
 * over the window the parent function gives.
 */
#include "projects/ui/WxBackupWindows.h"

#include "projects/backup/BackupManager.h"
#include "projects/ui/BackupManagerDialog.h"
#include "projects/ui/BackupNoteDialog.h"
#include "projects/ui/ProjectWxText.h"
#include "support/wx/FolderChooser.h"
#include "support/wx/MessageBox.h"

#include <wx/msgdlg.h>

namespace {

const wxString& caption()
{
    // Built once on first use and shared by every box in this file.
    static const wxString text = wxString::FromUTF8("Lumivaret");
    return text;
}

} // namespace

WxBackupWindows::WxBackupWindows(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}

wxWindow* WxBackupWindows::Parent() const
{
    // The open manager dialog comes before the frame so its prompts stack above it; with no parent
    // function the boxes are unparented.
    if (m_manager)
        return m_manager;
    return m_parent ? m_parent() : nullptr;
}

void WxBackupWindows::ShowBackupManager(BackupManager& manager)
{
    BackupManagerDialog dialog(Parent(), manager);
    // Set only across ShowModal: the dialog lives on the stack, and the pointer is cleared first
    // so a message from Close opens over the frame.
    m_manager = &dialog;
    dialog.ShowModal();
    m_manager = nullptr;
    // However it was closed, the settings are kept.
    if (const std::optional<std::u16string> message = manager.Close(dialog.AutoRun(), FromWx(dialog.MinutesText())))
        ShowMessage(*message);
}

void WxBackupWindows::ShowMessage(std::u16string_view text)
{
    ShowMessageBox(ToWx(text), caption(), wxOK, Parent());
}

bool WxBackupWindows::AskOkCancel(std::u16string_view text)
{
    // Only OK gives true; Cancel or closing the box gives false.
    return ShowMessageBox(ToWx(text), caption(), wxOK | wxCANCEL, Parent()) == wxOK;
}

std::optional<std::u16string> WxBackupWindows::ChooseFolder(std::u16string_view title, std::u16string_view startFolder)
{
    const std::optional<wxString> folder = ::ChooseFolder(Parent(), ToWx(title), ToWx(startFolder));
    if (!folder)
        return std::nullopt;
    return FromWx(*folder);
}

std::optional<std::u16string> WxBackupWindows::EditNote(std::u16string_view title, std::u16string_view initialNote)
{
    BackupNoteDialog dialog(Parent(), ToWx(title), ToWx(initialNote));
    // Any result but OK, closing the window included, gives nullopt rather than an empty note.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWx(dialog.Note());
}
