#pragma once

// The project pane's logic: the tree of the open project (the source
// folder's ".t" files with their symbols, its sub-folders, the resource
// folder "资源", the module folder "TLL模块" with the modules' exports, and
// for an application project the catalogue's default interfaces), the
// clicks, double clicks and context menus on it. While it fills, it feeds
// the symbol tables and the module description store with every file it
// shows, parsing a file again only when its MD5 changed.
//
// The window (ProjectTreePane) mirrors the model after every change; the
// commands of the context menus are ProjectTreeCommands. UI thread only.
// With an outline worker (SetOutlineInBackground) a fill shows the files
// at once and their symbols as the worker hands them over; a file not yet
// outlined is not yet in the symbol tables, as while it is refreshed.
// The project's outline is bounded as a whole (OutlineBudget); memory that
// cannot be had for a file's outline, its symbol nodes or its tables is
// that file's row, never the end of the program.
// A folder that cannot be listed adds nothing; an unreadable file is not
// parsed. Nothing here throws for missing files or folders.

#include "projects/core/CurrentProject.h"
#include "projects/tree/OutlineWorker.h"
#include "projects/tree/ProjectSymbols.h"
#include "projects/tree/ProjectTreeHost.h"
#include "projects/tree/ProjectTreeModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kNoProjectLoaded = u"未加载任何项目";
inline constexpr std::u16string_view kModuleFolderText = u"TLL模块";
inline constexpr std::u16string_view kResourceFolderName = u"资源";
inline constexpr std::u16string_view kInterfaceFolderText = u"Lumivaret默认接口";

// The context menus, by their resource ids.
enum TreeMenu : int {
    kNoMenu = 0,
    kMenuProject = 474,      // "资源管理器"
    kMenuLoadProject = 478,  // "加载项目"
    kMenuSourceFile = 476,   // "项目文件"
    kMenuFolder = 327,       // "项目资源"
    kMenuResourceFile = 328, // "资源文件"
    kMenuModules = 521,      // "TLL模块"
};

// Set by the context menu, read by the commands' update rules.
struct TreeMenuFlags {
    bool entryFileNode = false;
    bool moduleFolderNode = false;
    bool moduleNode = false;
};

class ProjectTree {
public:
    ProjectTree(std::function<ProjectState()> project, IProjectSymbols& symbols, IProjectTreeHost& host);

    // Called after every change of the model (the window mirrors it).
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    // The tree before any project: the bold placeholder "未加载任何项目".
    void ShowPlaceholder();
    // Rebuilds the whole tree for the open project; every file is parsed
    // again (on the worker when there is one, the entry file first).
    void FillProjectTree();
    // From now on fills read and outline the files on a worker thread,
    // which hands its outlines to the UI thread through postToUi. outliner
    // replaces OutlineProjectFile (tests).
    void SetOutlineInBackground(OutlineWorker::PostToUi postToUi, FileOutliner outliner = {});
    // True from a fill on the worker until its last outline is taken.
    bool Outlining() const { return m_outlining; }
    // Nothing of the fill going on is taken in any more (its project's
    // editors and symbol tables are closed).
    void CancelOutlining();
    // Ends the worker (at shut-down); it finishes its current file first.
    void StopOutlining();
    // How many symbols the project's outline may hold (kProjectOutlineSymbols).
    void SetOutlineBudget(std::size_t symbols) { m_budget = OutlineBudget(symbols); }
    const OutlineBudget& Budget() const { return m_budget; }
    // After a save: re-reads the file's symbols when its content changed
    // and rebuilds its node's symbols (found by its full path), keeping
    // the node's expanded state.
    void RefreshFileSymbols(std::u16string_view path);
    // The project node's text with the application's name.
    void RetitleRoot(std::u16string_view applicationName);

    // SourceDir joined with the node's relative path.
    std::u16string GetItemPath(TreeNodeId node) const;
    // The source-file node of that full path; kNoNode when none shows it.
    TreeNodeId FindSourceFileNode(std::u16string_view path) const;

    void OnClick(TreeNodeId node);
    void OnDoubleClick(TreeNodeId node);
    // Opens a resource file: the IDE's own editor or the desktop's opener
    // (the host's OpenFileByType), only when it may be handed over
    // (support::HandOverContentPath); otherwise the host's row says why.
    void OpenResource(std::u16string_view path);
    // Shows a folder of the project with the desktop's file manager, on
    // the same terms.
    void OpenFolderWithDesktop(std::u16string_view path);
    // Picks the menu for the node and sets the flags; kNoMenu for none.
    int OnContextMenu(TreeNodeId node);
    void OnBeginLabelEdit(TreeNodeId node);
    // Enter in the pane ends a label edit (the window keeps the text).
    void OnEnterKey() { m_labelEditing = false; }
    // Ctrl+C during a label edit copies the node's text as it was before
    // the edit; empty when nothing is to be copied.
    std::u16string TextToCopy() const;

    void AddTllModules(TreeNodeId parent, std::u16string_view folder);
    void AddTllExports(TreeNodeId node, std::u16string_view path);
    void AddFileSymbols(TreeNodeId node, std::u16string_view path);
    // A file deleted or renamed: its digest, its symbols and its part of
    // the outline budget go.
    void ForgetFile(std::u16string_view path);
    // The window found no memory to show the symbols of that file's node:
    // the file goes without its outline, with the row "内存不足".
    void OutlineNotShown(TreeNodeId node);

    ProjectTreeModel& Model() { return m_model; }
    const ProjectTreeModel& Model() const { return m_model; }
    std::map<std::u16string, std::u16string>& FileHashes() { return m_fileHashes; }
    TreeNodeId ContextItem() const { return m_model.Exists(m_contextItem) ? m_contextItem : kNoNode; }
    void SetContextItem(TreeNodeId node) { m_contextItem = node; }
    bool LabelEditing() const { return m_labelEditing; }
    void SetLabelEditing(bool editing) { m_labelEditing = editing; }
    const TreeMenuFlags& MenuFlags() const { return m_menuFlags; }
    ProjectState Project() const { return m_project(); }
    IProjectSymbols& Symbols() { return m_symbols; }
    IProjectTreeHost& Host() { return m_host; }
    void NotifyChanged();

    // How many outlines and export lists were read (for the benchmark and
    // the tests of the MD5 cache).
    std::size_t ParseCount() const { return m_parseCount; }

    static int32_t ResourceImage(std::u16string_view name);
    std::u16string RootText(const ProjectState& state, std::u16string_view applicationName) const;

private:
    void ScanSourceFolder(TreeNodeId parent, std::u16string_view folder);
    // depth: the folder's level below the source folder (1 for its own
    // sub-folders); folders below kMostFolderLevels are not shown.
    void ScanSubFolder(TreeNodeId parent, std::u16string_view folder, int depth);
    void AddResourceFiles(TreeNodeId parent, std::u16string_view folder);
    // The names of the files of the folder (ListFolder), with the host's
    // row for each entry whose name is not UTF-8.
    std::vector<std::u16string> ListFiles(std::u16string_view folder);
    void AddDefaultInterfaces();
    // Outlines the job now, on this thread, and takes the outline in.
    void OutlineNow(const OutlineJob& job);
    // The fill's files: on the worker when there is one, else here.
    void OutlineFiles(std::vector<OutlineJob> jobs);
    OutlineJob JobFor(TreeNodeId node, std::u16string_view path, bool module) const;
    // Takes one file's outline into the symbol tables and the file's node
    // (when it still shows that file), within the budget and the memory.
    void TakeOutline(FileOutline outline);
    void TakeChunk(std::uint64_t run, std::vector<FileOutline> chunk, bool last);
    // Runs parse, an outline of the file; memory that cannot be had for
    // it is the file's row ("内存不足"), never the end of the program.
    bool ParseWithinMemory(const OutlineJob& job, const std::function<void()>& parse);
    // The file keeps no symbols, no nodes for them and no digest (so that
    // it is outlined again next time), and gives its budget back.
    void DropOutline(const OutlineJob& job);
    void ShowOutline(const OutlineJob& job);
    // The file whose outline the node of a source file or module shows.
    std::u16string OutlinedFileOf(TreeNodeId node) const;
    void FillSymbolNodes(TreeNodeId node, std::u16string_view path);
    void FillExportNodes(TreeNodeId node, std::u16string_view path);
    void ShowModuleExportDescription(TreeNodeId node);

    std::function<ProjectState()> m_project;
    IProjectSymbols& m_symbols;
    IProjectTreeHost& m_host;
    std::function<void()> m_changed;
    ProjectTreeModel m_model;
    std::map<std::u16string, std::u16string> m_fileHashes;
    std::u16string m_root; // the project folder of the last fill
    TreeNodeId m_contextItem = kNoNode;
    bool m_labelEditing = false;
    TreeMenuFlags m_menuFlags;
    std::size_t m_parseCount = 0;
    OutlineBudget m_budget;
    // While a fill lists the folders, the files to outline are gathered
    // here (nullptr otherwise).
    std::vector<OutlineJob>* m_gathering = nullptr;
    bool m_outlining = false;
    std::uint64_t m_outlineRun = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Last: stopped before the rest goes.
    std::unique_ptr<OutlineWorker> m_worker;
};

// Reads the job's file through the project's reader and outlines it with
// the engine: Unchanged when its digest is the job's previous one,
// OverBudget (the outline let go at once) when its symbols do not fit in
// budget. Safe on any thread.
FileOutline OutlineProjectFile(const OutlineJob& job, OutlineBudget& budget);

// The deepest level of sub-folders below the source folder that the tree
// shows.
inline constexpr int kMostFolderLevels = 64;

// The names in a folder of the project under root, sorted: its
// sub-folders, or its other entries except links to folders (a link or a
// pipe is shown by its name; the reader refuses its content). An entry
// whose name is not UTF-8 is neither (the IDE could only reach another
// file by that name): its name as a row shows it (support::ShownName)
// goes to unconvertible when given. Empty when the folder cannot be
// reached (a link on the way) or listed.
std::vector<std::u16string> ListFolder(std::u16string_view root, std::u16string_view folder, bool folders,
                                       std::vector<std::u16string>* unconvertible = nullptr);
