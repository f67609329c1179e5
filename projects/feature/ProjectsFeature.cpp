/*
 * Construction ties the project file and the loader to the shared current project and to the
 * windows' prompts. Register installs the new and open commands and, when code assistance was
 * handed in first, builds the tree, the properties presenter and the module description editor and
 * wires them to shell events. Most provider answers read a fresh snapshot of the current project.
 * The loader gets this object as its host, so busy checks, saves, closing documents and
 * ProjectOpened come back through the private callbacks, which skip the shell while none is
 * registered.
 */
#include "projects/feature/ProjectsFeature.h"

#include "projects/core/ChosenBuildPaths.h"
#include "projects/core/ProjectFolderGuard.h"
#include "projects/newfile/NewSourceFile.h"
#include "projects/wizard/NewProjectWizard.h"

#include "shell/api/CommandIds.h"

// Members are initialised in declaration order, so m_windows is set before Prompts() is called and
// m_file exists before the loader that references it. The backup-root lambda reads m_shell at each
// call and gives an empty root before Register.
ProjectsFeature::ProjectsFeature(std::unique_ptr<IProjectWindows> windows)
    : m_windows(std::move(windows)),
      m_file(m_current, m_windows->Prompts(),
             [this] { return m_shell ? m_shell->Globals().AutoBackupRoot : std::u16string(); }),
      m_loader(m_current, m_file, m_windows->Prompts(), *this)
{
}

ProjectsFeature::~ProjectsFeature() = default;

void ProjectsFeature::Register(IShell& shell)
{
    m_shell = &shell;
    m_loader.SetIdeVersion(shell.Globals().strIdeVersion);
    // Read at each load: the data folder is known only once the program's
    // environment is set up.
    m_loader.SetProgramFolders(
        [&globals = shell.Globals()] { return ProgramFolders{globals.strAppDir, globals.strDataDir}; });
    shell.SetProjectProvider(this);
    shell.Commands().Install(CommandId::ID_FILE_NEW, [this](int) { NewProject(); });
    shell.Commands().Install(CommandId::ID_FILE_OPEN, [this](int) { OpenProject(); });
    // The function list names the function of an editor's caret.
    shell.Events().Subscribe(ShellEventKind::LastEditorClosed,
                             [this](const ShellEvent&) { m_windows->ClearFunctionPrototype(); });
    // The tree and panes are built only when SetCodeAssistance supplied symbols before this call;
    // setting them later builds nothing.
    if (m_symbols)
        RegisterTreeAndProperties(shell);
}

void ProjectsFeature::SetCodeAssistance(IProjectSymbols* symbols, EditorLinks links)
{
    m_symbols = symbols;
    m_editorLinks = std::move(links);
}

void ProjectsFeature::RegisterTreeAndProperties(IShell& shell)
{
    // The callbacks, in order: a snapshot of the project, a write of a project value, adopting an
    // output folder as chosen here, showing a message, renaming a source through the tree
    // commands, and the output folder in use.
    ProjectProperties::Environment environment{
        [this] { return m_current.Snapshot(); },
        [this](std::u16string_view section, std::u16string_view key, std::u16string_view value) {
            return m_file.SetProjectValue(section, key, value);
        },
        [this](std::u16string_view folder) { UseOutputDir(folder, true); },
        [this](std::u16string_view text) { m_windows->Prompts().ShowMessage(text); },
        [this](std::u16string_view oldPath, std::u16string_view newName) {
            // m_treeCommands is created further down in this method, so a rename asked for before
            // then returns false instead of dereferencing null.
            return m_treeCommands && m_treeCommands->RenameSourceFile(oldPath, newName);
        },
        [this] { return UsedOutputDir(); },
    };
    m_properties = std::make_unique<ProjectProperties>(std::move(environment), shell.Globals().DefaultVersionInfo);
    // The host keeps references to *m_properties and m_editorLinks, so it is created after the
    // presenter, and both are members that outlive it.
    m_treeHost = std::make_unique<ProjectTreeShellHost>(shell, *m_properties, m_editorLinks,
                                                        [this](std::u16string_view folder) { return CreateSourceFileIn(folder); });
    m_tree = std::make_unique<ProjectTree>([this] { return m_current.Snapshot(); }, *m_symbols, *m_treeHost);
    // With outlining on a worker, finished outlines are posted to the UI thread through the
    // bridge, and the outlining is stopped when the shell shuts down.
    if (m_outlineOnWorker) {
        m_tree->SetOutlineInBackground([&shell](std::function<void()> work) { shell.Bridge().PostToUi(std::move(work)); });
        shell.Events().Subscribe(ShellEventKind::ShuttingDown, [this](const ShellEvent&) { m_tree->StopOutlining(); });
    }
    m_treeCommands = std::make_unique<ProjectTreeCommands>(*m_tree, m_windows->Prompts());
    TllDescriptionEditor::Environment tll{
        [this] {
            const ProjectState state = m_current.Snapshot();
            return TllInfoPath(state.ProjectDir, state.ProjectName);
        },
        [this] {
            std::vector<std::u16string> prototypes;
            for (const TreeSymbol& symbol : m_symbols->AllSourceExports())
                prototypes.push_back(symbol.text);
            return prototypes;
        },
        [this](std::u16string_view text) { m_current.SetTllDescriptionText(text); },
        [this](std::u16string_view text) { m_windows->Prompts().ShowMessage(text); },
    };
    m_tllEditor = std::make_unique<TllDescriptionEditor>(std::move(tll));

    shell.SetPaneContent(CommandId::ID_VIEW_PROJFILE, [this, &shell](wxWindow* pane) {
        // The busy predicate reads the shell's atomic busy flag at each call, so the tree sees
        // whether a job is running at that moment.
        return m_windows->CreateProjectTreePane(pane, *m_tree, *m_treeCommands, [&shell] { return shell.Busy().load(); });
    });
    shell.SetPaneContent(CommandId::ID_VIEW_PROPERTIESWND, [this](wxWindow* pane) {
        return m_windows->CreatePropertiesPane(pane, *m_properties, m_editorLinks);
    });
    // For each opened project, the tree refills from the new snapshot and the properties pane
    // switches to that project's own properties.
    shell.Events().Subscribe(ShellEventKind::ProjectOpened, [this](const ShellEvent&) {
        m_tree->FillProjectTree();
        const ProjectState state = m_current.Snapshot();
        m_properties->ShowProjectProperties(state.ProjectName, state.ProjectFile);
    });
    shell.Events().Subscribe(ShellEventKind::DocumentClosed,
                             [this](const ShellEvent& event) { m_properties->ForgetFile(event.path); });
    // The saved file's symbols are read again for the tree, and the module description editor
    // reloads only if it is visible (refreshOnly).
    shell.Events().Subscribe(ShellEventKind::DocumentSaved, [this](const ShellEvent& event) {
        m_tree->RefreshFileSymbols(event.path);
        m_windows->ShowTllDescriptionEditor(*m_tllEditor, true);
    });
    // The second callback enables the command only for a module project.
    shell.Commands().Install(
        CommandId::ID_BTN_TLLINFO, [this](int) { m_windows->ShowTllDescriptionEditor(*m_tllEditor, false); },
        [this](int) { return IsModuleProject(); });
}

// Runs the new-file dialog in the folder, with the project folder known. It returns only the part
// after the last '/', so "/p/src/main.x" gives "main.x", and a path without a slash comes back
// whole. The result is empty when the dialog does not end with OK.
std::u16string ProjectsFeature::CreateSourceFileIn(std::u16string_view folder)
{
    NewSourceFile dialog(m_windows->Prompts(), [this](std::u16string_view path) { OpenScriptFile(path); });
    dialog.location.assign(folder);
    dialog.projectFolder = m_current.Snapshot().ProjectDir;
    if (!m_windows->ShowNewFileDialog(dialog))
        return {};
    const std::u16string path = dialog.FilePath();
    const auto slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool ProjectsFeature::IsProjectOpen() const
{
    return m_current.Snapshot().IsOpen;
}

bool ProjectsFeature::IsModuleProject() const
{
    return m_current.Snapshot().ProjectType == kModuleProject;
}

std::u16string ProjectsFeature::EntryFilePath() const
{
    const ProjectState state = m_current.Snapshot();
    // Empty while no project is open, even if the snapshot still holds an entry path.
    return state.IsOpen ? state.EntryFilePath : std::u16string();
}

bool ProjectsFeature::UsesEnglishKeywords() const
{
    return m_current.Snapshot().KeywordLanguage == kEnglishKeywords;
}

std::u16string ProjectsFeature::OutputDir() const
{
    return m_current.Snapshot().OutputDir;
}

std::u16string ProjectsFeature::UsedOutputDir() const
{
    // The :: prefix calls the free function of the same name, not this member again.
    return ::UsedOutputDir(m_current.Snapshot());
}

std::u16string ProjectsFeature::BuildDir() const
{
    return m_current.Snapshot().BuildDir;
}

// Without a project file SetProjectValue writes nothing.
void ProjectsFeature::SetOutputDir(std::u16string_view folder, bool chosenHere)
{
    UseOutputDir(folder, chosenHere);
    // Besides updating the state in memory, the folder is written to the project file under
    // ProjInfo/BuildPath.
    m_file.SetProjectValue(u"ProjInfo", u"BuildPath", folder);
}

void ProjectsFeature::UseOutputDir(std::u16string_view folder, bool chosenHere)
{
    const ProjectState state = m_current.Snapshot();
    // The folder is marked as chosen when it was chosen here, or when it equals an output folder
    // already marked chosen. For example, applying the same chosen folder again with chosenHere
    // false keeps its mark, while a different folder clears it.
    m_current.SetOutputDir(folder, chosenHere || (state.OutputDirChosen && state.OutputDir == folder));
    // Only a choice made here is remembered for the project file in the user's settings.
    if (chosenHere)
        RememberChosenBuildPath(state.ProjectFile, folder);
}

void ProjectsFeature::ShowFileProperties(std::u16string_view fileName, std::u16string_view path)
{
    // Skipped before the panes exist, and while the presenter's browse is in progress, so the grid
    // is not replaced under it.
    if (m_properties && !m_properties->browseInProgress)
        m_properties->ShowFileProperties(fileName, path);
}

std::u16string ProjectsFeature::ProjectName() const
{
    return m_current.Snapshot().ProjectName;
}

std::u16string ProjectsFeature::ProjectFilePath() const
{
    return m_current.ProjectFile();
}

bool ProjectsFeature::LoadProject(std::u16string_view path)
{
    return m_loader.LoadProject(path);
}

bool ProjectsFeature::NewProject()
{
    // Refused with a message while the shell is busy or a backup runs, before any dialog opens.
    if (IsBusy()) {
        m_windows->Prompts().ShowMessage(kProjectSwitchBusyMessage);
        return false;
    }
    // Without a shell, the wizard gets an empty context.
    NewProjectContext context;
    if (m_shell) {
        context.programFolder = m_shell->Globals().strAppDir;
        context.settingsFile = m_shell->Globals().strSettingsFile;
        context.ideVersion = m_shell->Globals().strIdeVersion;
    }
    NewProjectWizard wizard(m_current, m_file, m_windows->Prompts(), *this, std::move(context));
    // The wizard is initialised before the dialog shows it. After OK, the load takes the project
    // file path from the current project that the wizard worked on.
    wizard.OnInitDialog();
    if (!m_windows->ShowNewProjectDialog(wizard))
        return false;
    return m_loader.LoadProject(m_current.ProjectFile());
}

bool ProjectsFeature::OpenProject()
{
    if (IsBusy()) {
        m_windows->Prompts().ShowMessage(kProjectSwitchBusyMessage);
        return false;
    }
    if (!m_loader.OpenProjectDialog())
        return false;
    // The frame title is refreshed only after a successful open.
    if (m_shell)
        m_shell->RefreshFrameTitle();
    return true;
}

// Unlike CreateSourceFileIn, the dialog gets no project folder, and only whether it ended with OK
// is returned.
bool ProjectsFeature::NewSourceFileIn(std::u16string_view folder)
{
    NewSourceFile dialog(m_windows->Prompts(), [this](std::u16string_view path) { OpenScriptFile(path); });
    dialog.location.assign(folder);
    return m_windows->ShowNewFileDialog(dialog);
}

bool ProjectsFeature::IsBusy() const
{
    // Busy when the shell's flag is set or the backups hook reports a running copy; an unset hook
    // counts as not busy.
    return (m_shell && m_shell->Busy()) || (m_backupRunning && m_backupRunning());
}

bool ProjectsFeature::SaveAllDocuments(std::u16string_view notDone)
{
    // Without a shell there is nothing to save, so it reports success.
    return !m_shell || m_shell->SaveAllDocuments(notDone);
}

bool ProjectsFeature::CloseDocumentsForProjectSwitch()
{
    // If the shell does not close the editors, the switch stops here and the grid and outlines are
    // left untouched.
    if (m_shell && !m_shell->CloseEditorDocuments(m_shell->Globals().Settings.startPageClose))
        return false;
    // The grid must not keep the old project's file or one of its sources:
    // an edit there would rename a file of the closed project.
    if (m_properties)
        m_properties->ShowNothing();
    // Nor may the old project's outlines, still on their way from the
    // worker, fill the emptied symbol tables again.
    if (m_tree)
        m_tree->CancelOutlining();
    return true;
}

void ProjectsFeature::ProjectOpened(std::u16string_view projectFile)
{
    // The event carries the project file path; the handlers subscribed in
    // RegisterTreeAndProperties react to it.
    if (m_shell)
        m_shell->Events().Publish({ShellEventKind::ProjectOpened, std::u16string(projectFile)});
}

void ProjectsFeature::OpenScriptFile(std::u16string_view path)
{
    if (m_shell)
        m_shell->OpenDocument(DocumentKind::Script, path);
}

void ProjectsFeature::AddToRecentFileList(std::u16string_view path)
{
    if (m_shell)
        m_shell->AddToRecentFileList(path);
}

void ProjectsFeature::RemoveRecentFile(std::u16string_view path)
{
    if (m_shell)
        m_shell->RemoveRecentFile(path);
}

void ProjectsFeature::SetFrameTitle(std::u16string_view title)
{
    if (m_shell)
        m_shell->SetFrameTitle(title);
}

void ProjectsFeature::ReportRefusedFile(std::u16string_view path, std::u16string_view reason)
{
    if (m_shell)
        m_shell->AddOutputRow(RefusedFileRow(path, reason));
}
