/*
 * Holds the open project's values behind one mutex that every member locks for its whole body. A
 * worker's Snapshot therefore never sees a SetCurrentProject or Restore half done.
 */
#include "projects/core/CurrentProject.h"

ProjectState CurrentProject::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made under the lock and stays valid after it is released.
    return m_state;
}

void CurrentProject::Restore(const ProjectState& state)
{
    std::lock_guard lock(m_mutex);
    // IsOpen, OutputDirChosen and the description fields are replaced along with everything else.
    m_state = state;
}

void CurrentProject::SetCurrentProject(std::u16string_view projectDir, std::u16string_view projectName,
                                       std::u16string_view projectFile, std::u16string_view sourceDir,
                                       std::u16string_view entryFilePath, std::u16string_view entryFileName,
                                       std::u16string_view packageExtraItem, std::u16string_view buildDir,
                                       std::u16string_view compileDir, int32_t keywordLanguage)
{
    std::lock_guard lock(m_mutex);
    // ProjectType, OutputDir, OutputDirChosen and the description fields keep their earlier
    // values; other setters change them.
    m_state.ProjectDir.assign(projectDir);
    m_state.ProjectName.assign(projectName);
    m_state.ProjectFile.assign(projectFile);
    m_state.SourceDir.assign(sourceDir);
    m_state.EntryFilePath.assign(entryFilePath);
    m_state.EntryFileName.assign(entryFileName);
    m_state.PackageExtraItem.assign(packageExtraItem);
    m_state.BuildDir.assign(buildDir);
    m_state.CompileDir.assign(compileDir);
    m_state.KeywordLanguage = keywordLanguage;
    m_state.IsOpen = true;
}

std::u16string CurrentProject::ProjectFile() const
{
    std::lock_guard lock(m_mutex);
    return m_state.ProjectFile;
}

void CurrentProject::SetProjectFile(std::u16string_view path)
{
    std::lock_guard lock(m_mutex);
    m_state.ProjectFile.assign(path);
}

void CurrentProject::SetProjectType(int32_t type)
{
    std::lock_guard lock(m_mutex);
    m_state.ProjectType = type;
}

void CurrentProject::SetOutputDir(std::u16string_view folder, bool chosenHere)
{
    std::lock_guard lock(m_mutex);
    m_state.OutputDir.assign(folder);
    // Folder and flag change together, so a new folder never inherits an earlier chosen mark.
    m_state.OutputDirChosen = chosenHere;
}

void CurrentProject::SetTllDescriptionText(std::u16string_view text)
{
    std::lock_guard lock(m_mutex);
    m_state.TllDescriptionText.assign(text);
    // Text and refusal exclude each other: setting one clears the other.
    m_state.TllDescriptionRefusal.clear();
}

void CurrentProject::RefuseTllDescription(std::u16string_view reason)
{
    std::lock_guard lock(m_mutex);
    m_state.TllDescriptionText.clear();
    m_state.TllDescriptionRefusal.assign(reason);
}
