/*
 * Carries out the project tree's context-menu commands and its label-edit renames on the node that
 * ProjectTree::ContextItem names, working through the tree, the host IDE and the prompts. Run
 * sends a command id to the host, to a handler here, or back to the window as an outcome (start a
 * label edit, show a module description). IsEnabled answers menu updates from the tree's menu
 * flags. Each handler changes the disk first, through FileOperations calls rooted at the project
 * folder. Only when that succeeds does it edit the model, the open editors and the file caches,
 * and then call NotifyChanged. A label edit ends in OnEndLabelEdit, which picks RenameFileNode or
 * RenameFolderNode; RenameSourceFile applies the same name rules from outside the tree.
 */
#include "projects/tree/ProjectTreeCommands.h"

#include "support/text/FileErrorCause.h"
#include "projects/tree/FileOperations.h"
#include "projects/tree/FunctionDescriptionText.h"

#include "support/text/AsciiCase.h"
#include "support/text/PathHelpers.h"

#include <cerrno>

namespace {

// IsProtectedResource trims the name and compares it ignoring case, so " Main.PNG " is protected
// as well.
constexpr std::u16string_view kProtectedResource = u"main.png";

bool EndsWith(std::u16string_view text, std::u16string_view tail)
{
    // Case-sensitive, so "a.T" fails the ".t" test in RenameFileNode and RenameSourceFile.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::u16string FileNameOf(std::u16string_view path)
{
    // Only kPathSeparator splits the path; a path without it is returned whole as the name.
    const auto slash = path.rfind(kPathSeparator);
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string FolderOf(std::u16string_view path)
{
    const auto slash = path.rfind(kPathSeparator);
    // A bare name gives an empty folder part.
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash));
}

// A new name stays one entry of its folder: no separator, no control
// character, not "." or "..".
bool IsPlainName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    // Both slash kinds are refused whatever kPathSeparator is, as are DEL (0x7F) and every code
    // below 0x20; any other Unicode character passes.
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool IsProtectedResource(std::u16string_view name)
{
    // Trimming first means a label typed with spaces around the protected name still matches.
    return support::equalsIgnoringCase(TrimWhiteSpace(name), kProtectedResource);
}

// Why the entry at a row's path is still there after its deletion. A
// deletion never goes through a link nor removes a folder for a file's
// row: those two are said as such; any other cause as every failed file
// operation says it.
std::u16string RemovalFailureCause(int error)
{
    switch (error) {
    case ELOOP: return u"路径上的一个文件夹是链接,不会删除它指向的地方的文件";
    case EISDIR: return u"这是一个文件夹,不会删除它";
    default: return support::FileErrorCause(error);
    }
}

} // namespace

ProjectTreeCommands::ProjectTreeCommands(ProjectTree& tree, IProjectPrompts& prompts)
    : m_tree(tree), m_prompts(prompts)
{
}

TreeCommandOutcome ProjectTreeCommands::Run(int commandId)
{
    IProjectTreeHost& host = m_tree.Host();
    // A copy taken once per command; handlers that need the project read m_tree.Project() again
    // for themselves.
    const ProjectState state = m_tree.Project();
    const TreeNodeId node = m_tree.ContextItem();
    // Commands the window must finish itself return their outcome at once; every other handled id
    // falls through to Done at the end.
    switch (commandId) {
    case ID_TREE_BUILD:
    case ID_TREE_COMPILE:
    case ID_TREE_CLEAN:
    case ID_TREE_DEBUG:
    case kNewProjectCommand:
    case kOpenProjectCommand:
        // Passed on to the host unchanged; nothing in the tree changes here.
        host.RunCommand(commandId);
        break;
    case ID_TREE_NEW_FILE: OnNewSourceFile(); break;
    case ID_TREE_IMPORT_FILE: OnImportSourceFile(); break;
    case ID_TREE_OPEN_SOURCE_FOLDER:
    // Both ids open SourceDir, which is also where ImportOneModule copies modules.
    case ID_TREE_OPEN_MODULE_FOLDER:
        m_tree.OpenFolderWithDesktop(state.SourceDir);
        break;
    case ID_TREE_REFRESH: m_tree.FillProjectTree(); break;
    case ID_TREE_PROJECT_PROPERTIES:
        host.ShowProjectProperties(state.ProjectName, state.ProjectFile);
        host.ShowPropertiesPane();
        break;
    case ID_TREE_OPEN_FILE:
        if (node != kNoNode)
            host.OpenScriptFile(m_tree.GetItemPath(node));
        break;
    case ID_TREE_FILE_PROPERTIES:
        if (node != kNoNode) {
            host.ShowPropertiesPane();
            host.ShowFileProperties(m_tree.Model().Node(node).text, m_tree.GetItemPath(node));
        }
        break;
    case ID_TREE_OPEN_RESOURCE_FOLDER: m_tree.OpenFolderWithDesktop(JoinPath(state.SourceDir, kResourceFolderName)); break;
    case ID_TREE_OPEN_RESOURCE: OnOpenResource(); break;
    case ID_TREE_DELETE_FILE: OnDeleteFile(); break;
    // Only a context node is needed here; the rename itself happens in OnEndLabelEdit when the
    // window's edit ends.
    case ID_TREE_RENAME_FILE: return node != kNoNode ? TreeCommandOutcome::StartLabelEdit : TreeCommandOutcome::Done;
    case ID_TREE_INSERT_RESOURCE: OnInsertResource(); break;
    case ID_TREE_DELETE_RESOURCE: OnDeleteResource(); break;
    // Resource renames are checked before the edit starts, so the protected resource never enters
    // edit mode.
    case ID_TREE_RENAME_RESOURCE: return OnRenameResource() ? TreeCommandOutcome::StartLabelEdit : TreeCommandOutcome::Done;
    case ID_TREE_IMPORT_MODULE: OnImportTll(); break;
    case ID_TREE_DELETE_MODULE: OnDeleteTll(); break;
    case ID_TREE_REFRESH_MODULES: OnRefreshTll(); break;
    case ID_TREE_SHOW_MODULE_DESCRIPTION:
        // The window then fetches the text through ModuleDescription().
        return node != kNoNode ? TreeCommandOutcome::ShowModuleDescription : TreeCommandOutcome::Done;
    default:
        // Ids not handled here tell the caller to send the command elsewhere.
        return TreeCommandOutcome::NotATreeCommand;
    }
    return TreeCommandOutcome::Done;
}

bool ProjectTreeCommands::IsEnabled(int commandId, bool busy) const
{
    const TreeMenuFlags& flags = m_tree.MenuFlags();
    switch (commandId) {
    case ID_TREE_DELETE_FILE:
    case ID_TREE_RENAME_FILE:
        // A set entryFileNode flag disables both delete and rename.
        return !flags.entryFileNode;
    case ID_TREE_DEBUG:
        // Debug also needs an open project and no build or upload running.
        return m_tree.Project().IsOpen && !busy;
    case ID_TREE_DELETE_MODULE:
        // The two module flags work in opposite directions: moduleFolderNode disables delete,
        // while moduleNode disables import and refresh but enables the description.
        return !flags.moduleFolderNode;
    case ID_TREE_IMPORT_MODULE:
    case ID_TREE_REFRESH_MODULES:
        return !flags.moduleNode;
    case ID_TREE_SHOW_MODULE_DESCRIPTION:
        return flags.moduleNode;
    default:
        // Any other id, including ids this class does not handle, stays enabled.
        return true;
    }
}

std::u16string ProjectTreeCommands::ProjectRoot() const
{
    return m_tree.Project().ProjectDir;
}

void ProjectTreeCommands::OnNewSourceFile()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    // The host's dialog creates the file. A row is added only for a non-empty returned name, so a
    // cancel leaves the tree unchanged.
    const std::u16string name = m_tree.Host().NewSourceFileIn(m_tree.GetItemPath(node));
    if (name.empty())
        return;
    auto& model = m_tree.Model();
    model.Add(node, name, ProjectNodeKind::SourceFile, kImageSourceFile);
    // Sorting after the add places the new row among the rows of its kind.
    model.SortChildrenByKind(node);
    m_tree.NotifyChanged();
}

void ProjectTreeCommands::OnImportSourceFile()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    OpenFileRequest request;
    request.title = u"导入源文件(.t)";
    request.defaultExtension = u"t";
    request.initialName = u"未命名.t";
    request.filterLabel = u"LMV Files (*.t)";
    request.filterPattern = u"*.t";
    const auto chosen = m_prompts.ChooseFileToOpen(request);
    // A cancelled file choice and a No both end the import before anything changes.
    if (!chosen || !m_prompts.AskYesNo(u"是否导入文件:" + *chosen))
        return;
    auto& model = m_tree.Model();
    // The row is added first because GetItemPath needs a node to work out the target path. Every
    // failure below deletes this row again.
    const TreeNodeId added = model.Add(node, FileNameOf(*chosen), ProjectNodeKind::SourceFile, kImageSourceFile);
    const std::u16string target = m_tree.GetItemPath(added);
    // An existing target is never replaced: the import is refused instead.
    if (PathExists(target)) {
        model.Delete(added);
        m_prompts.ShowMessage(u"路径" + target + u"已经存在,导入失败!");
        return;
    }
    // If the copy fails, the provisional row goes and the message names the target path.
    if (!CopyNoReplace(ProjectRoot(), *chosen, target)) {
        model.Delete(added);
        m_prompts.ShowMessage(u"路径" + target + u"导入失败!");
        return;
    }
    model.SortChildrenByKind(node);
    m_tree.NotifyChanged();
}

void ProjectTreeCommands::OnDeleteFile()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    const std::u16string path = m_tree.GetItemPath(node);
    // The entry file is refused before any prompt. IsSamePath decides equality, not a plain string
    // compare.
    if (IsSamePath(path, m_tree.Project().EntryFilePath)) {
        m_prompts.ShowMessage(u"不能删除启动文件!");
        return;
    }
    // The disk removal comes before every tree and editor change, so a refused or failed delete
    // leaves the row and the editors in place.
    if (!m_prompts.AskYesNo(u"是否删除 " + path + u" ") || !RemoveFromDisk(path))
        return;
    // The context item is cleared before the node is deleted, so no later command uses the dead
    // id.
    m_tree.SetContextItem(kNoNode);
    m_tree.Model().Delete(node);
    m_tree.Host().CloseDocumentsOfFile(path);
    m_tree.ForgetFile(path);
    m_tree.NotifyChanged();
}

bool ProjectTreeCommands::RemoveFromDisk(std::u16string_view path)
{
    // RemoveFile answers 0 or an errno-style code, which is compared with the errno names below.
    const int error = RemoveFile(ProjectRoot(), path);
    // Nothing at the path (another program removed the file or a folder
    // of its path): the file is gone as the user asked.
    if (error == 0 || error == ENOENT || error == ENOTDIR)
        return true;
    // One box names the path and gives the cause from RemovalFailureCause.
    m_prompts.ShowMessage(u"删除 " + std::u16string(path) + u" 失败!\n原因:" + RemovalFailureCause(error));
    return false;
}

void ProjectTreeCommands::OnDeleteResource()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    const TreeNode& item = m_tree.Model().Node(node);
    // The protected check comes before the kind check, so the protected name gets its message even
    // on a row that is not a ResourceFile.
    if (IsProtectedResource(item.text)) {
        m_prompts.ShowMessage(u"此文件不可以被删除!");
        return;
    }
    // Any other kind of row is ignored without a message.
    if (item.kind != ProjectNodeKind::ResourceFile)
        return;
    const std::u16string path = m_tree.GetItemPath(node);
    if (!m_prompts.AskYesNo(u"是否删除资源文件 " + path + u" ") || !RemoveFromDisk(path))
        return;
    m_tree.Model().Delete(node);
    // As for a source file: an editor of the page, style sheet or script
    // would otherwise stay open on a file that is gone.
    m_tree.Host().CloseDocumentsOfFile(path);
    m_tree.SetContextItem(kNoNode);
    m_tree.NotifyChanged();
}

bool ProjectTreeCommands::OnRenameResource()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return false;
    if (IsProtectedResource(m_tree.Model().Node(node).text)) {
        m_prompts.ShowMessage(u"此文件不可以被修改!");
        return false;
    }
    return true;
}

void ProjectTreeCommands::OnInsertResource()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    OpenFileRequest request;
    request.filterLabel = u"*";
    request.filterPattern = u"*";
    // Each chosen file is inserted on its own. A failure shows its message and the loop goes on
    // with the next file. An empty choice inserts nothing, but NotifyChanged still runs.
    for (const auto& source : m_prompts.ChooseFilesToOpen(request))
        InsertOneResource(node, source);
    m_tree.NotifyChanged();
}

void ProjectTreeCommands::InsertOneResource(TreeNodeId folderNode, std::u16string_view source)
{
    const std::u16string name = FileNameOf(source);
    // The target is always SourceDir/<resource folder>/<name>, whichever folder row was clicked;
    // the new row goes under folderNode.
    const std::u16string target = JoinPath(JoinPath(m_tree.Project().SourceDir, kResourceFolderName), name);
    const std::u16string failure = u"资源导入失败!文件为：" + std::u16string(source);
    // A name already found from folderNode onward, or a file already on disk, brings the overwrite
    // question. On Yes the disk copy is replaced and no second row is added; on No nothing
    // changes.
    if (m_tree.Model().FindItemByText(folderNode, name) != kNoNode || PathExists(target)) {
        if (m_prompts.AskYesNo(name + u" 已经存在,是否覆盖它!") && !CopyReplacing(ProjectRoot(), source, target))
            m_prompts.ShowMessage(failure);
        return;
    }
    if (!CopyNoReplace(ProjectRoot(), source, target)) {
        m_prompts.ShowMessage(failure);
        return;
    }
    // Only a fresh copy adds a row, and ResourceImage picks its image from the name.
    m_tree.Model().Add(folderNode, name, ProjectNodeKind::ResourceFile, ProjectTree::ResourceImage(name));
}

void ProjectTreeCommands::OnImportTll()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    OpenFileRequest request;
    request.filterLabel = u"TLL模块(*.tll)";
    request.filterPattern = u"*.tll";
    for (const auto& source : m_prompts.ChooseFilesToOpen(request))
        ImportOneModule(node, source);
    m_tree.NotifyChanged();
}

bool ProjectTreeCommands::ImportOneModule(TreeNodeId folderNode, std::u16string_view source)
{
    auto& model = m_tree.Model();
    const std::u16string name = FileNameOf(source);
    // Modules are copied straight into SourceDir, not into a subfolder.
    const std::u16string target = JoinPath(m_tree.Project().SourceDir, name);
    bool copied = false;
    // The overwrite rule is the same as for resources, but a No returns false without a message.
    if (model.FindItemByText(folderNode, name) != kNoNode || PathExists(target)) {
        if (!m_prompts.AskYesNo(name + u" 已经存在,是否覆盖它!"))
            return false;
        copied = CopyReplacing(ProjectRoot(), source, target);
    } else {
        copied = CopyNoReplace(ProjectRoot(), source, target);
    }
    if (!copied) {
        m_prompts.ShowMessage(u"TLL导入失败!文件为：" + std::u16string(source));
        return false;
    }
    // After an overwrite the old row is removed and a fresh one added, so its exports are read
    // again. For a fresh import the search finds nothing, and Delete ignores an id that names no
    // node.
    model.Delete(model.FindItemByText(folderNode, name));
    const TreeNodeId module = model.Add(folderNode, name, ProjectNodeKind::Module, kImageModule);
    // Exports are read from the copied file at target, not from the source.
    m_tree.AddTllExports(module, target);
    return true;
}

void ProjectTreeCommands::OnDeleteTll()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    const std::u16string name = m_tree.Model().Node(node).text;
    if (!m_prompts.AskYesNo(u"是否删除TLL模块 " + name + u" "))
        return;
    // The module file is located by the row text under SourceDir, the same place ImportOneModule
    // copies it to, rather than by GetItemPath.
    const std::u16string path = JoinPath(m_tree.Project().SourceDir, name);
    if (!RemoveFromDisk(path))
        return;
    m_tree.Model().Delete(node);
    m_tree.SetContextItem(kNoNode);
    m_tree.ForgetFile(path);
    m_tree.NotifyChanged();
}

void ProjectTreeCommands::OnRefreshTll()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    auto& model = m_tree.Model();
    // The context node and everything under it are dropped, then a new module folder is rebuilt
    // under the first root from the files in SourceDir.
    model.Delete(node);
    m_tree.SetContextItem(kNoNode);
    const TreeNodeId root = model.FirstRoot();
    // The new folder is appended last among the root's children; SortChildrenByKind below moves it
    // into place by kind.
    const TreeNodeId folder = model.Add(root, kModuleFolderText, ProjectNodeKind::ModuleFolder, kImageFolder);
    m_tree.AddTllModules(folder, m_tree.Project().SourceDir);
    model.SortChildrenByKind(root);
    m_tree.NotifyChanged();
}

std::u16string ProjectTreeCommands::ModuleDescription() const
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return {};
    // SourceDir joined with the row text, matching where ImportOneModule puts modules.
    return m_tree.Symbols().GetTllFileDescription(JoinPath(m_tree.Project().SourceDir, m_tree.Model().Node(node).text));
}

void ProjectTreeCommands::OnOpenResource()
{
    const TreeNodeId node = m_tree.ContextItem();
    if (node == kNoNode)
        return;
    m_tree.OpenResource(m_tree.GetItemPath(node));
}

bool ProjectTreeCommands::RefuseLabelEdit(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText) const
{
    const auto& model = m_tree.Model();
    const TreeNode& item = model.Node(node);
    // Tree-only kinds are never renamed.
    switch (item.kind) {
    case ProjectNodeKind::Project:
    case ProjectNodeKind::ModuleFolder:
    case ProjectNodeKind::Module:
    case ProjectNodeKind::InterfaceFolder:
    case ProjectNodeKind::Interface:
    case ProjectNodeKind::Symbol:
    case ProjectNodeKind::ModuleExport:
        return true;
    default:
        break;
    }
    const TreeNodeId parent = item.parent;
    // A row without a parent node skips to the protected-name check.
    if (model.Exists(parent)) {
        const ProjectNodeKind parentKind = model.Node(parent).kind;
        // Symbol rows under a source file or module are never renamed, and neither is the resource
        // folder directly under the project.
        if (parentKind == ProjectNodeKind::SourceFile || parentKind == ProjectNodeKind::Module)
            return true;
        if (parentKind == ProjectNodeKind::Project && item.text == kResourceFolderName)
            return true;
    }
    // The edit is refused whether the protected name is the old label or the new one.
    return IsProtectedResource(oldText) || IsProtectedResource(newText);
}

bool ProjectTreeCommands::OnEndLabelEdit(TreeNodeId node, std::u16string_view editedText)
{
    bool renamed = false;
    auto& model = m_tree.Model();
    // Only an edit of the current context node counts. Any other node, or kNoNode, ends the edit
    // with no rename, but the state below is still reset.
    if (node != kNoNode && node == m_tree.ContextItem()) {
        const std::u16string oldText = TrimWhiteSpace(model.Node(node).text);
        const std::u16string newText = TrimWhiteSpace(editedText);
        // Empty labels, labels IsSamePath finds equal to the old one, and refused rows are dropped
        // without a message.
        if (!newText.empty() && !IsSamePath(oldText, newText) && !RefuseLabelEdit(node, oldText, newText)) {
            // The search covers the edited node, its later siblings and all their descendants; the
            // name on disk is checked again by PathExists in the rename.
            if (model.FindItemByText(node, newText) != kNoNode) {
                m_prompts.ShowMessage(u"文件名: " + newText + u"已经存在,请重新命名!");
            } else if (!IsSamePath(m_tree.GetItemPath(node), m_tree.Project().EntryFilePath)) {
                // A folder row renames a directory and carries its source files along; every other
                // kind renames as a single file.
                renamed = model.Node(node).kind == ProjectNodeKind::Folder ? RenameFolderNode(node, oldText, newText)
                                                                           : RenameFileNode(node, oldText, newText);
            }
        }
    }
    // These run on every outcome, so the window leaves edit mode even after a refusal.
    m_tree.SetContextItem(kNoNode);
    m_tree.SetLabelEditing(false);
    m_tree.NotifyChanged();
    return renamed;
}

bool ProjectTreeCommands::RenameFileNode(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText)
{
    auto& model = m_tree.Model();
    const bool isSource = model.Node(node).kind == ProjectNodeKind::SourceFile;
    // A source file must keep the ".t" ending, and a miss is refused without a message; for
    // example "a.t" to "a.txt" returns false.
    if (isSource && !EndsWith(newText, u".t"))
        return false;
    if (!IsPlainName(newText)) {
        m_prompts.ShowMessage(u"重命名 " + std::u16string(oldText) + u" 失败!");
        return false;
    }
    const std::u16string oldPath = m_tree.GetItemPath(node);
    // The new path stays in the old folder, because IsPlainName has already refused any separator
    // in newText.
    const std::u16string newPath = JoinPath(FolderOf(oldPath), newText);
    if (PathExists(newPath)) {
        m_prompts.ShowMessage(newPath + u" 已经存在,修改失败!");
        return false;
    }
    // This is the only disk change. The row text and the editors change only after it succeeds.
    if (!RenameNoReplace(ProjectRoot(), oldPath, newPath)) {
        m_prompts.ShowMessage(u"重命名 " + std::u16string(oldText) + u" 失败!");
        return false;
    }
    model.Node(node).text = std::u16string(newText);
    if (isSource) {
        AfterSourceRename(oldPath, newPath);
        // Symbols are added again only for a file directly under the first root.
        if (model.Parent(node) == model.FirstRoot())
            m_tree.AddFileSymbols(node, newPath);
        m_tree.Host().ShowFileProperties(newText, newPath);
    } else {
        // An open editor of the file (a web page, a style sheet) saves
        // under the new name.
        m_tree.Host().RenameOpenDocument(oldPath, newPath);
    }
    return true;
}

bool ProjectTreeCommands::RenameFolderNode(TreeNodeId node, std::u16string_view oldText, std::u16string_view newText)
{
    auto& model = m_tree.Model();
    if (!IsPlainName(newText)) {
        m_prompts.ShowMessage(u"重命名 " + std::u16string(oldText) + u" 失败!");
        return false;
    }
    const std::u16string oldPath = m_tree.GetItemPath(node);
    const std::u16string newPath = JoinPath(FolderOf(oldPath), newText);
    if (PathExists(newPath)) {
        m_prompts.ShowMessage(newPath + u" 已经存在,修改失败!");
        return false;
    }
    // Source files under the folder are gathered before the disk rename, while GetItemPath still
    // gives their old paths. After the row text changes, the same nodes give their new paths.
    std::vector<std::u16string> oldFiles;
    std::vector<TreeNodeId> files;
    for (TreeNodeId at : model.InTreeOrder()) {
        if (model.Node(at).kind != ProjectNodeKind::SourceFile)
            continue;
        const std::u16string path = m_tree.GetItemPath(at);
        // Adding the separator keeps a sibling folder such as "src2" from matching a renamed
        // folder "src".
        if (path.starts_with(oldPath + kPathSeparator)) {
            oldFiles.push_back(path);
            files.push_back(at);
        }
    }
    if (!RenameNoReplace(ProjectRoot(), oldPath, newPath)) {
        m_prompts.ShowMessage(u"重命名 " + std::u16string(oldText) + u" 失败!");
        return false;
    }
    model.Node(node).text = std::u16string(newText);
    // Each gathered file's editor follows it to the path now computed from the renamed row.
    for (std::size_t i = 0; i < files.size(); ++i)
        AfterSourceRename(oldFiles[i], m_tree.GetItemPath(files[i]));
    return true;
}

void ProjectTreeCommands::AfterSourceRename(std::u16string_view oldPath, std::u16string_view newPath)
{
    // Editors move to the new path first, then the tree forgets what it kept under the old path.
    m_tree.Host().RenameOpenDocument(oldPath, newPath);
    m_tree.ForgetFile(oldPath);
}

bool ProjectTreeCommands::RenameSourceFile(std::u16string_view oldPath, std::u16string_view newName)
{
    if (!EndsWith(newName, u".t"))
        return false;
    if (!IsPlainName(newName)) {
        m_prompts.ShowMessage(u"重命名 " + FileNameOf(oldPath) + u" 失败!");
        return false;
    }
    const std::u16string newPath = JoinPath(FolderOf(oldPath), newName);
    if (PathExists(newPath)) {
        m_prompts.ShowMessage(std::u16string(newName) + u" 已经存在,修改失败!");
        return false;
    }
    if (!RenameNoReplace(ProjectRoot(), oldPath, newPath)) {
        m_prompts.ShowMessage(u"重命名 " + FileNameOf(oldPath) + u" 失败!");
        return false;
    }
    // The row is looked up by the old path before AfterSourceRename forgets it. A file with no row
    // is still renamed on disk, and true is returned.
    const TreeNodeId node = m_tree.FindSourceFileNode(oldPath);
    AfterSourceRename(oldPath, newPath);
    if (node != kNoNode) {
        m_tree.Model().Node(node).text = std::u16string(newName);
        // As in RenameFileNode, symbols are added again only for a file directly under the first
        // root.
        if (m_tree.Model().Parent(node) == m_tree.Model().FirstRoot())
            m_tree.AddFileSymbols(node, newPath);
        m_tree.NotifyChanged();
    }
    return true;
}
