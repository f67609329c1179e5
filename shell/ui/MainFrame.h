#pragma once

// The IDE's main window: the ribbon, the document tabs in the middle, the
// five docking panes (project tree, library view, output, function
// description, properties), the status bar, the debugger-link events and
// the three background threads. It receives the private messages
// WM_SET_STATUS, WM_OPEN_PROJECT and WM_DESKTOP_ALERT as events.

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/ShellHost.h"
#include "shell/api/WindowMessages.h"
#include "shell/ui/DebuggerLink.h"

#include <wx/aui/framemanager.h>
#include <wx/aui/aui.h>
#include <wx/docview.h>

#include <atomic>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

class CMainStatusBar;
class SetStatusEvent;
class OpenProjectEvent;
class DesktopAlertEvent;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxRibbonButtonBarEvent;
class wxListBox;

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

class CMainFrame : public CMainFrameBase, public IFrameSide {
public:
    // One ribbon button as built: where it is and what it says.
    struct RibbonButtonRecord {
        int id;
        std::u16string_view category;
        std::u16string_view panel;
        std::u16string_view label;
        wxRibbonButtonBar* bar;
    };

    // Reads the application look. The frame serves the shell's services and
    // runs the commands of its table.
    explicit CMainFrame(ShellHost& shell);
    ~CMainFrame() override;

    // Creates the window and everything in it; false when the window, its
    // panes or its status bar cannot be made.
    bool CreateFrame(wxDocManager* manager);

    // Status bar.
    using CMainFrameBase::SetStatusText;
    void SetStatusText(std::u16string_view text, std::u16string_view tip);
    void SetCaretPosStatus(int line, int column) override;
    void SetFileSizeStatus(long long size) override;
    void ShowProgressBar(bool show);
    void SetProgressPos(int position);
    CMainStatusBar* MainStatusBar() const { return m_statusBar; }

    // What the shell's services ask of the frame.
    wxWindow* FrameWindow() override { return this; }
    void QueueStatus(StatusRequest request) override;
    void SetFrameTitle(std::u16string_view title) override;

    // Panes.
    wxWindow* Pane(int paneId) const;
    bool IsPaneShown(int paneId) const override;
    void TogglePane(int paneId) override;
    void ShowAllPanes();
    wxAuiManager& DockManager() { return m_dockManager; }

    // Ribbon.
    wxRibbonBar* Ribbon() const { return m_ribbon; }
    const std::vector<RibbonButtonRecord>& RibbonButtons() const { return m_ribbonButtons; }
    // Runs the command's update rule, as the ribbon does when idle.
    bool IsCommandEnabled(int id);
    void OnApplicationLook(int lookId);

    // Output pane.
    void AddOutputRow(std::u16string_view text) override;
    void ClearOutput() override;
    wxListBox* OutputList() const { return m_outputList; }
    int ApplicationLook() const { return m_nAppLook; }

    // Shows a desktop alert (the alert window's owner installs it).
    void SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter);
    const DesktopAlertRecord& LastAlert() const { return m_lastAlert; }

    DebuggerLink& Debugger() { return m_debugger; }
    BackgroundThreads& Threads() { return m_threads; }
    // Tells every background thread to stop and joins it.
    void StopBackgroundThreads();

private:
    bool CreateDockingWindows();
    bool CreateMainStatusBar();
    bool CreateRibbon();
    void DockPanes();
    void StartBackgroundThreads();
    void BindCommands();
    void InstallFrameCommands();
    void SetUpAccelerators();
    void FillPane(int paneId, wxWindow* pane);

    void OnSetStatus(SetStatusEvent& event);
    void OnOpenProjectPath(OpenProjectEvent& event);
    void OnDesktopAlert(DesktopAlertEvent& event);
    void OnRibbonButton(wxRibbonButtonBarEvent& event);
    void OnRibbonDropdown(wxRibbonButtonBarEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    void LaunchSiblingProgram(std::u16string_view name);
    void OpenHelpFile();

    ShellHost& m_shell;
    wxAuiManager m_dockManager;
    wxRibbonBar* m_ribbon = nullptr;
    CMainStatusBar* m_statusBar = nullptr;
    std::map<int, wxWindow*> m_panes;
    std::vector<RibbonButtonRecord> m_ribbonButtons;
    wxListBox* m_outputList = nullptr;
    std::function<void(const DesktopAlertRecord&)> m_alertPresenter;
    DesktopAlertRecord m_lastAlert;
    DebuggerLink m_debugger;
    BackgroundThreads m_threads;
    int m_nAppLook;
};

