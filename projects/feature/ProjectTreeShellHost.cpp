/*
 * Forwards each request of the project tree to the shell, to the properties presenter or to the
 * hooks handed in at construction, and keeps nothing between calls apart from those references.
 * The go-to-line link and the new-file callback may be empty, and then the calls that need them
 * return false or an empty name instead of acting.
 */
#include "projects/feature/ProjectTreeShellHost.h"

#include "projects/core/ProjectHost.h"
#include "projects/tree/OutlineBudget.h"

#include "shell/api/CommandIds.h"

ProjectTreeShellHost::ProjectTreeShellHost(IShell& shell, ProjectProperties& properties, const EditorLinks& links,
                                           std::function<std::u16string(std::u16string_view)> newSourceFileIn)
    : m_shell(shell), m_properties(properties), m_links(links), m_newSourceFileIn(std::move(newSourceFileIn))
{
}

void ProjectTreeShellHost::ShowProjectProperties(std::u16string_view projectName, std::u16string_view projectFile)
{
    m_properties.ShowProjectProperties(projectName, projectFile);
}

void ProjectTreeShellHost::ShowFileProperties(std::u16string_view fileName, std::u16string_view path)
{
    m_properties.ShowFileProperties(fileName, path);
}

void ProjectTreeShellHost::ShowFunctionDescription(std::u16string_view owner, std::u16string_view name,
                                                   const FunctionDescriptionParts& parts)
{
    m_shell.ShowFunctionDescription(
        {std::u16string(owner), std::u16string(name), parts.prototype, parts.description, parts.example});
}

void ProjectTreeShellHost::OpenScriptFile(std::u16string_view path)
{
    m_shell.OpenDocument(DocumentKind::Script, path);
}

// Succeeds only when the shell could bring the script's view to the front and a go-to-line link
// was wired. The link then moves the caret in the view that is now active, so the activation has
// to come first.
bool ProjectTreeShellHost::GoToLineAndSelect(std::u16string_view path, int line, std::u16string_view word)
{
    if (!m_shell.ActivateScriptView(path) || !m_links.goToLineInActive)
        return false;
    m_links.goToLineInActive(line, word);
    return true;
}

void ProjectTreeShellHost::OpenWithDesktop(std::u16string_view path)
{
    m_shell.OpenFolderInFileManager(path);
}

void ProjectTreeShellHost::OpenFileByType(std::u16string_view path)
{
    m_shell.OpenFileByType(path);
}

void ProjectTreeShellHost::GoToEntryFileFunction(std::u16string_view name)
{
    m_shell.GoToEntryFileFunction(name);
}

void ProjectTreeShellHost::RenameOpenDocument(std::u16string_view oldPath, std::u16string_view newPath)
{
    m_shell.RenameOpenDocument(oldPath, newPath);
}

// Besides closing the views, the shell's navigation entries for the path are dropped, so none is
// left naming the closed file.
void ProjectTreeShellHost::CloseDocumentsOfFile(std::u16string_view path)
{
    m_shell.CloseDocumentsOfFile(path);
    m_shell.RemoveNavigationEntries(path);
}

void ProjectTreeShellHost::SaveAllDocuments()
{
    m_shell.SaveAllDocuments({});
}

std::u16string ProjectTreeShellHost::NewSourceFileIn(std::u16string_view folder)
{
    // Returns an empty name when no creator was wired, or when the creator made no file.
    return m_newSourceFileIn ? m_newSourceFileIn(folder) : std::u16string();
}

void ProjectTreeShellHost::RunCommand(int commandId)
{
    // The tree's "调试" item reaches the greyed start command as F5 does.
    if (commandId == CommandId::ID_DEBUG_START)
        m_shell.Commands().RunFromKey(commandId);
    else
        m_shell.Commands().Run(commandId);
}

void ProjectTreeShellHost::ShowPropertiesPane()
{
    m_shell.ShowPane(CommandId::ID_VIEW_PROPERTIESWND);
}

// Read from the shell's settings at each call, so a change there shows without building the host
// again.
std::u16string ProjectTreeShellHost::CloudAppName() const
{
    return m_shell.Globals().Settings.uploadAppName;
}

// Uses the same row as ProjectsFeature::ReportRefusedFile, built by RefusedFileRow.
void ProjectTreeShellHost::ReportRefusedFile(std::u16string_view path, std::u16string_view reason)
{
    m_shell.AddOutputRow(RefusedFileRow(path, reason));
}

void ProjectTreeShellHost::ReportOutlineLeftOut(std::u16string_view path)
{
    m_shell.AddOutputRow(u">" + std::u16string(path) + u"：" + std::u16string(kOutlineLeftOutText));
}
