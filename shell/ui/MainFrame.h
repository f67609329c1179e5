#pragma once

// The IDE's main window: the ribbon (with new, open and save at the left of
// its tabs and the looks and "关于" at their right), the document tabs in
// the middle, the five docking panes in three places (the project pane and
// the library view as tabs of one group on the left, the output pane and
// the function description as tabs of one group at the bottom, the
// properties pane on the right), the status bar, the debugger-link events
// and the three background threads. It receives the private messages
// WM_SET_STATUS, WM_OPEN_PROJECT and WM_DESKTOP_ALERT as events, serves the
// shell's frame services, and keeps its size, position and pane layout
// between runs.

#include "shell/core/BackgroundThreads.h"
#include "shell/core/FrameLayout.h"
#include "shell/core/ShownTextLog.h"
#include "shell/ui/ShellHost.h"
#include "shell/api/WindowMessages.h"
#include "shell/ui/DebuggerLink.h"

#include <wx/aui/framemanager.h>
#include <wx/aui/aui.h>
#include <wx/docview.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CMainStatusBar;
class CollapsedPanelPopups;
class COutputWnd;
class SetStatusEvent;
class OpenProjectEvent;
class DesktopAlertEvent;
class wxAuiNotebook;
class TabRowButton;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxRibbonButtonBarEvent;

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
        // The button's images, and the greyed ones it shows while disabled.
        wxBitmap large, small, largeGrey, smallGrey;
        bool shownEnabled = true;
    };

    // Reads the application look. The frame serves the shell's services and
    // runs the commands of its table.
    explicit CMainFrame(ShellHost& shell);
    ~CMainFrame() override;

    // Creates the window and everything in it; false when the window, its
    // panes or its status bar cannot be made.
    bool CreateFrame(wxDocManager* manager);
    bool ProcessEvent(wxEvent& event) override;

    // Status bar.
    using CMainFrameBase::SetStatusText;
    void SetStatusText(std::u16string_view text, std::u16string_view tip) override;
    void SetCaretPosStatus(int line, int column) override;
    void SetFileSizeStatus(long long size) override;
    // Empties the caret position and the file size (no editor is open).
    void ClearEditorStatus();
    void ShowProgressBar(bool show) override;
    void SetProgressPos(int position) override;
    CMainStatusBar* MainStatusBar() const { return m_statusBar; }

    // What the shell's services ask of the frame.
    wxWindow* FrameWindow() override { return this; }
    void QueueStatus(StatusRequest request) override;
    void SetFrameTitle(std::u16string_view title) override;

    // Panes. A pane of a group is shown when its group is and the pane is
    // one of the group's tabs.
    wxWindow* Pane(int paneId) const;
    bool IsPaneShown(int paneId) const override;
    void TogglePane(int paneId) override;
    void ShowAllPanes() override;
    void ShowFunctionDescriptionPane() override;
    // The tab group holding the pane; nullptr for the properties pane.
    wxAuiNotebook* PaneGroup(int paneId) const;
    // Moves the keyboard focus to the next (or previous) of the document
    // area and the shown panes.
    void FocusNextPane(bool forward);
    wxAuiManager& DockManager() { return m_dockManager; }

    // Ribbon.
    wxRibbonBar* Ribbon() const { return m_ribbon; }
    // The popups of the ribbon's collapsed panels.
    CollapsedPanelPopups& PanelPopups() { return *m_panelPopups; }
    const std::vector<RibbonButtonRecord>& RibbonButtons() const { return m_ribbonButtons; }
    // The buttons at the left and the right of the ribbon's tabs, by id.
    const std::map<int, TabRowButton*>& TabRowButtons() const { return m_tabRowButtons; }
    // Whether the tab row's buttons are placed for the ribbon's width now
    // and the ribbon spans the frame (placing waits for a resize to end).
    bool IsTabRowLaidOut() const;
    // Runs the command's update rule, as the ribbon does when idle.
    bool IsCommandEnabled(int id);
    void OnApplicationLook(int lookId);
    int ApplicationLook() const { return m_nAppLook; }

    // Output pane.
    void AddOutputRow(std::u16string_view text) { AddOutputLine(text, false); }
    void AddOutputLine(std::u16string_view text, bool mark) override;
    void ClearOutput() override;
    void BeginFindList() override;
    void ClearFindList() override;
    void AddFindRow(const ReferenceHit& hit) override;
    COutputWnd* OutputPane() const { return m_outputPane; }
    // The debugger's variable list in the output pane.
    void ShowVariables(VariableListContent content) override;
    void ClearVariables() override;
    std::u16string GetVariableTipText(std::string_view utf8Name) override;
    // Restores, raises and shows the frame (a pause of the debugged run).
    void RaiseFrame() override;

    // Shows a desktop alert (the alert window's owner installs it).
    void SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter);
    const DesktopAlertRecord& LastAlert() const { return m_lastAlert; }

    DebuggerLink& Debugger() { return m_debugger; }
    BackgroundThreads& Threads() { return m_threads; }
    // Tells every background thread to stop and joins it.
    void StopBackgroundThreads();

    // F1: the tools' help file in the program folder, when it is there
    // (else "未找到 <file>" in the status bar).
    void OpenToolHelp();
    // Writes the size, position, maximised state and pane layout.
    void SaveLayout();
    // True while closing the window asks about the unsaved files.
    bool IsAskingToClose() const { return m_askingToClose; }
    // Takes a close that came while an event loop ran inside the outermost
    // one (a text drag's, a popup menu's, a modal window's), to be taken
    // once those loops have returned. Without it such a close runs there.
    void SetCloseKeeper(std::function<void()> keep) { m_keepCloseForLater = std::move(keep); }

private:
    struct DockGroup {
        const char* name;
        wxAuiNotebook* book = nullptr;
        std::vector<int> paneIds; // in tab order
    };

    bool CreateDockingWindows();
    bool CreateMainStatusBar();
    bool CreateRibbon();
    void CreateTabRowButtons();
    // Shows each ribbon button enabled or greyed as its command's rule says.
    void RefreshRibbonButtonStates();
    void PlaceTabRowButtons();
    void LogRibbonGeometry();
    void DockPanes();
    void RestoreLayout();
    // Gives the frame its place at the start: the saved one, else the
    // default one.
    void TakeStartPlace(const std::optional<FramePlacement>& saved);
    // Marks the frame's place and size as the user's choice.
    void MarkPlaceAsChosen();
    // Gives the window its place and size on the display itself while it
    // waits, unmapped, to be shown for the first time.
    void PlaceWindowBeforeItsFirstMap();
    void KeepStartSizeOnceTheBorderIsKnown();
    void SendToolkitsSizeRequestAtTheFirstShow();
    // The width and height that the window manager's frame adds around the
    // window, as far as it has told them.
    wxSize WindowManagerBorder() const;
    void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) override;
    std::u16string GroupsText() const;
    void ApplyGroupsText(std::u16string_view text);
    void StartBackgroundThreads();
    void BindCommands();
    void InstallFrameCommands();
    void SetUpAccelerators();
    void FillPane(int paneId, wxWindow* pane);
    void FocusActiveDocument();
    void KeepKeysInFrontDocument();
    DockGroup* GroupOf(int paneId);
    const DockGroup* GroupOf(int paneId) const;
    void ShowPaneTab(int paneId, bool activate);
    void HidePaneTab(int paneId);

    void OnSetStatus(SetStatusEvent& event);
    void OnOpenProjectPath(OpenProjectEvent& event);
    void OnDesktopAlert(DesktopAlertEvent& event);
    void OnRibbonButton(wxRibbonButtonBarEvent& event);
    void OnRibbonDropdown(wxRibbonButtonBarEvent& event);
    void ReleaseRibbonHighlight(wxRibbonButtonBar* bar);
    // Runs a ribbon button's command; the keys then go back to the
    // document, unless the command left a window of its own in front.
    void RunRibbonCommand(int id, wxRibbonButtonBar* bar);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnCloseFrame(wxCloseEvent& event);
    // Asks about each modified document in turn; false when the user
    // cancelled at one.
    bool AskAboutEveryModifiedDocument();
    void ShowCommandMenu(int id, wxWindow* under);

    // True, with "未找到 <name>" in the status bar, when the program folder
    // has no file of that name.
    bool ReportIfMissing(std::u16string_view name);
    void LaunchSiblingProgram(std::u16string_view name);
    void OpenHelpFile();

    ShellHost& m_shell;
    wxAuiManager m_dockManager;
    wxRibbonBar* m_ribbon = nullptr;
    std::unique_ptr<CollapsedPanelPopups> m_panelPopups;
    CMainStatusBar* m_statusBar = nullptr;
    std::map<int, wxWindow*> m_panes;
    std::vector<DockGroup> m_groups;
    std::vector<RibbonButtonRecord> m_ribbonButtons;
    // Read by tests: whether a button is drawn greyed now.
public:
    bool IsRibbonButtonGreyed(int id) const;

private:
    std::map<int, TabRowButton*> m_tabRowButtons;
    int m_tabRowPlacedForWidth = -1;
    COutputWnd* m_outputPane = nullptr;
    // What the output pane and the status bar show, for the end-to-end test.
    ShownTextLog m_shownText = ShownTextLog::FromEnvironment();
    std::u16string m_loggedRibbonGeometry;
    std::function<void(const DesktopAlertRecord&)> m_alertPresenter;
    DesktopAlertRecord m_lastAlert;
    DebuggerLink m_debugger;
    BackgroundThreads m_threads;
    wxRect m_normalRect;
    int m_nAppLook;
    int m_buildStartedToken = -1;
    bool m_askingToClose = false;
    bool m_focusFrontQueued = false;
    // The place and size the frame takes at the start, which its first map
    // shows.
    std::optional<wxRect> m_startPlace;
    // The start size is asked for again once the window manager has told
    // the size of its frame, when it told it only after the first show.
    bool m_startSizeAwaitsBorder = false;
    bool m_startMaximised = false;
    bool m_shownOnce = false;
    std::function<void()> m_keepCloseForLater;
};
