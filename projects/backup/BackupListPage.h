#pragma once

// One page of the backup manager: the list of manual or of automatic
// backups, read from their folder at every refresh, with its sort, and the
// restore, delete and note commands on the selected row.
//
// Restore builds the result beside the destination first (the project
// folder's content with the backup copied over it: its files replaced,
// other files kept); only a complete result takes the destination's place
// (the old folder is renamed aside and removed after the swap), so a
// failed restore leaves the destination as it was. The backup folder is
// opened once through the backup root's descriptor and copied from there:
// a backup folder that is a link (to a folder of secrets) is refused with
// "还原项目 <name> 失败，备份文件夹是链接，不能还原:<path>", never followed,
// and one swapped for a link during the copy contributes nothing. The
// copy, the renames and the clean-up go through the chosen folder's
// descriptor. Links in the destination are never written through, and the
// restored folder keeps the permission bits the project folder had. Delete removes only a real
// folder (not a link) whose name is a backup name of the page's kind and
// whose canonical path lies inside the page's backup folder, compared
// component by component, never following links.
// The result is built in a staging folder ".<project>.restore." and six
// letters or digits, recorded before anything is written into it
// (RestoreRecords.h). Each restore first removes the staging folders that
// killed restores recorded, wherever they are and whichever project they
// were, and nothing else: a folder of that name that is not the recorded
// one stays. A leftover that cannot be removed whole is named under the
// restore's outcome ("上次中断的还原留下的文件夹未能全部删除:<path>"). A
// restore of a project into a folder while another runs there for the same
// project stops before it copies. A restore that fails at a folder says
// which and why: "还原项目 <name> 失败！请检查目录<path> (<cause>)" (a file
// of the project's name in the chosen folder, "同名的文件已存在"; the project
// folder that cannot be moved aside, "没有权限"; another restore of it
// running, "另一个还原正在写入同一项目").
// A restore also refuses a backup that lacks its project file or its source
// folder ("还原项目 <name> 失败，备份中没有项目文件:<path>", "…没有源文件夹:<path>").
// Delete first renames the backup aside with its note (RetireBackupFolder),
// so it leaves the list before anything of it is deleted; what a deletion
// left aside goes at a later listing. Messages go through IBackupPrompts;
// nothing throws: a command that fails on the way (memory short) ends with
// its failure message and the reason.

#include "projects/backup/BackupFolders.h"
#include "projects/backup/BackupPrompts.h"

#include "support/text/FolderHandle.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::u16string_view kRestoreFolderTitle = u"请选择文件夹";

struct BackupRow {
    int32_t number = 0; // "序号": its place when listed
    std::u16string project;
    std::u16string time; // yyyy-mm-dd hh:mm:ss
    std::u16string platform;
    std::u16string note; // manual backups only

    // The text of column 0 (number) to 4 (note).
    std::u16string Cell(int column) const;
};

// The sort of one list: the column and direction of the last click. Both
// lists keep theirs for as long as the program runs.
struct BackupSortState {
    bool ascending = true;
    int column = 0;
};

class BackupListPage {
public:
    // restoreStartFolder gives where the restore's folder chooser starts
    // (the folder that holds the open project; empty: the desktop's choice).
    BackupListPage(BackupKind kind, BackupLocations locations, IBackupPrompts& prompts,
                   std::function<std::u16string()> openProjectName,
                   std::function<std::u16string()> restoreStartFolder = {});

    BackupKind Kind() const { return m_kind; }
    // The column titles: "序号", "项目名称", "备份时间", "平台类型" and, on
    // the manual page, "备注".
    std::vector<std::u16string> ColumnTitles() const;
    int ColumnWidth(int column) const;

    // Reads the rows from the backup folder again.
    void Refresh();
    const std::vector<BackupRow>& Rows() const { return m_rows; }

    // The row the commands act on (nullopt: none).
    void Select(std::optional<std::size_t> row);
    bool HasSelection() const { return m_selected.has_value(); }

    // "还原": asks for a folder, then restores the selected backup into it.
    // A backup that is no longer there (the next automatic backup replaced
    // it) is reported and the rows are read again; both return true then,
    // for the window to show the new rows.
    bool OnRestore();
    bool RestoreTo(std::u16string_view target);
    // Called with the restored folder after each successful restore (the
    // open documents in it are read again from disk).
    void SetRestoredHandler(std::function<void(std::u16string_view folder)> restored)
    {
        m_restored = std::move(restored);
    }
    // "删除": asks, deletes the selected backup (and its note), refreshes.
    void OnDelete();
    // Double-click on a manual row: the note dialog, then a refresh.
    void OnEditNote(std::size_t row);
    // A click on a column header.
    void OnColumnClick(int column);
    // The tip shown over a row: its note, when the column is "备注".
    std::u16string NoteTip(std::optional<std::size_t> row, int column) const;

    static BackupSortState& SortState(BackupKind kind);

private:
    std::u16string Root() const;
    std::u16string Base() const;
    // The selected backup's folder name, rebuilt from its cells.
    std::optional<std::u16string> SelectedFolder() const;
    // When the selected backup's folder is gone: says so and refreshes.
    bool ReportedGone();
    // The commands' work; the public ones run it and turn what it throws
    // into the command's failure message with the reason after it.
    bool Restore();
    bool RestoreInto(std::u16string_view target);
    void Delete();
    void EditNote(std::size_t row);
    void ReportFailure(std::u16string_view pattern, std::u16string_view reason);
    // Builds the restored project beside its place and swaps it in; false
    // when it could not, with cause saying why: a copy that stopped or
    // would not fit on the disk (CopyStopCause; nothing was written for
    // the latter), or a folder that could not be made, written or moved
    // ("请检查目录<path> (<cause>)"). note receives the lines that name
    // the leftovers of killed restores that could not be removed.
    bool CopyIntoPlace(const support::FolderHandle& backup, std::u16string_view backupPath,
                       const std::u16string& target, const std::u16string& project, std::u16string& cause,
                       std::u16string& note);

    BackupKind m_kind;
    BackupLocations m_locations;
    IBackupPrompts& m_prompts;
    std::function<std::u16string()> m_openProjectName;
    std::function<std::u16string()> m_restoreStartFolder;
    std::function<void(std::u16string_view folder)> m_restored;
    std::vector<BackupRow> m_rows;
    std::optional<BackupRow> m_selected;
};

// True when path may be deleted as a backup of the kind: a real folder (no
// link), named as a backup of the kind, whose canonical path lies inside
// base's canonical path (whole components: "bakery" is not inside "bak").
bool IsDeletableBackup(std::u16string_view path, std::u16string_view base, BackupKind kind);
