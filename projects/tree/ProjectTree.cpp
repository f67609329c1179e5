/*
 * Builds and updates the project pane's tree model and keeps the symbol tables in step with the
 * files it shows. A fill lists the source folder, its sub-folders, the resource folder and the
 * modules into the model, and gathers one OutlineJob for each top-level source file and each
 * module. It then outlines those jobs here or on the worker. Every outline goes through
 * TakeOutline, which checks that the node still shows that file, admits the symbols into m_budget,
 * records the MD5, feeds the tables and rebuilds the node's children from them. m_outlineRun ties
 * the worker's chunks to the fill that started them, and DropOutline clears a file's digest,
 * budget share, symbols and nodes together.
 */
#include "projects/tree/ProjectTree.h"

#include "projects/tree/FunctionDescriptionText.h"

#include "support/crypto/MD5Checksum.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"

#include <scrivcore/TGetFunAndGlobalvarInfo.h>
#include <scrivcore/TGetTllInfo.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

// Compares code units exactly and is case-sensitive; an empty tail always matches.
bool EndsWith(std::u16string_view text, std::u16string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Folds only ASCII A to Z, so ".T" becomes ".t" but every other character stays as it is.
std::u16string Lower(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// When there is no '(', find returns npos and substr keeps the whole text: "main(a, b)" gives
// "main" and "count" gives "count".
std::u16string_view BeforeParenthesis(std::u16string_view text)
{
    return text.substr(0, text.find(u'('));
}

} // namespace

std::vector<std::u16string> ListFolder(std::u16string_view root, std::u16string_view folder, bool folders,
                                       std::vector<std::u16string>* unconvertible)
{
    // Through the project's one folder walker. A link to a folder is
    // neither: walking it could leave the project or come back into it
    // without end ("a -> ." twice doubles each level). Any other entry
    // that is no folder is a file of the tree, which shows its name; its
    // content is read only through the reader, which refuses a link, a
    // pipe or a device.
    std::vector<std::u16string> names;
    std::vector<support::FolderEntry> entries;
    const std::filesystem::path where = ToFileSystemPath(folder);
    // When the walker fails the result is empty and nothing is added to unconvertible.
    if (!support::ListContentFolder(ToFileSystemPath(root), where, entries))
        return names;
    for (const support::FolderEntry& entry : entries) {
        if (entry.kind == support::EntryKind::UnconvertibleName) {
            if (unconvertible)
                unconvertible->push_back(support::ShownName(entry.name));
            continue;
        }
        // A link is never counted as a folder here, so a link whose target is not a folder is
        // listed only when files are asked for.
        const bool isFolder = entry.kind == support::EntryKind::Folder;
        if (entry.kind == support::EntryKind::Link) {
            // Nor is one whose target cannot be told.
            std::error_code error;
            const std::filesystem::file_status target = std::filesystem::status(where / entry.name, error);
            if (error || std::filesystem::is_directory(target))
                continue;
        }
        if (isFolder == folders)
            names.push_back(FromFileSystemPath(std::filesystem::path(entry.name)));
    }
    // Sorted by code-unit value, not by locale, before the model groups the children by kind.
    std::sort(names.begin(), names.end());
    return names;
}

ProjectTree::ProjectTree(std::function<ProjectState()> project, IProjectSymbols& symbols, IProjectTreeHost& host)
    : m_project(std::move(project)), m_symbols(symbols), m_host(host)
{
}

void ProjectTree::NotifyChanged()
{
    if (m_changed)
        m_changed();
}

// Cancelling first means no chunk from an earlier fill can add nodes to the cleared model; the
// context item is reset because its id named a node of the old model.
void ProjectTree::ShowPlaceholder()
{
    CancelOutlining();
    m_model.Clear();
    const TreeNodeId root = m_model.Add(kNoNode, kNoProjectLoaded, ProjectNodeKind::Project, kImageProject);
    m_model.Node(root).bold = true;
    m_contextItem = kNoNode;
    NotifyChanged();
}

// A module project's title carries no application name; any other type appends it in parentheses.
std::u16string ProjectTree::RootText(const ProjectState& state, std::u16string_view applicationName) const
{
    if (state.ProjectType == kModuleProject)
        return u"项目管理-" + state.ProjectName;
    return u"项目管理-" + state.ProjectName + u"(当前云应用：" + std::u16string(applicationName) + u")";
}

// Clearing the digests and the budget before the scans means that every file is outlined and
// admitted again from nothing.
void ProjectTree::FillProjectTree()
{
    const ProjectState state = m_project();
    CancelOutlining();
    m_model.Clear();
    m_contextItem = kNoNode;
    m_fileHashes.clear();
    m_budget.Clear();

    const TreeNodeId root = m_model.Add(kNoNode, RootText(state, m_host.CloudAppName()), ProjectNodeKind::Project, kImageProject);
    m_root = state.ProjectDir;
    std::vector<OutlineJob> jobs;
    // While this points at the local jobs, AddFileSymbols and AddTllExports only collect jobs; it
    // is reset before jobs goes out of scope so it never outlives the vector.
    m_gathering = &jobs;
    ScanSourceFolder(root, state.SourceDir);
    const TreeNodeId modules = m_model.Add(root, kModuleFolderText, ProjectNodeKind::ModuleFolder, kImageFolder);
    AddTllModules(modules, state.SourceDir);
    m_gathering = nullptr;
    m_model.Node(root).expanded = true;
    m_model.SortChildrenByKind(root);
    // The interface folder is added as a second top-level node (parent kNoNode) after the root was
    // sorted, so it is not among the root's children.
    if (state.ProjectType == kApplicationProject)
        AddDefaultInterfaces();
    // The entry file first: its editor opens with the project, and going
    // to a default interface looks for the function in it.
    std::stable_partition(jobs.begin(), jobs.end(),
                          [&](const OutlineJob& job) { return !job.module && job.path == state.EntryFilePath; });
    // stable_partition keeps the rest of the jobs in scan order, sub-folders after the files of
    // each level, then the modules.
    OutlineFiles(std::move(jobs));
    NotifyChanged();
}

// Without a worker every job runs on this thread against one copy of the budget, so admissions add
// up across the fill while TakeOutline admits each file again into m_budget.
void ProjectTree::OutlineFiles(std::vector<OutlineJob> jobs)
{
    if (!m_worker) {
        // One budget for the whole fill, as the worker keeps it.
        OutlineBudget budget = m_budget;
        for (const OutlineJob& job : jobs) {
            TakeOutline(OutlineProjectFile(job, budget));
        }
        return;
    }
    // The callback captures a weak handle on m_alive, so a chunk posted after this tree is
    // destroyed is dropped, and it captures the run number, so TakeChunk ignores the chunks of a
    // cancelled or replaced fill.
    m_outlining = true;
    const std::uint64_t run = ++m_outlineRun;
    std::weak_ptr<bool> alive = m_alive;
    m_worker->Start(std::move(jobs), m_budget, [this, alive, run](std::vector<FileOutline> chunk, bool last) {
        if (!alive.expired())
            TakeChunk(run, std::move(chunk), last);
    });
}

// The old worker is destroyed before the new one is made, so at most one exists; with no outliner
// given, OutlineProjectFile is used.
void ProjectTree::SetOutlineInBackground(OutlineWorker::PostToUi postToUi, FileOutliner outliner)
{
    m_worker.reset();
    m_worker = std::make_unique<OutlineWorker>(std::move(postToUi), outliner ? std::move(outliner) : FileOutliner(OutlineProjectFile));
}

// Bumping the run number makes TakeChunk ignore a chunk of the old run even when it was already
// posted and arrives after this.
void ProjectTree::CancelOutlining()
{
    ++m_outlineRun;
    m_outlining = false;
    if (m_worker)
        m_worker->Cancel();
}

void ProjectTree::StopOutlining()
{
    CancelOutlining();
    m_worker.reset();
}

void ProjectTree::AddDefaultInterfaces()
{
    const TreeNodeId folder = m_model.Add(kNoNode, kInterfaceFolderText, ProjectNodeKind::InterfaceFolder, kImageProject);
    for (const auto& name : m_symbols.DefaultInterfaces())
        m_model.Add(folder, name, ProjectNodeKind::Interface, kImageVariable);
    m_model.Node(folder).expanded = true;
}

// Each name that is not UTF-8 becomes a host row with the EILSEQ refusal text, once for each
// folder whose files are listed.
std::vector<std::u16string> ProjectTree::ListFiles(std::u16string_view folder)
{
    std::vector<std::u16string> unconvertible;
    std::vector<std::u16string> names = ListFolder(m_root, folder, false, &unconvertible);
    for (const std::u16string& name : unconvertible)
        m_host.ReportRefusedFile(JoinPath(folder, name), support::ContentRefusalText(EILSEQ));
    return names;
}

// At this level a name is trimmed before the case-sensitive ".t" test ("a.t " matches, "A.T" does
// not), and only these files get an outline job.
void ProjectTree::ScanSourceFolder(TreeNodeId parent, std::u16string_view folder)
{
    for (const auto& name : ListFiles(folder)) {
        if (!EndsWith(TrimWhiteSpace(name), u".t"))
            continue;
        const TreeNodeId node = m_model.Add(parent, name, ProjectNodeKind::SourceFile, kImageSourceFile);
        AddFileSymbols(node, JoinPath(folder, name));
    }
    for (const auto& name : ListFolder(m_root, folder, true)) {
        // Names beginning with '.' are left out at every level.
        if (name.starts_with(u'.'))
            continue;
        const TreeNodeId node = m_model.Add(parent, name, ProjectNodeKind::Folder, kImageFolder);
        // The resource folder lists all its files as resources, collapsed; every other folder is
        // scanned recursively from depth 1.
        if (IsSamePath(name, kResourceFolderName)) {
            AddResourceFiles(node, JoinPath(folder, name));
            m_model.Node(node).expanded = false;
        } else {
            ScanSubFolder(node, JoinPath(folder, name), 1);
        }
        m_model.SortChildrenByKind(node);
    }
}

// Files of sub-folders are shown without any outline job, so their symbols are never read. A
// lowercase ".t" test without trimming picks them, so "B.T" matches.
void ProjectTree::ScanSubFolder(TreeNodeId parent, std::u16string_view folder, int depth)
{
    for (const auto& name : ListFiles(folder)) {
        if (EndsWith(Lower(name), u".t"))
            m_model.Add(parent, name, ProjectNodeKind::SourceFile, kImageSourceFile);
    }
    // Each level is reached from the project folder again, one component
    // at a time: a chain of folders deeper than any project needs is shown
    // only to this depth, so neither the time nor the stack grows with it.
    if (depth >= kMostFolderLevels)
        return;
    for (const auto& name : ListFolder(m_root, folder, true)) {
        if (name.starts_with(u'.'))
            continue;
        const TreeNodeId node = m_model.Add(parent, name, ProjectNodeKind::Folder, kImageFolder);
        ScanSubFolder(node, JoinPath(folder, name), depth + 1);
        m_model.SortChildrenByKind(node);
    }
}

// Trims and lowercases first, so "Logo.PNG " gets the picture image; any other name gets the
// other-file image.
int32_t ProjectTree::ResourceImage(std::u16string_view name)
{
    const std::u16string lower = Lower(TrimWhiteSpace(name));
    for (std::u16string_view picture : {u".jpg", u".bmp", u".png", u".ico"})
        if (EndsWith(lower, picture))
            return kImagePicture;
    return kImageOtherFile;
}

void ProjectTree::AddResourceFiles(TreeNodeId parent, std::u16string_view folder)
{
    for (const auto& name : ListFiles(folder))
        m_model.Add(parent, name, ProjectNodeKind::ResourceFile, ResourceImage(name));
}

void ProjectTree::AddTllModules(TreeNodeId parent, std::u16string_view folder)
{
    // The source folder: the scan of its sources has named what it skips.
    for (const auto& name : ListFolder(m_root, folder, false)) {
        if (!EndsWith(Lower(TrimWhiteSpace(name)), u".tll"))
            continue;
        const TreeNodeId node = m_model.Add(parent, name, ProjectNodeKind::Module, kImageModule);
        AddTllExports(node, JoinPath(folder, name));
    }
}

namespace {

// The file's bytes through the project's one reader: a regular file
// reached from the project folder without following a link, never waiting
// on a pipe. The reader's errno when it refuses anything but a missing
// file.
bool ReadProjectFile(const OutlineJob& job, std::string& bytes, int& refusal)
{
    // The reader takes the project folder and the file's path separately, so the file is reached
    // from the project folder.
    const support::FileReadOutcome outcome =
        support::ReadContentFile(ToFileSystemPath(job.root), ToFileSystemPath(job.path), bytes);
    if (outcome == support::FileReadOutcome::Read)
        return true;
    // errno is read right after the call, before anything else can change it; a missing file
    // leaves refusal at 0, so it gets no row.
    const int error = errno;
    if (outcome != support::FileReadOutcome::Missing)
        refusal = error;
    // Cleared so that the engine and the digest never see a partial read.
    bytes.clear();
    return false;
}

FileOutline OutlineWithinBudget(const OutlineJob& job, OutlineBudget& budget)
{
    FileOutline outline;
    outline.job = job;
    std::string bytes;
    outline.read = ReadProjectFile(job, bytes, outline.refusal);
    // A file not read has no digest, as one that cannot be opened.
    outline.md5 = outline.read ? CMD5Checksum::OfBytes(bytes) : std::u16string();
    // An unread file has an empty digest, which equals the empty previousMd5 of a file with no
    // recorded digest, so after a fill such a file comes back Unchanged and is not parsed.
    if (outline.md5 == job.previousMd5) {
        outline.outcome = FileOutline::Outcome::Unchanged;
        return outline;
    }
    // A module yields its export list and a separate description text; a source file yields only
    // its outline.
    if (job.module) {
        const TGetTllInfo module = TGetTllInfo::OfBytes(bytes);
        outline.text = module.getBuff();
        outline.description = module.getDes();
    } else {
        outline.text = TGetFunAndGlobalvarInfo::OfBytes(bytes).getBuff();
    }
    // Swapping with an empty string gives back the file's bytes before the symbols are counted, so
    // only the outline is held from here on.
    std::string().swap(bytes);
    outline.symbols = CountOutlineSymbols(outline.text);
    // Admits into the caller's budget; a file that does not fit has its text and description given
    // back at once and carries only its count.
    if (!budget.Admit(job.path, outline.symbols)) {
        outline.outcome = FileOutline::Outcome::OverBudget;
        std::u16string().swap(outline.text);
        std::u16string().swap(outline.description);
        return outline;
    }
    outline.outcome = FileOutline::Outcome::Outlined;
    return outline;
}

} // namespace

// An allocation failure anywhere in reading, outlining or counting becomes OutOfMemory, with no
// digest and no refusal; other exceptions are not caught.
FileOutline OutlineProjectFile(const OutlineJob& job, OutlineBudget& budget)
{
    try {
        return OutlineWithinBudget(job, budget);
    } catch (const std::bad_alloc&) {
        FileOutline outline;
        outline.job = job;
        outline.outcome = FileOutline::Outcome::OutOfMemory;
        return outline;
    }
}

// previousMd5 stays empty for a path with no recorded digest.
OutlineJob ProjectTree::JobFor(TreeNodeId node, std::u16string_view path, bool module) const
{
    OutlineJob job;
    job.root = m_root;
    job.node = node;
    job.path.assign(path);
    job.module = module;
    const auto cached = m_fileHashes.find(job.path);
    if (cached != m_fileHashes.end())
        job.previousMd5 = cached->second;
    return job;
}

void ProjectTree::OutlineNow(const OutlineJob& job)
{
    // The budget decides again when the outline is taken in; this copy
    // only lets an outline that cannot fit go at once.
    OutlineBudget budget = m_budget;
    FileOutline outline = OutlineProjectFile(job, budget);
    TakeOutline(std::move(outline));
}

// A refusal is reported whatever happens next, even when the node has gone or the outcome is
// Unchanged.
void ProjectTree::TakeOutline(FileOutline outline)
{
    const OutlineJob& job = outline.job;
    if (outline.refusal != 0)
        m_host.ReportRefusedFile(job.path, support::ContentRefusalText(outline.refusal));
    // A node deleted or renamed since the file was read shows another file
    // now, or none.
    if (job.node != kNoNode && (!m_model.Exists(job.node) || OutlinedFileOf(job.node) != job.path))
        return;
    switch (outline.outcome) {
    // The tables keep the symbols parsed earlier, and ShowOutline still rebuilds the node's
    // children from them.
    case FileOutline::Outcome::Unchanged:
        break;
    case FileOutline::Outcome::OutOfMemory:
        DropOutline(job);
        m_host.ReportRefusedFile(job.path, support::ContentRefusalText(ENOMEM));
        return;
    case FileOutline::Outcome::OverBudget:
        DropOutline(job);
        m_host.ReportOutlineLeftOut(job.path);
        return;
    case FileOutline::Outcome::Outlined:
        // The worker admitted the file only into its own copy of the budget, so m_budget decides
        // here.
        if (!m_budget.Admit(job.path, outline.symbols)) {
            DropOutline(job);
            m_host.ReportOutlineLeftOut(job.path);
            return;
        }
        // The digest is recorded before the parse; when the parse runs out of memory, DropOutline
        // erases it again so that the file is outlined next time.
        m_fileHashes[job.path] = outline.md5;
        const bool parsed = ParseWithinMemory(job, [&] {
            if (job.module) {
                m_symbols.ParseTllExports(job.path, outline.text);
                m_symbols.ParseTllDescription(job.path, outline.description);
            } else {
                m_symbols.ParseFileSymbols(job.path, outline.text);
            }
        });
        if (!parsed)
            return;
        break;
    }
    ShowOutline(job);
}

// The run check comes first, so nothing of a replaced fill reaches the tables.
void ProjectTree::TakeChunk(std::uint64_t run, std::vector<FileOutline> chunk, bool last)
{
    if (run != m_outlineRun)
        return; // a fill that another fill replaced
    for (FileOutline& outline : chunk) {
        // A file saved since the fill began was outlined then, from its
        // newer content.
        if (m_fileHashes.contains(outline.job.path))
            continue;
        TakeOutline(std::move(outline));
    }
    // Outlining stays true until the chunk marked last arrives, even when every outline in it was
    // skipped.
    if (last)
        m_outlining = false;
    NotifyChanged();
}

// m_parseCount counts only parses that completed.
bool ProjectTree::ParseWithinMemory(const OutlineJob& job, const std::function<void()>& parse)
{
    try {
        parse();
        ++m_parseCount;
        return true;
    } catch (const std::bad_alloc&) {
        // The tree goes on with the next file.
        DropOutline(job);
        m_host.ReportRefusedFile(job.path, support::ContentRefusalText(ENOMEM));
        return false;
    }
}

// The children go only when the node exists; with kNoNode only the digest, budget share and
// symbols are cleared.
void ProjectTree::DropOutline(const OutlineJob& job)
{
    ForgetFile(job.path);
    if (job.node != kNoNode && m_model.Exists(job.node))
        m_model.DeleteChildren(job.node);
}

// Digest, budget share and table entries go together, so the next outline of the path starts from
// nothing.
void ProjectTree::ForgetFile(std::u16string_view path)
{
    m_fileHashes.erase(std::u16string(path));
    m_budget.Release(path);
    m_symbols.ClearFileSymbols(path);
}

// A module is resolved from the current SourceDir and the node's text rather than from the node's
// place in the tree.
std::u16string ProjectTree::OutlinedFileOf(TreeNodeId node) const
{
    // A module is a file of the source folder, shown under "TLL模块".
    if (m_model.Node(node).kind == ProjectNodeKind::Module)
        return JoinPath(m_project().SourceDir, m_model.Node(node).text);
    return GetItemPath(node);
}

// The job is built only to carry the node, path and kind to DropOutline; the row uses the ENOMEM
// text.
void ProjectTree::OutlineNotShown(TreeNodeId node)
{
    if (!m_model.Exists(node))
        return;
    const bool module = m_model.Node(node).kind == ProjectNodeKind::Module;
    const std::u16string path = OutlinedFileOf(node);
    DropOutline(JobFor(node, path, module));
    m_host.ReportRefusedFile(path, support::ContentRefusalText(ENOMEM));
    NotifyChanged();
}

// Nodes are built from the tables and not from the outline text, which is why an Unchanged outline
// still shows the earlier symbols.
void ProjectTree::ShowOutline(const OutlineJob& job)
{
    if (job.node == kNoNode)
        return;
    try {
        if (job.module)
            FillExportNodes(job.node, job.path);
        else
            FillSymbolNodes(job.node, job.path);
    } catch (const std::bad_alloc&) {
        DropOutline(job);
        m_host.ReportRefusedFile(job.path, support::ContentRefusalText(ENOMEM));
    }
}

// Children are added in this order: exports, globals, then functions, each with its line so that a
// double click can go there.
void ProjectTree::FillSymbolNodes(TreeNodeId node, std::u16string_view path)
{
    m_model.DeleteChildren(node);
    const TreeFileSymbols symbols = m_symbols.GetFileSymbols(path);
    for (const auto& symbol : symbols.exports)
        m_model.Add(node, symbol.text, ProjectNodeKind::Symbol, kImageExport, symbol.line);
    for (const auto& symbol : symbols.globals)
        m_model.Add(node, symbol.text, ProjectNodeKind::Symbol, kImageVariable, symbol.line);
    for (const auto& symbol : symbols.functions)
        m_model.Add(node, symbol.text, ProjectNodeKind::Symbol, kImageFunction, symbol.line);
}

// A module shows only its exports, sorted by text, without lines.
void ProjectTree::FillExportNodes(TreeNodeId node, std::u16string_view path)
{
    m_model.DeleteChildren(node);
    for (const auto& symbol : m_symbols.GetFileSymbols(path).exports)
        m_model.Add(node, symbol.text, ProjectNodeKind::ModuleExport, kImageExport);
    m_model.SortChildrenByText(node);
}

// During a fill the job is only gathered; at any other time the file is outlined at once on this
// thread.
void ProjectTree::AddFileSymbols(TreeNodeId node, std::u16string_view path)
{
    if (m_gathering)
        m_gathering->push_back(JobFor(node, path, false));
    else
        OutlineNow(JobFor(node, path, false));
}

void ProjectTree::AddTllExports(TreeNodeId node, std::u16string_view path)
{
    if (m_gathering)
        m_gathering->push_back(JobFor(node, path, true));
    else
        OutlineNow(JobFor(node, path, true));
}

// The project folder is taken again from the current project, because the file may be saved before
// or after a fill.
void ProjectTree::RefreshFileSymbols(std::u16string_view path)
{
    m_root = m_project().ProjectDir;
    OutlineJob job = JobFor(FindSourceFileNode(path), path, false);
    // The node is looked for after the parse, as the tables take the file
    // whether the tree shows it or not.
    const TreeNodeId node = job.node;
    job.node = kNoNode;
    OutlineBudget budget = m_budget;
    FileOutline outline = OutlineProjectFile(job, budget);
    // An unchanged file is neither parsed nor shown again; only a refusal is reported.
    if (outline.outcome == FileOutline::Outcome::Unchanged) {
        if (outline.refusal != 0)
            m_host.ReportRefusedFile(path, support::ContentRefusalText(outline.refusal));
        return;
    }
    outline.job.node = node;
    TakeOutline(std::move(outline));
    // With no node showing the file the model did not change, so no change is signalled.
    if (node != kNoNode)
        NotifyChanged();
}

// Only the first top-level node is renamed, and only while a project is open, so the placeholder
// keeps its text.
void ProjectTree::RetitleRoot(std::u16string_view applicationName)
{
    const TreeNodeId root = m_model.FirstRoot();
    const ProjectState state = m_project();
    if (root == kNoNode || !state.IsOpen)
        return;
    m_model.Node(root).text = u"项目管理-" + state.ProjectName + u"(当前云应用：" + std::u16string(applicationName) + u")";
    NotifyChanged();
}

// An empty relative path gives the source folder itself.
std::u16string ProjectTree::GetItemPath(TreeNodeId node) const
{
    const std::u16string relative = m_model.RelativePath(node);
    const std::u16string sourceDir = m_project().SourceDir;
    return relative.empty() ? sourceDir : JoinPath(sourceDir, relative);
}

// Walks the whole tree each time and returns the first source file whose path is exactly equal.
TreeNodeId ProjectTree::FindSourceFileNode(std::u16string_view path) const
{
    for (TreeNodeId node : m_model.InTreeOrder()) {
        if (m_model.Node(node).kind == ProjectNodeKind::SourceFile && GetItemPath(node) == path)
            return node;
    }
    return kNoNode;
}

void ProjectTree::OnClick(TreeNodeId node)
{
    // Recorded even for a node that does not exist; ContextItem() filters that out.
    m_contextItem = node;
    if (!m_model.Exists(node))
        return;
    const TreeNode& item = m_model.Node(node);
    const ProjectState state = m_project();
    switch (item.kind) {
    case ProjectNodeKind::Project:
        if (state.IsOpen)
            m_host.ShowProjectProperties(state.ProjectName, state.ProjectFile);
        break;
    case ProjectNodeKind::SourceFile:
        m_host.ShowFileProperties(item.text, GetItemPath(node));
        break;
    case ProjectNodeKind::Interface: {
        // The interface's parent, the interface folder, is passed as the group with the
        // description's parts.
        const auto parts = SplitFunctionDescription(m_symbols.FindFunctionText(item.text));
        m_host.ShowFunctionDescription(m_model.Node(item.parent).text, item.text, parts);
        break;
    }
    case ProjectNodeKind::ModuleExport:
        ShowModuleExportDescription(node);
        break;
    default:
        break;
    }
}

void ProjectTree::ShowModuleExportDescription(TreeNodeId node)
{
    const TreeNode& item = m_model.Node(node);
    if (!m_model.Exists(item.parent) || m_model.Node(item.parent).kind != ProjectNodeKind::Module)
        return;
    // The export's text up to '(' is the name looked up in the module's description; an empty
    // description shows nothing.
    const std::u16string name(BeforeParenthesis(item.text));
    const std::u16string modulePath = JoinPath(m_project().SourceDir, m_model.Node(item.parent).text);
    const std::u16string text = m_symbols.GetTllFunctionDescription(modulePath, name);
    if (text.empty())
        return;
    m_host.ShowFunctionDescription(u"", name, SplitFunctionDescription(text));
}

void ProjectTree::OnDoubleClick(TreeNodeId node)
{
    // Top-level nodes such as the project and the interface folder do nothing on a double click.
    if (!m_model.Exists(node) || m_model.Parent(node) == kNoNode)
        return;
    const TreeNode& item = m_model.Node(node);
    const TreeNodeId parent = item.parent;
    if (item.kind == ProjectNodeKind::Symbol) {
        // Only symbols under a source file with a line of 0 or more lead to the editor.
        if (m_model.Node(parent).kind != ProjectNodeKind::SourceFile || item.line < 0)
            return;
        const std::u16string path = GetItemPath(parent);
        // The file is opened through the content opener only to check that it can still be reached
        // from the project folder before the host goes to the line.
        const support::OwnedDescriptor file(
            support::OpenContentFile(ToFileSystemPath(m_project().ProjectDir), ToFileSystemPath(path)));
        if (file.valid())
            m_host.GoToLineAndSelect(path, item.line, BeforeParenthesis(item.text));
        return;
    }
    switch (item.kind) {
    case ProjectNodeKind::SourceFile:
        m_host.OpenScriptFile(GetItemPath(node));
        // After a file opens, the context item is cleared so that later commands do not act on the
        // clicked node.
        m_contextItem = kNoNode;
        break;
    case ProjectNodeKind::ResourceFile:
        OpenResource(GetItemPath(node));
        m_contextItem = kNoNode;
        break;
    case ProjectNodeKind::Interface:
        m_host.GoToEntryFileFunction(item.text);
        m_contextItem = kNoNode;
        break;
    default:
        break;
    }
}

void ProjectTree::OpenResource(std::u16string_view path)
{
    // An empty refusal means the path may be handed over; otherwise the refusal text becomes the
    // host's row.
    const std::u16string refusal = support::HandOverContentPath(ToFileSystemPath(m_project().ProjectDir),
                                                                ToFileSystemPath(path), support::HandedOver::File);
    if (refusal.empty())
        m_host.OpenFileByType(path);
    else
        m_host.ReportRefusedFile(path, refusal);
}

void ProjectTree::OpenFolderWithDesktop(std::u16string_view path)
{
    const std::u16string refusal = support::HandOverContentPath(ToFileSystemPath(m_project().ProjectDir),
                                                                ToFileSystemPath(path), support::HandedOver::Folder);
    if (refusal.empty())
        m_host.OpenWithDesktop(path);
    else
        m_host.ReportRefusedFile(path, refusal);
}

int ProjectTree::OnContextMenu(TreeNodeId node)
{
    m_contextItem = m_model.Exists(node) ? node : kNoNode;
    if (m_contextItem == kNoNode)
        return kNoMenu;
    // The flags are reset on every menu so that no flag of an earlier node carries over.
    m_menuFlags = {};
    const TreeNode& item = m_model.Node(node);
    switch (item.kind) {
    case ProjectNodeKind::Project:
        // The placeholder root is told apart from a project root only by its text.
        return item.text == kNoProjectLoaded ? kMenuLoadProject : kMenuProject;
    case ProjectNodeKind::Folder:
        return kMenuFolder;
    case ProjectNodeKind::ResourceFile:
        return kMenuResourceFile;
    case ProjectNodeKind::SourceFile:
        // Compares only the node's text with the entry file's name, so a file of that name in a
        // sub-folder is flagged too.
        m_menuFlags.entryFileNode = item.text == m_project().EntryFileName;
        return kMenuSourceFile;
    // The module folder and a module share one menu; the flags tell the commands which of them was
    // clicked.
    case ProjectNodeKind::ModuleFolder:
        m_menuFlags.moduleFolderNode = true;
        return kMenuModules;
    case ProjectNodeKind::Module:
        m_menuFlags.moduleNode = true;
        return kMenuModules;
    default:
        return kNoMenu;
    }
}

void ProjectTree::OnBeginLabelEdit(TreeNodeId node)
{
    m_contextItem = node;
    m_labelEditing = true;
}

// The model still holds the text from before the edit, since the window keeps the edited text.
std::u16string ProjectTree::TextToCopy() const
{
    if (!m_labelEditing || ContextItem() == kNoNode)
        return {};
    return m_model.Node(m_contextItem).text;
}
