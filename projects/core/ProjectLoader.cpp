#include "projects/core/ProjectLoader.h"

#include "projects/core/ChosenBuildPaths.h"
#include "projects/core/ProjectLayout.h"

#include "shell/api/FilesNotWritten.h"

#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"
#include "support/text/TextConversion.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;
using namespace projectlayout;

namespace {

// The project file's path with its folder as it is on disk (links, "."
// and ".." resolved); as given when the folder cannot be resolved, and the
// open then says what is missing.
std::u16string realProjectFilePath(std::u16string_view path)
{
    std::error_code error;
    const fs::path folder = fs::canonical(ToFileSystemPath(FolderOf(path)), error);
    if (error)
        return std::u16string(path);
    return FromFileSystemPath(folder / ToFileSystemPath(FileNameOf(path)));
}

bool isFolder(std::u16string_view path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(ToFileSystemPath(path), error);
}

bool isLink(std::u16string_view path)
{
    std::error_code error;
    return !path.empty() && fs::is_symlink(fs::symlink_status(ToFileSystemPath(path), error)) && !error;
}

bool pathExists(std::u16string_view path)
{
    std::error_code error;
    return !path.empty() && fs::exists(ToFileSystemPath(path), error);
}

bool ensureFolder(std::u16string_view path)
{
    std::error_code error;
    fs::create_directory(ToFileSystemPath(path), error);
    return isFolder(path);
}

// The entry file is opened from the source folder: only a plain file name
// may name it, so a project file cannot point the editor elsewhere.
bool isPlainFileName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c < 0x20)
            return false;
    }
    return true;
}

bool readProjectType(std::u16string_view text, int32_t& type)
{
    if (text.empty() || text == kApplicationType)
        type = kApplicationProject;
    else if (text == kModuleType)
        type = kModuleProject;
    else
        return false;
    return true;
}

} // namespace

ProjectLoader::ProjectLoader(CurrentProject& project, ProjectFile& file, IProjectPrompts& prompts,
                             IProjectHost& host)
    : m_project(project), m_file(file), m_prompts(prompts), m_host(host)
{
}

int32_t ProjectLoader::ParseLanguage(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        if (value > std::numeric_limits<int32_t>::max())
            value = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool ProjectLoader::OpenProjectDialog()
{
    OpenFileRequest request;
    request.title = kOpenProjectTitle;
    request.defaultExtension = u"lmvproj";
    request.initialName = u"未命名.lmvproj";
    request.filterLabel = u"KX Files (*.lmvproj)";
    request.filterPattern = u"*.lmvproj";
    const std::optional<std::u16string> path = m_prompts.ChooseFileToOpen(request);
    return path && LoadProject(*path);
}

bool ProjectLoader::fail(const ProjectState& previous, std::u16string_view message)
{
    m_prompts.ShowMessage(message);
    // Later project writes must go to the project that is still open, not
    // to the file that failed.
    m_project.Restore(previous);
    return false;
}

bool ProjectLoader::LoadProject(std::u16string_view requested)
{
    // A job started on the current project must end before another one
    // replaces it.
    if (m_host.IsBusy()) {
        m_prompts.ShowMessage(kProjectSwitchBusyMessage);
        return false;
    }
    // A file of another kind (a source file, say) is no project, whatever
    // its name would give: said so before anything is saved or closed.
    if (!FileNameOf(requested).ends_with(kProjectFileExtension)) {
        m_prompts.ShowMessage(std::u16string(kNotProjectFileMessage) + std::u16string(requested));
        return false;
    }
    // Where the project opens from, before anything is saved or closed: a
    // project that cannot open leaves everything as it was.
    const ProgramFolders folders = m_programFolders ? m_programFolders() : ProgramFolders{};
    const ExampleToOpen place = ProjectFileToOpen(requested, folders.program, folders.data);
    if (place.outcome != ExampleToOpen::Outcome::Ready) {
        m_prompts.ShowMessage(ExampleFailureText(place));
        return false;
    }
    if (const std::u16string notice = ExampleNoticeText(place); !notice.empty())
        m_prompts.ShowMessage(notice);
    // The folder the user opened is the project, also when the path
    // reaches it through a link (projects kept elsewhere and linked): it
    // is taken once, here, as the folder it is now; the project file is
    // then read and written, and the build finds its folders, below it
    // with no link followed.
    const std::u16string openedPath = realProjectFilePath(place.projectFile);
    const std::u16string_view path = openedPath;
    if (!m_host.SaveAllDocuments(kProjectNotSwitched) || !m_host.CloseDocumentsForProjectSwitch())
        return false;

    const std::u16string_view fileName = FileNameOf(path);
    const std::size_t extension = kProjectFileExtension.size();
    const std::u16string projectName(fileName.substr(0, fileName.size() > extension ? fileName.size() - extension : 0));

    const ProjectState previous = m_project.Snapshot();
    m_project.SetProjectFile(path);

    if (!pathExists(path)) {
        m_host.RemoveRecentFile(path);
        return fail(previous, std::u16string(kProjectMissingMessage) + std::u16string(path));
    }
    // A downloaded project may hold a link in its file's place: reading and
    // writing it (the values written back at open, a repair) would read and
    // write the file it points to, anywhere.
    if (IsLinkOrSpecialFile(path))
        return fail(previous, std::u16string(kProjectFileNotRegularMessage) + std::u16string(path));
    // The source folder is named after the project: a name of dots would
    // make it the project folder itself or its parent.
    if (projectName.find_first_not_of(u'.') == std::u16string::npos)
        return fail(previous, kProjectNameInvalidMessage);
    const std::u16string enterFile = m_file.ReadProjectValue(kProjInfo, kEnterFile);
    if (!isPlainFileName(enterFile))
        return fail(previous, kProjectConfigErrorMessage);
    const int32_t language = ParseLanguage(m_file.ReadProjectValue(kProjInfo, kLanguage));
    if (language != kChineseKeywords && language != kEnglishKeywords)
        return fail(previous, kProjectConfigErrorMessage);
    const std::u16string typeText = m_file.ReadProjectValue(kProjInfo, kProjType);
    int32_t projectType = kApplicationProject;
    if (!readProjectType(typeText, projectType))
        return fail(previous, kProjectConfigErrorMessage);
    if (typeText.empty())
        m_file.SetProjectValue(kProjInfo, kProjType, kApplicationType);

    const std::u16string projectDir(FolderOf(path));
    if (!isFolder(projectDir))
        return fail(previous, kProjectFolderMissingMessage);
    const std::u16string projectFile = Join(projectDir, fileName);
    const std::u16string sourceDir = Join(projectDir, projectName);
    // Said of the folder itself, not of the entry file that lies in it.
    if (isLink(sourceDir))
        return fail(previous, std::u16string(kSourceFolderLinkMessage) + sourceDir);
    if (!isFolder(sourceDir))
        return fail(previous, kSourceFolderMissingMessage);
    const std::u16string buildDir = Join(projectDir, kBuildFolder);
    const std::u16string compileDir = Join(projectDir, kCompileFolder);
    if (!ensureFolder(buildDir) || !ensureFolder(compileDir))
        return fail(previous, kBuildFolderFailedMessage);

    // A relative build path counts from the project folder. Whether it
    // may be used is decided when a build reaches for it: outside the
    // project only when the user chose it here (ProjectFolderGuard.h).
    const std::u16string buildPath = m_file.ReadProjectValue(kProjInfo, kBuildPath);
    std::u16string outputDir = buildPath.empty() || buildPath.front() == u'/' ? buildPath : Join(projectDir, buildPath);
    // A fresh copy of an example builds into itself, never where the
    // example's own project file pointed.
    if (place.freshCopy && support::PathBelow(ToFileSystemPath(outputDir), ToFileSystemPath(place.copyFolder)).empty())
        outputDir.clear();
    if (!pathExists(outputDir)) {
        outputDir = buildDir;
        m_file.WriteProjectValue(kProjInfo, kBuildPath, buildDir);
    }
    const std::u16string entryFilePath = Join(sourceDir, enterFile);

    m_project.SetCurrentProject(projectDir, projectName, projectFile, sourceDir, entryFilePath, enterFile, u"",
                                buildDir, compileDir, language);
    m_project.SetProjectType(projectType);
    m_project.SetOutputDir(outputDir, outputDir != buildDir && IsChosenBuildPath(projectFile, buildPath));
    readModuleDescription(m_project.Snapshot());

    m_host.ProjectOpened(path);
    m_host.OpenScriptFile(entryFilePath);
    m_host.AddToRecentFileList(path);
    m_host.SetFrameTitle(projectName + u"-Lumivaret" + m_ideVersion + u" (" + projectDir + u")");
    return true;
}

// A module project's description goes into the module it builds. Without a
// file it is empty: the text of a project opened earlier must not end up in
// this one's module. A file that is there but is not read (too large, a
// link, unreadable) is named in a row with the reason, and the module is
// not built until it is mended: the module would lack every description.
void ProjectLoader::readModuleDescription(const ProjectState& state)
{
    std::u16string text;
    const std::u16string path = Join(state.ProjectDir, state.ProjectName + std::u16string(kDescriptionExtension));
    // A link there could put any file of the user's into the module: the
    // file is opened through the project folder's descriptor and only a
    // regular file of that name is read, whatever is swapped in meanwhile.
    if (state.ProjectType == kModuleProject) {
        std::string name;
        const support::FolderHandle folder =
            support::OpenFolderHolding(ToFileSystemPath(state.ProjectDir), ToFileSystemPath(path), name);
        std::string bytes;
        const support::FileReadOutcome outcome = support::ReadRegularFileAt(folder, name, bytes);
        const int error = errno;
        if (outcome == support::FileReadOutcome::NotRegular || outcome == support::FileReadOutcome::Failed) {
            const std::u16string reason = support::ContentRefusalText(error);
            m_project.RefuseTllDescription(reason);
            m_host.ReportRefusedFile(path, reason);
            return;
        }
        if (outcome == support::FileReadOutcome::Read) {
            bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
            Utf8ToWide(text, bytes);
        }
    }
    m_project.SetTllDescriptionText(text);
}
