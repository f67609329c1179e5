#pragma once

// "Lumivaret项目备份管理": the backup manager's window over BackupManager.
// Two tabs, each a report list of its page's rows; a right click offers
// "还原" and "删除" (greyed without a selected row), a header click sorts, a
// double click on a manual row edits its note, and the mouse over a note
// shows it in a tip. The automatic tab also holds the switch and the
// minutes, which the caller reads when the dialog has closed, and, while
// the automatic backup is off for this run by an error, why.

#include "projects/backup/BackupManager.h"

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxListCtrl;
class wxMouseEvent;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;
class CXSuperTooltip;

namespace backupmanagerids {
inline constexpr int kTabs = 1192;
inline constexpr int kList = 1086; // + 0 manual, + 1000 automatic (ids are per page in the resource)
inline constexpr int kAutoRunCheck = 1196;
inline constexpr int kMinutesEdit = 1193;
inline constexpr int kAutoOffNotice = 1197; // shown while the automatic backup is off for this run
inline constexpr int kRestoreCommand = 33031;
inline constexpr int kDeleteCommand = 33032;
} // namespace backupmanagerids

class BackupManagerDialog final : public wxDialog {
public:
    BackupManagerDialog(wxWindow* parent, BackupManager& manager);
    ~BackupManagerDialog() override;

    // The switch as the user left it, nullopt when it was never clicked.
    std::optional<bool> AutoRun() const;
    wxString MinutesText() const;
    wxNotebook* Tabs() const { return m_tabs; }
    wxListCtrl* List(BackupKind kind) const;
    // Fills the list from its page's rows.
    void FillList(BackupKind kind);
    // "还原" (kRestoreCommand) or "删除" (kDeleteCommand) on the list's
    // selected row, as its context menu runs them.
    void RunCommand(BackupKind kind, int command);
    // The list's window under its header (it gets the mouse), and the note
    // its tip holds now (empty: none).
    wxWindow* Rows(BackupKind kind) { return PageOf(kind).rows; }
    std::u16string TipText(BackupKind kind) { return PageOf(kind).tipText; }

private:
    struct Page {
        BackupListPage* model = nullptr;
        wxListCtrl* list = nullptr;
        CXSuperTooltip* tip = nullptr;
        wxWindow* rows = nullptr; // the list's window under the header
        std::u16string tipText;   // the note the tip shows now
    };
    wxWindow* MakeListPage(wxWindow* parent, Page& page);
    wxWindow* MakeAutoPage(wxWindow* parent);
    void OnContextMenu(Page& page);
    void OnMouse(Page& page, wxMouseEvent& event);
    Page& PageOf(BackupKind kind) { return kind == BackupKind::Manual ? m_manual : m_automatic; }

    BackupManager& m_manager;
    wxNotebook* m_tabs = nullptr;
    Page m_manual;
    Page m_automatic;
    wxCheckBox* m_autoRun = nullptr;
    bool m_autoRunClicked = false;
    wxTextCtrl* m_minutes = nullptr;
    wxStaticText* m_offNotice = nullptr;
};
