#pragma once

// The commands of the project tree's context menus and the renames: each
// works on the node the last click left (ProjectTree::ContextItem) and
// keeps the disk, the tree, the open editors, the symbol tables and the
// MD5 cache in step. Every refusal and failure leaves the disk and the
// tree as they were and says so with the command's message; a file is
// never replaced without the user's Yes, a rename never replaces anything,
// and a new name with a path separator, a control character, "." or ".."
// is refused ("重命名 %s 失败!"), so no rename leaves its folder. A handler does nothing when there is no context node.

#include "projects/core/ProjectPrompts.h"
#include "projects/tree/ProjectTree.h"

#include <string>
#include <string_view>

enum TreeCommandId : int {
    ID_TREE_BUILD = 32954,
    ID_TREE_COMPILE = 32953,
    ID_TREE_CLEAN = 32955,
    ID_TREE_DEBUG = 32957,
    ID_TREE_NEW_FILE = 32978,
    ID_TREE_IMPORT_FILE = 32979,
    ID_TREE_OPEN_SOURCE_FOLDER = 32981,
    ID_TREE_REFRESH = 32982,
    ID_TREE_PROJECT_PROPERTIES = 32983,
    ID_TREE_OPEN_FILE = 32989,
    ID_TREE_DELETE_FILE = 32990,
    ID_TREE_RENAME_FILE = 32991,
    ID_TREE_FILE_PROPERTIES = 33028,
    ID_TREE_INSERT_RESOURCE = 33019,
    ID_TREE_OPEN_RESOURCE_FOLDER = 33020,
    ID_TREE_OPEN_RESOURCE = 33023,
    ID_TREE_DELETE_RESOURCE = 32819,
    ID_TREE_RENAME_RESOURCE = 32820,
    ID_TREE_IMPORT_MODULE = 33086,
    ID_TREE_DELETE_MODULE = 33087,
    ID_TREE_REFRESH_MODULES = 33088,
    ID_TREE_OPEN_MODULE_FOLDER = 33089,
    ID_TREE_SHOW_MODULE_DESCRIPTION = 33092,
    kNewProjectCommand = 57600,  // the application's own new-project command
    kOpenProjectCommand = 57601, // and open-project command
};

// What the window does itself when Run answers it.
enum class TreeCommandOutcome {
    Done,                  // handled (or nothing to do)
    StartLabelEdit,        // edit the context node's label
    ShowModuleDescription, // show ModuleDescription() read-only
    NotATreeCommand,
};

class ProjectTreeCommands {
public:
    ProjectTreeCommands(ProjectTree& tree, IProjectPrompts& prompts);

    // Every command of the tree's menus by its id.
    TreeCommandOutcome Run(int commandId);

    // The update rules of the menus (busy: a build or upload runs).
    bool IsEnabled(int commandId, bool busy) const;

    void OnNewSourceFile();
    void OnImportSourceFile();
    void OnDeleteFile();
    void OnDeleteResource();
    // True when the label edit may start ("main.png" stays as it is).
    bool OnRenameResource();
    void OnInsertResource();
    void OnImportTll();
    void OnDeleteTll();
    void OnRefreshTll();
    // The module's description text for the read-only description dialog.
    std::u16string ModuleDescription() const;
    void OnOpenResource();

    // The end of a label edit: renames the file (or folder) behind the
    // node; true when the node and the disk have the new name.
    bool OnEndLabelEdit(TreeNodeId node, std::u16string_view editedText);
    // From the properties pane: renames the file at oldPath to newName in
    // the same folder; true exactly when the file was renamed.
    bool RenameSourceFile(std::u16string_view oldPath, std::u16string_view newName);

private:
    // The project folder, from which every file the commands touch is reached.
    std::u16string ProjectRoot() const;
    // The one way a deletion removes a row's file (a source file, a
    // resource, a module): first of all its steps, so that the row, the
    // editor with its text and the symbols go only once nothing is at the
    // path any more (removed now, or already gone). A failure shows one
    // box naming the file and why, and leaves everything as it was.
    bool RemoveFromDisk(std::u16string_view path);
    bool RefuseLabelEdit(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText) const;
    bool RenameFileNode(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText);
    bool RenameFolderNode(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText);
    void AfterSourceRename(std::u16string_view oldPath, std::u16string_view newPath);
    bool ImportOneModule(TreeNodeId folderNode, std::u16string_view source);
    void InsertOneResource(TreeNodeId folderNode, std::u16string_view source);

    ProjectTree& m_tree;
    IProjectPrompts& m_prompts;
};
