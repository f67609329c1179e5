/*
 * Connects the manual backup, the backup manager and the automatic backup to the shell. The
 * commands run on the UI thread, so ShellManualReport calls the shell directly; the automatic poll
 * runs on a background thread, so BridgeAutoReport posts through the bridge. RunningBackup counts
 * copies in m_running, which ProjectsFeature reads through the callback installed in the
 * constructor. Until Register sets m_shell, the work methods return nullopt or do nothing. Each
 * public entry runs its work under RunCatching, which turns a throw into a marked row or a
 * message.
 */
#include "projects/feature/BackupFeature.h"

#include "projects/backup/BackupManager.h"
#include "projects/feature/ProjectsFeature.h"

#include "shell/api/CommandIds.h"
#include "shell/api/FilesNotWritten.h"

#include "support/text/JobGuard.h"
#include "support/text/PathHelpers.h"
#include "support/text/TimeStamp.h"

namespace {

// The manual backup's rows and progress, on the UI thread.
class ShellManualReport final : public IManualBackupReport {
public:
    explicit ShellManualReport(IShell& shell) : m_shell(shell) {}
    void AddRow(std::u16string_view text, bool mark) override { m_shell.AddOutputLine(text, mark); }
    void ShowProgress(int32_t position) override
    {
        // The bar is shown on every update, so a position shown after HideProgress shows it again.
        m_shell.ShowProgressBar(true);
        m_shell.SetProgressPos(position);
    }
    void HideProgress() override { m_shell.ShowProgressBar(false); }

private:
    IShell& m_shell;
};

// The automatic backup's reports, handed to the UI thread. Switched off,
// it keeps why for the manager and tells the user in a box.
class BridgeAutoReport final : public IAutoBackupReport {
public:
    BridgeAutoReport(IShellBridge& bridge, AutoBackupStop& stop) : m_bridge(bridge), m_stop(stop) {}
    void SwitchedOff(std::u16string_view cause) override
    {
        // The cause is stored for the manager before the warning box is posted.
        m_stop.Set(cause);
        m_bridge.PostMessageBox(AutoBackupSwitchedOffMessage(cause), std::u16string(kProductName),
                                MessageIcon::Warning);
    }
    void AddRow(std::u16string_view text, bool mark) override { m_bridge.PostOutputLine(std::u16string(text), mark); }

private:
    IShellBridge& m_bridge;
    AutoBackupStop& m_stop;
};

// Counts a running backup for as long as it lives.
class RunningBackup {
public:
    // The count goes up on construction and down on destruction, so it drops even when the copy
    // throws.
    explicit RunningBackup(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~RunningBackup() { --m_count; }
    RunningBackup(const RunningBackup&) = delete;
    RunningBackup& operator=(const RunningBackup&) = delete;

private:
    std::atomic<int>& m_count;
};

} // namespace

BackupClocks BackupClocks::System()
{
    return {GetTimeStamp, [] { return std::chrono::steady_clock::now(); }};
}

BackupFeature::BackupFeature(ProjectsFeature& projects, std::unique_ptr<IBackupWindows> windows, BackupClocks clocks)
    : m_projects(projects), m_windows(std::move(windows)), m_clocks(std::move(clocks)), m_scheduler(m_clocks.steady)
{
    // The callback captures this, so the feature must outlive the projects feature's use of it.
    m_projects.SetBackupRunning([this] { return BackupRunning(); });
}

void BackupFeature::Register(IShell& shell)
{
    m_shell = &shell;
    shell.Commands().Install(CommandId::ID_KX_REAL_BAK, [this](int) { OnBackupProject(); });
    shell.Commands().Install(CommandId::ID_KX_BAKMANAGER, [this](int) { OnBackupManager(); });
    shell.Background().autoBackup = [this] { PollAutoBackup(); };
    // The earlier stopping handler is captured by value before being replaced, and it runs after
    // this one.
    shell.Background().stopping = [this, previous = shell.Background().stopping] {
        Stopping();
        if (previous)
            previous();
    };
}

BackupLocations BackupFeature::Locations() const
{
    const AppGlobals& globals = m_shell->Globals();
    return {globals.BackupBaseDir, globals.ManualBackupRoot, globals.AutoBackupBaseDir, globals.AutoBackupRoot};
}

std::optional<ManualBackupResult> BackupFeature::OnBackupProject()
{
    std::optional<ManualBackupResult> result;
    // A throw produces Failed, not nullopt, after a marked row and hidden progress.
    support::RunCatching([&] { result = BackupProjectNow(); }, [&](std::u16string_view reason) {
        m_shell->AddOutputLine(ManualBackupStoppedRow(reason), true);
        m_shell->ShowProgressBar(false);
        result = ManualBackupResult::Failed;
    });
    return result;
}

std::optional<ManualBackupResult> BackupFeature::BackupProjectNow()
{
    if (!m_shell)
        return std::nullopt;
    const ProjectState state = m_projects.Snapshot();
    if (!state.IsOpen)
        return std::nullopt;
    if (!m_shell->SaveAllDocuments(kNotBackedUp))
        return std::nullopt;
    const BackupProject project{state.ProjectDir, state.ProjectName};
    // The folder name takes its stamp before the note dialog, from the stamp clock at that moment.
    const std::u16string folderName = ManualBackupFolderName(project, m_clocks.stamp);
    const std::optional<std::u16string> note = m_windows->Prompts().EditNote(NoteDialogTitle(state.ProjectName), u"");
    if (!note)
        return std::nullopt;
    // Only the copy is counted; while the note dialog is open, BackupRunning stays false.
    const RunningBackup running(m_running);
    ShellManualReport report(*m_shell);
    return MakeManualBackup(project, m_shell->Globals().ManualBackupRoot, folderName, note, report);
}

void BackupFeature::OnBackupManager()
{
    if (!m_shell)
        return;
    // In the manager, failures are shown in a message box rather than as rows.
    support::RunCatching([this] { RunBackupManager(); },
                         [this](std::u16string_view reason) { m_windows->Prompts().ShowMessage(reason); });
}

void BackupFeature::RunBackupManager()
{
    AppGlobals& globals = m_shell->Globals();
    // A restore most often goes back where the open project lives.
    const auto projectsFolder = [this] {
        const ProjectState state = m_projects.Snapshot();
        // Gives the parent of the project folder, or empty when no project is open.
        return state.IsOpen ? FromFileSystemPath(ToFileSystemPath(state.ProjectDir).parent_path()) : std::u16string();
    };
    BackupManager manager(Locations(), m_windows->Prompts(), [this] { return m_projects.Snapshot().ProjectName; },
                          {globals.bAutoBakRun, globals.nAutoBakMinutes, globals.strSettingsFile, &m_autoStop},
                          projectsFolder);
    // A restore over the open project: its editors must not keep (and
    // later save) the text the restore replaced.
    manager.SetRestoredHandler([this](std::u16string_view folder) { m_shell->ReloadDocumentsInFolder(folder); });
    // manager is local, so the window must be done with it before this returns.
    m_windows->ShowBackupManager(manager);
}

std::optional<AutoBackupResult> BackupFeature::PollAutoBackup()
{
    // This runs on the shell's automatic-backup thread: what a poll throws
    // ends this poll with a row, and the next interval starts.
    std::optional<AutoBackupResult> result;
    support::RunCatching([&] { result = PollAutoBackupNow(); }, [&](std::u16string_view reason) {
        m_shell->Bridge().PostOutputLine(AutoBackupStoppedRow(reason), true);
        // Restarting after a throw makes the next interval begin from now.
        m_scheduler.Restart();
        result = AutoBackupResult::Failed;
    });
    return result;
}

std::optional<AutoBackupResult> BackupFeature::PollAutoBackupNow()
{
    if (!m_shell)
        return std::nullopt;
    AppGlobals& globals = m_shell->Globals();
    const ProjectState state = m_projects.Snapshot();
    // The scheduler is told the enabled flag, the interval in minutes, and whether a named project
    // is open; nothing is due otherwise.
    if (!m_scheduler.Poll(globals.bAutoBakRun, globals.nAutoBakMinutes, state.IsOpen && !state.ProjectName.empty()))
        return std::nullopt;
    AutoBackupResult result;
    {
        const RunningBackup running(m_running);
        BridgeAutoReport report(m_shell->Bridge(), m_autoStop);
        // The stop predicate reads m_stopping, so Stopping ends a running copy early.
        result = RunAutoBackup({state.ProjectDir, state.ProjectName}, globals.AutoBackupRoot, m_clocks.stamp,
                               globals.bAutoBakRun, report, [this] { return m_stopping.load(); });
    }
    // The interval restarts after every run, whatever its result.
    m_scheduler.Restart();
    return result;
}
