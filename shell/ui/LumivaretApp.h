#pragma once

// The application object: brings the IDE up in a fixed order (features,
// environment, document templates, main frame, file types, command line,
// start page), owns the shell's services, the document templates and the
// recent-project list, and shuts the background work down at exit. The
// program hands it its features before start; the shell knows none of
// them by name.

#include "shell/api/DocumentKinds.h"
#include "shell/core/CloseRequest.h"
#include "shell/core/RecentProjects.h"
#include "shell/ui/ShellHost.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMainFrame;
class CKXSettingDlg;
class CWindowsDlg;

class CLumivaretApp : public wxApp, public IDocumentSide {
public:
    CLumivaretApp();

    bool OnInit() override;
    int OnExit() override;
    // The keys the main frame takes before any window: F1, and with a
    // project open F5, F7, F8 and Shift+F5.
    int FilterEvent(wxEvent& event) override;

    // A feature to wire in at the next start (before OnInit).
    void AddFeature(std::unique_ptr<IFeature> feature);
    // The shell's services; made anew at each start.
    ShellHost& Shell() { return *m_shell; }

    CMainFrame* MainFrame() const { return m_mainFrame; }
    wxDocManager* DocManager() const { return m_docManager.get(); }
    wxDocTemplate* Template(DocumentKind kind) const;

    // Opens a document of the template: a new one for an empty path, else
    // the file, unless an editor already shows that file: then that
    // editor's document comes forward instead. The document is shown;
    // nullptr when it cannot be opened.
    wxDocument* OpenDocumentFile(DocumentKind kind, std::u16string_view path);
    // Activates the start page, or opens it when there is none.
    void OpenStartPage() override;

    // The document operations (IDocumentSide). A view's file is its
    // document's file; two paths are the same file when IsSameFile says so.
    bool OpenDocument(DocumentKind kind, std::u16string_view path) override;
    bool ActivateScriptView(std::u16string_view path) override;
    wxView* OpenScriptViewBehind(std::u16string_view path) override;
    // Set while a document opens behind the tab in front.
    bool IsOpeningBehind() const { return m_openingBehind; }
    bool ActivateOpenScriptViews(std::u16string_view path) override;
    // Activates the first script view of the file, or opens the file in the
    // script template.
    void OpenScriptFile(std::u16string_view path);
    void OpenFileByType(std::u16string_view path) override;
    // Opens the file in the editor of its kind (see OpenFileByType); its
    // document, or nullptr for a file handed to the desktop or not opened.
    wxDocument* OpenFileInItsEditor(std::u16string_view path);
    void OpenWebFileInTemplate(DocumentKind kind, std::u16string_view path);
    bool CloseAllEditorDocuments() override;
    void CloseDocumentsOfFile(std::u16string_view path) override;
    void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) override;
    void RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder) override;
    void ReloadDocumentsInFolder(std::u16string_view folder) override;
    // True when the document in front is a script document.
    bool IsScriptViewActive() const;
    // The first view of the first document of the script template.
    wxView* FindFirstScriptView() const;
    // The documents of one template, in the order they were opened.
    std::vector<wxDocument*> DocumentsOf(DocumentKind kind) const;
    // Saves every modified editor document that has a file (the script
    // documents only with scriptDocuments): pages, style sheets and page
    // scripts as well as scripts. A 取消 leaves the rest unsaved; a file
    // that cannot be written is listed and the others are still saved.
    // What IShell::SaveAllDocuments uses for the documents the script
    // views do not save.
    DocumentsSaved SaveAllEditorDocuments(bool scriptDocuments);
    // The save command: IShell::SaveAllDocuments, every editor of every
    // kind.
    void SaveAllOpenFiles();
    // True while a script or web document is open.
    bool HasEditorDocuments() const;
    // True while a script or web document holds unsaved text.
    bool HasModifiedEditorDocuments() const;
    // Closes the script documents or, with allKinds, the script,
    // start-page, PHP, CSS and JavaScript documents, through the one way
    // documents close (DocumentClosing.h): each modified one is asked
    // about first; false, with every document open, when the user
    // cancelled or a save failed.
    bool CloseEditorDocuments(bool allKinds);
    // A view closed: on the next turn of the event loop (once for all the
    // views closed in this one), when no script or web document is left,
    // the status bar's caret position and file size are emptied and
    // LastEditorClosed is published.
    void QueueEditorsLeftCheck();
    // An editor of the file closed: DocumentClosed is published (not for
    // a page without a file, nor once the shell is gone).
    void DocumentClosed(std::u16string_view path);

    // Loads a project into the main frame; false when it cannot (also while
    // projects cannot be opened at all).
    bool OpenProjectByPath(std::u16string_view path);
    // "<project>-Lumivaret1.12", or "Lumivaret1.12" without a project. The
    // argument is not used.
    void SetFrameTitle(std::u16string_view unused = {});

    // The File menu's recent list: only project files enter it.
    void AddToRecentFileList(std::u16string_view path);
    void RemoveRecentFile(std::u16string_view path);
    std::u16string GetRecentFileAt(std::size_t index) const;
    void GetRecentFiles(std::vector<std::u16string>& files) const;
    // Commands 57616-57620; false (not handled) while a build runs.
    bool OnOpenRecentFile(int id);

    // The options dialog (command 32854), modal; whileShown runs inside its
    // loop, then the dialog is cancelled if still open (tests). Its result.
    int RunSettingsDialog(const std::function<void(CKXSettingDlg&)>& whileShown = {});

    // The windows dialog (command 131), modal; whileShown as above.
    int RunWindowsDialog(const std::function<void(CWindowsDlg&)>& whileShown = {});

    // True while a close (a signal's, or the main window's kept from
    // inside a nested event loop) waits to be taken (tests).
    bool IsCloseWaiting() const { return m_closeRequest.IsPending(); }

    // Stands in for the executable's arguments (tests).
    void SetCommandLineText(std::u16string text) { m_commandLineOverride = std::move(text); m_hasOverride = true; }

private:
    bool CreateDocumentTemplates();
    void InstallAppCommands();
    static void ReportFirstIdleWhenAsked(wxWindow* frame);
    // SIGTERM, SIGINT and SIGHUP ask the main window to close as its close
    // button does (the threads are joined, the debugger events removed,
    // unsaved files asked about); see CloseRequest.
    static void OnTerminateSignal(int signal);
    // A close of the main window that came inside a nested event loop:
    // taken, as a signal's is, once the loops have returned.
    void KeepFrameCloseForLater();
    void StepCloseRequest();
    void ProcessCommandLine();
    // The first document of the template showing the file (IsSameFile);
    // nullptr when none.
    wxDocument* FindDocumentOf(DocumentKind kind, std::u16string_view path) const;
    // The document of any editor showing the file; nullptr when none.
    wxDocument* FindOpenFile(std::u16string_view path) const;
    // Activates the editor showing the file; its document, or nullptr when
    // no editor shows the file.
    wxDocument* BringForwardIfOpen(std::u16string_view path);
    static void ActivateView(wxView* view);
    void CheckEditorsLeft();

    std::vector<std::unique_ptr<IFeature>> m_features;
    std::unique_ptr<ShellHost> m_shell;
    std::unique_ptr<wxDocManager> m_docManager;
    std::array<wxDocTemplate*, 6> m_templates{};
    CMainFrame* m_mainFrame = nullptr;
    RecentFileList m_recentFiles;
    std::u16string m_commandLineOverride;
    bool m_hasOverride = false;
    bool m_editorsCheckQueued = false;
    bool m_openingBehind = false;
    CloseRequest m_closeRequest;
    // Takes a pending close request on while it waits for the modal
    // windows to end.
    wxTimer m_closeRequestTimer;
};

// The IDE's general interface font.
extern wxFont g_fontGui;
