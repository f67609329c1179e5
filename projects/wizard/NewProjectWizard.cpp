/*
 * Runs the new-project dialog's logic. OnInitDialog reads the saved location and scans both
 * template trees, and FillTemplateList turns the current type's list into drop-down names,
 * refilled by OnTypeChanged. OnOK refuses while the host is busy, saves and closes open documents,
 * trims the name and calls CreateProject, which validates, creates the folders one by one, writes
 * the sources, and only then records the project in CurrentProject, the project file and the
 * recent list.
 */
#include "projects/wizard/NewProjectWizard.h"

#include "projects/core/ProjectLayout.h"
#include "projects/wizard/EntryTexts.h"
#include "shell/api/FilesNotWritten.h"

#include "platform/profile/ProfileStore.h"
#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/TextConversion.h"

#include <scrivcore/MyValidator.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;
using namespace projectlayout;

namespace {

// The blanks trimmed from names: space, tab, carriage return and line feed.
constexpr std::u16string_view kBlanks = u" \t\r\n";

std::u16string trimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos)
        return {};
    // The last non-blank exists because the first does; u" ab \n" gives first 1 and last 2, so
    // substr(1, 2) is "ab".
    return std::u16string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::u16string lowerAscii(std::u16string text)
{
    // Only ASCII A to Z are lowered; other letters pass through, so extension matching ignores
    // ASCII case only.
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

bool endsWith(std::u16string_view text, std::u16string_view tail)
{
    // The size check keeps substr from being given a start past the end.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::vector<fs::directory_entry> sortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // A folder that cannot be opened, or an error part way through, ends the listing with what was
    // read, without throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Sorting by name keeps the template lists, and so each templateIndex, independent of the
    // order the file system lists entries in.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return FromFileSystemPath(a.path().filename()) < FromFileSystemPath(b.path().filename());
    });
    return entries;
}

// Makes the folder; false when it was already there or cannot be made.
bool createNewFolder(std::u16string_view path)
{
    std::error_code error;
    return fs::create_directory(ToFileSystemPath(path), error) && !error;
}

bool exists(std::u16string_view path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link of that name still counts as
    // existing and blocks the project.
    return fs::exists(fs::symlink_status(ToFileSystemPath(path), error));
}

void writeUtf8File(std::u16string_view path, std::u16string_view text)
{
    std::string bytes;
    WideToUtf8(text, bytes);
    // Binary mode writes the line feeds as they are, with no newline translation; trunc replaces
    // any earlier content.
    std::ofstream out(ToFileSystemPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void ScanTemplateFolder(std::u16string_view folder, std::vector<std::u16string>& list)
{
    std::error_code error;
    // The error code keeps is_directory and is_regular_file from throwing; an entry that cannot be
    // queried is skipped.
    for (const fs::directory_entry& entry : sortedEntries(ToFileSystemPath(folder))) {
        const std::u16string folderName = FromFileSystemPath(entry.path().filename());
        if (folderName.empty() || folderName.front() == u'.' || !entry.is_directory(error))
            continue;
        for (const fs::directory_entry& file : sortedEntries(entry.path())) {
            if (!file.is_regular_file(error))
                continue;
            const std::u16string fileName = FromFileSystemPath(file.path().filename());
            // The test uses the trimmed, lowered name, but the entry keeps the file name exactly,
            // so writeSources later strips the extension from the name as found.
            if (endsWith(lowerAscii(trimBlanks(fileName)), kProjectFileExtension))
                list.push_back(folderName + u"|" + fileName);
        }
    }
}

NewProjectWizard::NewProjectWizard(CurrentProject& project, ProjectFile& file, IProjectPrompts& prompts,
                                   IProjectHost& host, NewProjectContext context)
    : m_project(project), m_file(file), m_prompts(prompts), m_host(host), m_context(std::move(context))
{
}

void NewProjectWizard::OnInitDialog()
{
    // A missing key gives an empty location, not the placeholder; CreateProject rejects both.
    location = platform::ProfileStore::Read(ToFileSystemPath(m_context.settingsFile), kSettingsSection,
                                            kNewProjectLocationKey)
                   .value_or(u"");
    // Each type's results are appended after the empty-template entry the list starts with, so
    // index 0 is always the empty template.
    const std::u16string templates = Join(m_context.programFolder, u"Template");
    ScanTemplateFolder(Join(templates, kApplicationType), m_appTemplates);
    ScanTemplateFolder(Join(templates, kModuleType), m_moduleTemplates);
    // Starts on the application type whatever was set, so the drop-down matches m_appTemplates.
    projectType = kApplicationProject;
    FillTemplateList();
}

void NewProjectWizard::FillTemplateList()
{
    // Each type offers its own templates: a module made from an application
    // template would not build.
    const auto& entries = projectType == kModuleProject ? m_moduleTemplates : m_appTemplates;
    m_templateNames.clear();
    for (const std::u16string& entry : entries) {
        // The display name is the folder part before the bar.
        const std::size_t bar = entry.find(u'|');
        if (bar != std::u16string::npos)
            m_templateNames.push_back(entry.substr(0, bar));
    }
    // Back to the empty template, because the old index would point into the other type's list.
    templateIndex = 0;
}

void NewProjectWizard::OnTypeChanged(int item)
{
    if (item != kApplicationProject && item != kModuleProject)
        return;
    // Refilling only on a real change keeps the chosen template when the same type is picked
    // again.
    if (projectType != item) {
        projectType = item;
        FillTemplateList();
    }
}

void NewProjectWizard::OnBrowse()
{
    const std::optional<std::u16string> folder = m_prompts.ChooseFolder(kBrowseLocationTitle, location);
    // A cancelled or empty choice keeps the old location and writes nothing.
    if (!folder || folder->empty())
        return;
    location = *folder;
    // Saved at once, so the next dialog starts here even if this one is cancelled.
    platform::ProfileStore::Write(ToFileSystemPath(m_context.settingsFile), kSettingsSection, kNewProjectLocationKey,
                                  location);
}

bool NewProjectWizard::OnOK()
{
    // Checked before anything is saved, so a busy host leaves the documents untouched.
    if (m_host.IsBusy()) {
        m_prompts.ShowMessage(kProjectSwitchBusyMessage);
        return false;
    }
    // A refused save or close ends here with no message of its own; the dialog stays open.
    if (!m_host.SaveAllDocuments(kProjectNotCreated) || !m_host.CloseDocumentsForProjectSwitch())
        return false;
    // The trimmed name stays in the field the dialog shows.
    name = trimBlanks(name);
    if (projectType != kApplicationProject && projectType != kModuleProject)
        return failWith(kWrongTypeMessage);
    return CreateProject(projectType);
}

bool NewProjectWizard::failWith(std::u16string_view message)
{
    m_prompts.ShowMessage(message);
    return false;
}

bool NewProjectWizard::CreateProject(int32_t type)
{
    // The placeholders are the fields' initial texts and count as empty.
    if (location.empty() || location == kLocationPlaceholder)
        return failWith(kChooseLocationMessage);
    if (name.empty() || name == kNamePlaceholder)
        return failWith(kEnterNameMessage);
    if (!MyValidator::validateNameNoException(name.c_str()))
        return failWith(kBadNameMessage);
    // Only one trailing separator is removed before the location is joined and stored.
    if (location.back() == kSeparator)
        location.pop_back();

    const std::u16string projectDir = Join(location, name);
    // Tested first so that anything already holding the name gets this message; createNewFolder
    // would only report a bad location.
    if (exists(projectDir))
        return failWith(kProjectExistsMessage);
    if (!createNewFolder(projectDir))
        return failWith(kBadLocationMessage);
    // The project file lies at <location>/<name>/<name><extension>, beside the source folder
    // <location>/<name>/<name>.
    const std::u16string projectFile = Join(projectDir, name + std::u16string(kProjectFileExtension));
    const std::u16string sourceDir = Join(projectDir, name);
    if (!createNewFolder(sourceDir))
        return failWith(kSourceFolderFailedMessage);
    const std::u16string entryName = name + std::u16string(kSourceExtension);
    const std::u16string entryPath = Join(sourceDir, entryName);
    writeSources(type, sourceDir, entryPath);
    if (type == kApplicationProject && !createNewFolder(Join(sourceDir, kResourceFolder)))
        return failWith(kResourceFolderFailedMessage);
    // Written as "1" only for English keywords; any other value is written as "0".
    const std::u16string languageText = language == kEnglishKeywords ? u"1" : u"0";
    const std::u16string buildDir = Join(projectDir, kBuildFolder);
    const std::u16string compileDir = Join(projectDir, kCompileFolder);
    if (!createNewFolder(buildDir))
        return failWith(kBuildFolderCreateFailedMessage);
    if (!createNewFolder(compileDir))
        return failWith(kCompileFolderFailedMessage);

    // Nothing is recorded until every folder exists, so a failed step leaves CurrentProject, the
    // project file and the recent list as they were.
    m_project.SetCurrentProject(projectDir, name, projectFile, sourceDir, entryPath, entryName, u"", buildDir,
                                compileDir, language);
    m_file.CreateProjectFile();
    m_file.SetProjectValue(kProjInfo, kEnterFile, entryName);
    m_file.SetProjectValue(kProjInfo, kLanguage, languageText);
    m_file.SetProjectValue(kProjInfo, kVersion, m_context.ideVersion);
    // The type's folder name under Template doubles as the stored project type.
    m_file.SetProjectValue(kProjInfo, kProjType, type == kModuleProject ? kModuleType : kApplicationType);
    m_file.SetProjectValue(kProjInfo, kBuildPath, buildDir);
    m_project.SetOutputDir(buildDir, false);
    m_host.AddToRecentFileList(projectFile);
    return true;
}

// The chosen template's sources, or the built-in entry text. Errors here
// are not reported: the entry file is checked when the project opens.
bool NewProjectWizard::writeSources(int32_t type, const std::u16string& sourceDir, const std::u16string& entryPath)
{
    const auto& entries = type == kModuleProject ? m_moduleTemplates : m_appTemplates;
    // Index 0, and any index past the list, fall through to the built-in entry text.
    if (templateIndex > 0 && static_cast<std::size_t>(templateIndex) < entries.size()) {
        const std::u16string& entry = entries[static_cast<std::size_t>(templateIndex)];
        const std::size_t bar = entry.find(u'|');
        const std::u16string folderName = entry.substr(0, bar);
        const std::u16string fileName = entry.substr(bar + 1);
        // The template name is the file name less kProjectFileExtension.size() units; min keeps a
        // shorter name from underflowing the length.
        const std::u16string templateName =
            fileName.substr(0, fileName.size() - std::min(fileName.size(), kProjectFileExtension.size()));
        // <program folder>/Template/<type folder>/<folder>/<template name>: the template's source
        // folder beside its project file.
        const std::u16string templateSources =
            Join(Join(Join(Join(m_context.programFolder, u"Template"), type == kModuleProject ? kModuleType : kApplicationType),
                      folderName),
                 templateName);
        // The copies are the user's to change, whatever the modes of the
        // installed template; a link in the template is not followed.
        const support::FolderHandle from = support::FolderHandle::Open(ToFileSystemPath(templateSources));
        const support::FolderHandle to = support::FolderHandle::Open(ToFileSystemPath(sourceDir));
        std::string refused;
        std::error_code error;
        // Only a complete copy goes on to the rename; otherwise the built-in text is written to
        // the entry path, and copied files stay.
        if (from.Valid() && to.Valid() &&
            support::CopyFolderForOwnerAt(from, to, refused) == support::CopyOutcome::Copied) {
            const std::u16string templateEntry = Join(sourceDir, templateName + std::u16string(kSourceExtension));
            // Equal paths rename in place and succeed; otherwise the template's entry moves only
            // when it exists and nothing holds the new name yet, else the built-in text is written
            // over the entry path.
            if (templateEntry == entryPath || (exists(templateEntry) && !exists(entryPath))) {
                fs::rename(ToFileSystemPath(templateEntry), ToFileSystemPath(entryPath), error);
                if (!error)
                    return true;
            }
        }
    }
    // nullopt only for an unknown keyword language; no entry file is written then.
    const std::optional<std::u16string> text = EntryText(type, language, name);
    if (!text)
        return false;
    writeUtf8File(entryPath, *text);
    return true;
}
