#pragma once

// What a feature of the IDE sees of the shell. A feature (the code editors,
// the projects, the services, ...) implements IFeature; the program wires
// it in at start, before the main frame exists, and in Register it adds
// its command rows, pane contents, document views and start-up steps, and
// subscribes to the events it cares about. Afterwards it reaches the frame
// only through the services below. Everything here is called on the UI
// thread, except PostStatus, Busy, Bridge and RunCompileGuarded, which any
// thread may use: a worker reaches the frame only through Bridge(), which
// hands copies of its calls to the UI thread.

#include "shell/api/AppGlobals.h"
#include "shell/api/BackgroundTasks.h"
#include "shell/api/CommandTable.h"
#include "shell/api/DebugVariables.h"
#include "shell/api/DocumentKinds.h"
#include "shell/api/ReferenceHit.h"
#include "shell/api/IScriptViews.h"
#include "shell/api/IShellBridge.h"
#include "shell/api/NavigationHistory.h"
#include "shell/api/ShellEvents.h"
#include "shell/api/WindowMessages.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

class wxWindow;
class wxClassInfo;
class wxDocument;
class wxView;

// The open project, as the projects feature knows it.
class IProjectProvider {
public:
    virtual ~IProjectProvider() = default;
    virtual bool IsProjectOpen() const = 0;
    virtual bool IsModuleProject() const = 0;
    virtual std::u16string ProjectName() const = 0;
    virtual std::u16string ProjectFilePath() const = 0;
    // Loads the project file into the IDE; false when it cannot.
    virtual bool LoadProject(std::u16string_view path) = 0;
    // The project's entry file; empty when it has none.
    virtual std::u16string EntryFilePath() const { return {}; }
    // True when the project's sources use the English keywords.
    virtual bool UsesEnglishKeywords() const { return false; }
    // Asks for a project file and loads it; false when cancelled or it
    // cannot be loaded.
    virtual bool OpenProjectDialog() { return false; }
    // The folder builds put the package or module in, and the project's
    // own build folder; empty without a project.
    virtual std::u16string OutputDir() const { return {}; }
    virtual std::u16string BuildDir() const { return {}; }
    // The folder the build really puts the package or module in: the build
    // path when the build uses it, else the build folder (a build path the
    // project file proposed and the user never chose here is not used).
    // What the options dialog shows and starts its chooser in.
    virtual std::u16string UsedOutputDir() const { return OutputDir(); }
    // Makes the folder the output folder and writes it to the project file
    // (ProjInfo/BuildPath); without a project file only the value in
    // memory changes. chosenHere: the user chose the folder (browsed to
    // it, typed it, reset it to the build folder), and the user's own
    // settings remember that; false when a dialog only writes back the
    // folder it showed, which stays chosen or not as it was.
    virtual void SetOutputDir(std::u16string_view, bool /*chosenHere*/) {}
    // Shows a source file (its name and full path) in the properties pane,
    // unless the pane is in the middle of choosing a folder: what
    // activating an editor of a ".t" file does.
    virtual void ShowFileProperties(std::u16string_view /*fileName*/, std::u16string_view /*path*/) {}
};

// Thrown by a compile step when the engine's compiler ran out of nesting
// depth (a source with too many nested blocks); RunCompileGuarded turns it
// into a failed compile and a message to the user.
class CompileStackOverflow : public std::runtime_error {
public:
    CompileStackOverflow() : std::runtime_error("compile nesting too deep") {}
};

inline constexpr std::u16string_view kCompileStackOverflowText
    = u"可能是因为语句嵌套过多造成,比如嵌套了多层if语句,请仔细检查源码";
inline constexpr std::u16string_view kCompileStackOverflowCaption = u"堆栈异常崩溃";

// Steps of the environment set-up that belong to features.
struct StartupSteps {
    // Reads the program's read-only tables (the pinyin readings) once the
    // program folder is known, before the catalogue.
    std::function<void(std::u16string_view programFolder)> loadTables;
    // Loads the function catalogue from the path; false when the file
    // cannot be read or is not a sound catalogue (start-up then ends).
    std::function<bool(std::u16string_view catalogPath)> loadCatalog;
    // Empties the per-file symbol tables before the settings are read.
    std::function<void()> clearSymbolTables;
};

// What the function description pane shows of one function: the group it
// belongs to (a catalogue category, or empty for a module's export), its
// name, prototype, description and example.
struct FunctionDescriptionShown {
    std::u16string group;
    std::u16string name;
    std::u16string prototype;
    std::u16string description;
    std::u16string example;
};

// Makes a pane's content as a child of the pane's window.
using PaneContentFactory = std::function<wxWindow*(wxWindow* pane)>;

class IShell {
public:
    virtual ~IShell() = default;

    // ---- registration (before the frame exists) ----
    virtual CommandTable& Commands() = 0;
    virtual ShellEvents& Events() = 0;
    virtual AppGlobals& Globals() = 0;
    // The steps a feature adds to the environment set-up (each feature
    // fills its own).
    virtual StartupSteps& Startup() = 0;
    // The work of the background threads (each feature fills its own); the
    // main frame starts the threads with it.
    virtual BackgroundTasks& Background() = 0;
    // The content of one of the five docking panes (ID_VIEW_PROJFILE,
    // ID_VIEW_CLASSVIEW, ID_VIEW_PROPERTIESWND, ID_VIEW_OUTPUTWND,
    // ID_VIEW_DECFUNWNDS); made when the frame creates its panes.
    virtual void SetPaneContent(int paneId, PaneContentFactory factory) = 0;
    // The document and view classes of a kind of document (wx run-time
    // classes); the shell's read-only views serve until one is set.
    virtual void SetDocumentClasses(DocumentKind kind, wxClassInfo* document, wxClassInfo* view) = 0;
    virtual void SetProjectProvider(IProjectProvider* provider) = 0;
    // The script editor's services (nullptr: none).
    virtual void SetScriptViews(IScriptViews* views) = 0;
    virtual IScriptViews* ScriptViews() = 0;
    // Shows a desktop alert (WM_DESKTOP_ALERT); until one is set, alerts
    // only store their id.
    virtual void SetAlertPresenter(std::function<void(const DesktopAlertRecord&)> presenter) = 0;

    // ---- services ----
    // The open project; an empty provider (no project, none loadable)
    // until the projects feature sets one.
    virtual IProjectProvider& Project() = 0;
    // Set while a compile, build or upload runs.
    virtual std::atomic<bool>& Busy() = 0;
    // Any thread: set once the application shuts down; background work
    // that waits or transfers ends soon after.
    virtual const std::atomic<bool>& StopRequested() = 0;
    // Any thread: a value of "MainSettings.ini" (empty when missing), and
    // writing one (false when it could not be written).
    virtual std::u16string ReadSetting(std::u16string_view section, std::u16string_view key) = 0;
    virtual bool WriteSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value) = 0;
    // Stores the cloud account (the name in the config store, the password
    // in the keyring or for this session) and makes it Globals()' account.
    virtual bool SaveLogin(std::u16string_view name, std::u16string_view password) = 0;
    // WM_DESKTOP_ALERT: shows the alert through the presenter and stores
    // its id as [News] ID. A worker posts it through Bridge().PostToUi.
    virtual void ShowDesktopAlert(const DesktopAlertRecord& record) = 0;
    // Any thread: status text and progress bar, as WM_SET_STATUS.
    virtual void PostStatus(StatusRequest request) = 0;
    // A line of the output pane.
    virtual void AddOutputRow(std::u16string_view text) = 0;
    virtual void ClearOutput() = 0;
    // Empties the output pane's find list (its tab stays where it is).
    virtual void ClearFindList() = 0;
    virtual void ShowPane(int paneId) = 0;
    // A message box with an OK button over the main frame.
    virtual void ShowMessage(std::u16string_view text) = 0;
    // Opens the file in the view of the kind; false when it cannot.
    virtual bool OpenDocument(DocumentKind kind, std::u16string_view path) = 0;
    // Sets the frame's title from the open project.
    virtual void RefreshFrameTitle() = 0;
    // Sets the frame's title to the text as it is.
    virtual void SetFrameTitle(std::u16string_view title) = 0;
    // The recent-project list of the File menu: puts a project file first
    // (other paths are ignored), or removes every entry equal to the path.
    virtual void AddToRecentFileList(std::u16string_view path) = 0;
    virtual void RemoveRecentFile(std::u16string_view path) = 0;
    // Closes the script documents or, with allKinds, the documents of every
    // editor and page kind: what a project switch closes. Each document with
    // unsaved text, of any kind, is asked about first, as the window's close
    // asks ("是否保存对 <file> 的修改?"): 是 saves it, 否 drops its changes;
    // 取消, or a save that failed, ends the close with every document open
    // and its text kept, and false is returned: the work that asked for the
    // close does not go on. Then empties the symbol tables, the navigation
    // history and the find list, which would otherwise lead into the closed
    // project's files. This is the only way features close editors.
    virtual bool CloseEditorDocuments(bool allKinds) = 0;
    // The tab a view opens in (a child window of the document area), with
    // the document's name as its title; the view becomes its frame. The
    // view's window goes inside it. nullptr without a main frame.
    virtual wxWindow* CreateDocumentFrame(wxDocument* document, wxView* view) = 0;
    // Closes a view that has a tab of its own: the tab goes with it. For a
    // view's OnClose.
    virtual bool CloseDocumentFrame(wxView* view, bool deleteWindow) = 0;
    // The status bar's caret position ("行: %d   列: %d") and file size.
    virtual void SetCaretPosStatus(int line, int column) = 0;
    virtual void SetFileSizeStatus(long long size) = 0;
    // The main frame, for parents of dialogs; nullptr before it exists.
    virtual wxWindow* FrameWindow() = 0;

    // ---- frame services (UI thread) ----
    // Any thread: the worker's way to the frame.
    virtual IShellBridge& Bridge() = 0;
    // Status pane 120 with its tooltip.
    virtual void SetStatusText(std::u16string_view text, std::u16string_view tip) = 0;
    // Adds (true) or removes (false) the status bar's progress bar; moves it.
    virtual void ShowProgressBar(bool show) = 0;
    virtual void SetProgressPos(int position) = 0;
    // A row of the output list; a marked row is drawn in the jump colour
    // (the first 128 marks after the list was last emptied).
    virtual void AddOutputLine(std::u16string_view text, bool mark) = 0;
    // Shows the output pane's find list emptied and lists the hits there on
    // a worker (the hits are copied; rows reach the list on the UI thread).
    virtual void StartFindReferences(std::vector<ReferenceHit> hits) = 0;
    // Shows all five panes without activating them.
    virtual void ShowAllPanes() = 0;
    virtual void ShowFunctionDescriptionPane() = 0;
    // Brings the function description pane forward with the function's
    // texts, through what the pane's owner set (nothing until it has).
    virtual void ShowFunctionDescription(const FunctionDescriptionShown& texts) = 0;
    virtual void SetFunctionDescriptionPresenter(std::function<void(const FunctionDescriptionShown&)> presenter) = 0;
    // Saves every editor document that has a file, of every kind: the script
    // views (through the script editor's services; until they are set, every
    // modified document saves itself), then every modified page, style
    // sheet and page script; publishes DocumentSaved for each file the
    // script views wrote. The work that
    // asked for the save goes on only when the result is complete (true as
    // a condition): a file that could not be written or a 取消 to the
    // question about a file another program had changed or removed stops
    // it, and so does a 否 whose text on disk the editor refused to read
    // (said in the editor's own box, in no box about saving); the editors
    // keep their text. The files that could not be
    // written are named in one box that says what was not done
    // (FilesNotWrittenMessage with `notDone`, such as u"未切换项目"; empty
    // for the save command itself).
    virtual DocumentsSaved SaveAllDocuments(std::u16string_view notDone) = 0;
    // Goes to the entry file's function of that name (letter case ignored),
    // or inserts the catalogue's default interface of the name at the caret
    // of the entry file's view. False when there is no entry file, no view
    // comes up or there is nothing to insert.
    virtual bool GoToEntryFileFunction(std::u16string_view name) = 0;
    // Asks for a project file and opens it; on success the title shows the
    // project and the navigation history starts empty.
    virtual bool OpenProjectFromDialog() = 0;
    virtual NavigationHistory& Navigation() = 0;
    // Only for ".t" files (any letter case) already open in a script view.
    virtual void NavigateTo(const NavigationEntry& entry) = 0;
    virtual void RemoveNavigationEntries(std::u16string_view path) = 0;
    virtual void ClearNavigationHistory() = 0;
    // Any thread: runs a compile step; a CompileStackOverflow becomes a
    // failed compile (false) and the message box shown on the UI thread.
    virtual bool RunCompileGuarded(const std::function<bool()>& compile) = 0;

    // ---- document operations (UI thread) ----
    // Activates the script view of the file (path compared as IsSamePath
    // does), opening the file when no view shows it; false when none comes up.
    virtual bool ActivateScriptView(std::u16string_view path) = 0;
    // The script view of the file, opened in a tab behind the one in front
    // when no view shows it yet: the tab in front stays there, its editor
    // keeps the keys and nothing is activated. nullptr when none comes up.
    virtual wxView* OpenScriptViewBehind(std::u16string_view path) = 0;
    // Web files open in their web view, ".t" files in the script view, any
    // other file with the desktop's program for it.
    virtual void OpenFileByType(std::u16string_view path) = 0;
    // Shows the folder in the desktop's file manager: its default program
    // for folders, started on the folder as given (a caller checks the path
    // first; no program for files is chosen by what is at the path by the
    // time it starts). When none can be started the status bar says
    // "无法打开文件夹 <folder>", as it says of a web address no browser took,
    // and the result is false.
    virtual bool OpenFolderInFileManager(std::u16string_view folder) = 0;
    // CloseEditorDocuments(true): every editor and the start page (each
    // modified document asked about first), then the symbol tables, the
    // history and the find list; false when a question stopped it.
    virtual bool CloseAllEditorDocuments() = 0;
    // Closes the first editor showing the file, without saving.
    virtual void CloseDocumentsOfFile(std::u16string_view path) = 0;
    // The first editor showing the old path takes the new path.
    virtual void RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath) = 0;
    // Web editors whose file lies in the old folder take the new folder.
    virtual void RenameOpenFolder(std::u16string_view oldFolder, std::u16string_view newFolder) = 0;
    // The files of the folder were replaced on disk (a restored backup):
    // each editor of a file in it reads the file again when unmodified; for
    // a modified one the user chooses between reloading and keeping the
    // edited text, before anything is written.
    virtual void ReloadDocumentsInFolder(std::u16string_view folder) = 0;
    virtual void OpenStartPage() = 0;

    // ---- the debugger (UI thread) ----
    // Restores, raises and shows the main frame.
    virtual void RaiseFrame() = 0;
    // The variable list of the output pane: its new rows and arrays, or
    // none; the hover text of a variable named in UTF-8 (empty when the
    // list has no such variable).
    virtual void ShowVariables(VariableListContent content) = 0;
    virtual void ClearVariables() = 0;
    virtual std::u16string GetVariableTipText(std::string_view utf8Name) = 0;
};

class IFeature {
public:
    virtual ~IFeature() = default;
    virtual void Register(IShell& shell) = 0;
};
