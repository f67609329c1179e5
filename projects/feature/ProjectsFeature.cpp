#include "projects/feature/ProjectsFeature.h"

#include "projects/newfile/NewSourceFile.h"
#include "projects/wizard/NewProjectWizard.h"

#include "shell/api/CommandIds.h"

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
    shell.SetProjectProvider(this);
    shell.Commands().Install(CommandId::ID_FILE_NEW, [this](int) { NewProject(); });
    shell.Commands().Install(CommandId::ID_FILE_OPEN, [this](int) { OpenProject(); });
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
    return state.IsOpen ? state.EntryFilePath : std::u16string();
}

bool ProjectsFeature::UsesEnglishKeywords() const
{
    return m_current.Snapshot().KeywordLanguage == kEnglishKeywords;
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
    if (IsBusy()) {
        m_windows->Prompts().ShowMessage(kProjectSwitchBusyMessage);
        return false;
    }
    NewProjectContext context;
    if (m_shell) {
        context.programFolder = m_shell->Globals().strAppDir;
        context.settingsFile = m_shell->Globals().strSettingsFile;
        context.ideVersion = m_shell->Globals().strIdeVersion;
    }
    NewProjectWizard wizard(m_current, m_file, m_windows->Prompts(), *this, std::move(context));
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
    if (m_shell)
        m_shell->RefreshFrameTitle();
    return true;
}

bool ProjectsFeature::NewSourceFileIn(std::u16string_view folder)
{
    NewSourceFile dialog(m_windows->Prompts(), [this](std::u16string_view path) { OpenScriptFile(path); });
    dialog.location.assign(folder);
    return m_windows->ShowNewFileDialog(dialog);
}

bool ProjectsFeature::IsBusy() const
{
    return (m_shell && m_shell->Busy()) || (m_backupRunning && m_backupRunning());
}

void ProjectsFeature::SaveAllDocuments()
{
    if (m_shell)
        m_shell->SaveAllDocuments();
}

void ProjectsFeature::CloseDocumentsForProjectSwitch()
{
    if (m_shell)
        m_shell->CloseEditorDocuments(m_shell->Globals().Settings.startPageClose);
}

void ProjectsFeature::ProjectOpened(std::u16string_view projectFile)
{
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
