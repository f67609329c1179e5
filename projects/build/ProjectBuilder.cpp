#include "projects/build/ProjectBuilder.h"

#include "projects/build/DeleteFolderTree.h"
#include "projects/build/PackageKey.h"
#include "projects/build/SourceStaging.h"
#include "projects/core/ProjectFolderGuard.h"
#include "projects/core/ProjectLayout.h"

#include "support/crypto/Des.h"
#include "support/text/DiskSpace.h"
#include "support/text/FileErrorCause.h"
#include "support/text/FolderTree.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"
#include "support/text/WholeFileWrite.h"

#include <scrivcore/GlobalRunTime.h>

#include <algorithm>
#include <array>
#include <new>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using support::FileErrorCause;

namespace {

constexpr std::u16string_view kErrorRow = u">错误:";

using ErrorBuffer = std::array<char16_t, GlobalRunTime::kErrorBufferSize>;

std::u16string bufferText(const ErrorBuffer& buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return std::u16string(buffer.begin(), end);
}

bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && !error;
}

bool entryExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

bool isLink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error)) && !error;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error)) && !error;
}

// The one component that joins folder to path ("<folder>/<name>"), as the
// project's paths are formed; empty (which no folder opens) otherwise.
std::string nameInFolder(std::u16string_view folder, std::u16string_view path)
{
    if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder ||
        path[folder.size()] != kPathSeparator)
        return {};
    const std::u16string_view name = path.substr(folder.size() + 1);
    if (name.find(kPathSeparator) != std::u16string_view::npos)
        return {};
    return ToFileSystemPath(name).string();
}

// A file a build wrote, removed only when it is a regular file: a link or
// folder of that name is the user's.
bool deleteRegularFileAt(const support::FolderHandle& folder, const std::string& name)
{
    struct stat status {};
    return folder.Valid() && ::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && ::unlinkat(folder.Descriptor(), name.c_str(), 0) == 0;
}

enum class Removal { Removed, NotThere, Unchecked, Failed };

// As deleteRegularFileAt, telling a file that is not there (or is no
// regular file, which stays) from one that could not be looked at
// (Unchecked: its folder lets no one without the right in) or deleted
// (Failed); error receives why.
Removal removeBuiltFileAt(const support::FolderHandle& folder, const std::string& name, const BuildTools& tools,
                          int& error)
{
    struct stat status {};
    if (!folder.Valid())
        return Removal::NotThere;
    if (::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? Removal::NotThere : Removal::Unchecked;
    }
    if (!S_ISREG(status.st_mode))
        return Removal::NotThere;
    error = tools.removeFileAt ? tools.removeFileAt(folder.Descriptor(), name)
                               : (::unlinkat(folder.Descriptor(), name.c_str(), 0) == 0 ? 0 : errno);
    return error == 0 ? Removal::Removed : Removal::Failed;
}

// Both opened, and the same folder.
bool sameFolder(const support::FolderHandle& first, const support::FolderHandle& second)
{
    struct stat a {};
    struct stat b {};
    return first.Valid() && second.Valid() && ::fstat(first.Descriptor(), &a) == 0 &&
           ::fstat(second.Descriptor(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isDepthError(int error)
{
    return error == ENAMETOOLONG || error == ELOOP || error == EMFILE || error == ENFILE;
}

bool isDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

fs::path temporaryRoot()
{
    std::error_code error;
    return fs::temp_directory_path(error);
}

// The row of a copy into the temporary folder that would not fit there:
// nothing of it was written.
std::u16string noRoomRow(const fs::path& stagedFolder, const support::SpaceShortage& shortage)
{
    return std::u16string(kErrorRow) + u"磁盘空间不足,无法写入临时文件:" + FromFileSystemPath(stagedFolder) + u" (" +
           support::SpaceNeededText(shortage) + u")";
}

// The private folder's parts: the copied sources and the staged package.
constexpr const char* kSourcesFolder = "sources";
constexpr const char* kStagedFolder = "staged";

// The row that refuses a source (name, in the source folder) that is a
// link or a special file, as the resources refuse theirs; a name that is
// not UTF-8 is shown by its bytes.
std::u16string sourceRefusal(std::u16string_view sourceFolder, const std::string& name)
{
    if (!support::NameKeepsItsBytes(name))
        return std::u16string(kErrorRow) + u"源文件名不是 UTF-8 文本,不能编译:" +
               JoinPath(sourceFolder, support::ShownName(name));
    return std::u16string(kErrorRow) + u"源文件中的链接和特殊文件不能编译:" +
           JoinPath(sourceFolder, FromFileSystemPath(fs::path(name)));
}

// The row that refuses a resource entry (its path relative to the
// resource folder) that is a link, a special file or not named in UTF-8.
std::u16string resourceRefusal(std::u16string_view resourceFolder, const std::string& relative)
{
    if (!support::NameKeepsItsBytes(relative))
        return std::u16string(kErrorRow) + u"资源文件名不是 UTF-8 文本,不能打包:" +
               JoinPath(resourceFolder, support::ShownName(relative));
    return std::u16string(kErrorRow) + u"资源中的链接和特殊文件不能打包:" +
           JoinPath(resourceFolder, FromFileSystemPath(fs::path(relative)));
}

// The cause that follows a row's path: " (没有权限)".
std::u16string causeOf(int error)
{
    return u" (" + FileErrorCause(error) + u")";
}

constexpr std::u16string_view kFolderNotMadeRow = u">错误:无法创建文件夹:";
constexpr std::u16string_view kFolderNotReadRow = u">错误:无法读取文件夹:";

// The one row of a folder a step could not make, open or list: what was
// not done (kFolderNotMadeRow, kFolderNotReadRow, kFolderUnopenedRow), the
// folder, and why, as every row about a file ends.
std::u16string folderFailureRow(std::u16string_view notDone, std::u16string_view folder, int error)
{
    return std::u16string(notDone) + std::u16string(folder) + causeOf(error);
}

// The private folder's row when it could not be made: in the system's
// temporary folder, with why.
std::u16string workFolderNotMadeRow(int error)
{
    return folderFailureRow(kFolderNotMadeRow, FromFileSystemPath(temporaryRoot()), error);
}

std::u16string replaceFirst(std::u16string_view format, std::u16string_view value)
{
    std::u16string text(format);
    const auto at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

std::u16string ErrorRowFor(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure)) {
        std::fprintf(stderr, "build step: %s\n", failure.what());
        return std::u16string(kErrorRow) + u"内存不足,请关闭其他程序后重试!";
    }
    if (const auto* file = dynamic_cast<const fs::filesystem_error*>(&failure)) {
        std::fprintf(stderr, "build step: %s\n", failure.what());
        const int error = file->code().category() == std::generic_category() ||
                                  file->code().category() == std::system_category()
                              ? file->code().value()
                              : 0;
        const std::u16string path = FromFileSystemPath(file->path1());
        if (error != 0 && (isDiskFullError(error) || isDepthError(error)))
            return std::u16string(kErrorRow) + FileErrorCause(error) + u":" + path;
        return std::u16string(kErrorRow) + u"文件操作失败:" + path;
    }
    return std::u16string(kErrorRow) + support::FromUtf8(failure.what());
}

BuildTools EngineBuildTools()
{
    BuildTools tools;
    tools.compiler = [](const char16_t* folder, char16_t* buffer) { return GlobalRunTime::compiler(folder, buffer); };
    tools.compilerTll = [](const char16_t* folder, const char16_t* description, const char16_t* output,
                           char16_t* buffer) { return GlobalRunTime::compilerTll(folder, description, output, buffer); };
    return tools;
}

ProjectBuilder::ProjectBuilder(ProjectState project, IBuildOutput& output, BuildTools tools)
    : m_project(std::move(project)), m_output(output), m_tools(std::move(tools))
{
}

std::u16string ProjectBuilder::PackagePath(std::u16string_view folder) const
{
    return JoinPath(folder, m_project.ProjectName + u".lmv");
}

std::u16string ProjectBuilder::ModulePath(std::u16string_view folder) const
{
    return JoinPath(folder, m_project.ProjectName + u".tll");
}

std::u16string ProjectBuilder::FolderRefusal() const
{
    return ProjectFolderRefusal({m_project.ProjectDir, m_project.SourceDir, m_project.CompileDir, m_project.BuildDir});
}

std::optional<std::string> ProjectBuilder::ChosenPackageKey()
{
    const std::string configured = m_tools.packageKey ? m_tools.packageKey() : std::string();
    if (configured.empty()) {
        const auto builtIn = PackageKey();
        return std::string(builtIn.data(), 8);
    }
    // The cipher takes 8 bytes ending at a zero: any other key would quietly
    // become a different one.
    if (configured.size() != 8 || configured.find('\0') != std::string::npos) {
        Fail(std::u16string(kErrorRow) + u"MainSettings.ini 中的 [Package] Key 不是 8 个字节,不能用作打包密钥");
        return std::nullopt;
    }
    return configured;
}

bool ProjectBuilder::OpenBuildFolder(support::FolderHandle& buildFolder)
{
    if (const std::u16string refusal = FolderRefusal(); !refusal.empty())
        return Fail(refusal);
    const support::FolderHandle project = support::FolderHandle::Open(ToFileSystemPath(m_project.ProjectDir));
    for (const std::u16string* folder : {&m_project.BuildDir, &m_project.CompileDir}) {
        support::FolderHandle made = project.MakeChild(nameInFolder(m_project.ProjectDir, *folder));
        if (!made.Valid())
            return Fail(folderFailureRow(kFolderNotMadeRow, *folder, errno));
        if (folder == &m_project.BuildDir)
            buildFolder = std::move(made);
    }
    return true;
}

bool ProjectBuilder::InstallBuilt(const fs::path& built, const support::FolderHandle& buildFolder,
                                  std::u16string_view fileName, std::u16string& failureRow)
{
    const std::u16string target = JoinPath(m_project.BuildDir, fileName);
    if (!support::InstallFileAt(built, buildFolder, ToFileSystemPath(fileName).string())) {
        failureRow = std::u16string(kErrorRow) + u"无法写入文件:" + target + causeOf(errno);
        return false;
    }
    const ProjectState& p = m_project;
    if (p.OutputDir == p.BuildDir)
        return true;
    const OutputFolder output = OpenOutputFolder(p);
    switch (output.use) {
    case OutputFolder::Use::None:
        return true;
    case OutputFolder::Use::NotChosen:
        m_output.AddRow(output.row, false);
        return true;
    case OutputFolder::Use::Link:
        failureRow = output.row;
        return false;
    case OutputFolder::Use::Folder:
    case OutputFolder::Use::Unusable:
        break;
    }
    // A folder that did not open says why; else the copy's own failure does.
    if (output.use == OutputFolder::Use::Unusable ||
        !support::InstallFileAt(built, output.folder, ToFileSystemPath(fileName).string())) {
        const int error = output.use == OutputFolder::Use::Unusable && output.error != 0 ? output.error : errno;
        failureRow = std::u16string(kErrorRow) +
                     (p.ProjectType == kModuleProject ? u"复制tll模块失败:" : u"复制打包文件失败:") +
                     JoinPath(output.path, fileName) + causeOf(error);
        return false;
    }
    return true;
}

bool ProjectBuilder::Fail(std::u16string_view row)
{
    m_output.AddRow(row, true);
    m_output.Progress(0);
    return false;
}

bool ProjectBuilder::DoCompile(CompilePurpose purpose)
{
    m_output.ClearOutput();
    // The clean prints the refusal row of a linked folder, and the row of
    // a staging folder it could not empty; the output ends with it: no
    // compile starts.
    const bool foldersUsable = FolderRefusal().empty();
    const CleanOutcome cleaned = Clean(purpose);
    if (!foldersUsable || cleaned == CleanOutcome::EntriesRemain || cleaned == CleanOutcome::FilesRemain)
        return false;
    m_output.AddRow(replaceFirst(u"========== 编译开始: 项目名称: %s ==========", m_project.ProjectName), false);
    if (!m_project.IsOpen)
        return false;
    if (const std::u16string missing = EntryFileRow(); !missing.empty()) {
        m_output.AddRow(missing, true);
        return false;
    }
    // The copy goes with the private folder when the compile ends; what a
    // killed compile left goes at the next compile or build.
    support::PrivateFolder::RemoveLeftovers(kBuildWorkFolderPrefix);
    const support::PrivateFolder work(kBuildWorkFolderPrefix);
    std::u16string failure;
    if (!work.Valid())
        failure = workFolderNotMadeRow(errno);
    if (!work.Valid() || !CompileStagedSources(work, nullptr, failure)) {
        m_output.AddRow(failure, true);
        return false;
    }
    m_output.AddRow(u">项目编译成功:" + m_project.ProjectName, false);
    return true;
}

std::u16string ProjectBuilder::EntryFileRow() const
{
    const fs::path entry = ToFileSystemPath(m_project.EntryFilePath);
    if (entryExists(entry))
        return {};
    // A folder on the way that lets no one in is the cause, not a missing file.
    int error = 0;
    const fs::path barring = support::FolderNotEntered(ToFileSystemPath(m_project.ProjectDir), entry, error);
    if (!barring.empty() && error != ENOENT)
        return folderFailureRow(kEntryFolderUnopenedRow, FromFileSystemPath(barring), error);
    return u">没有获得项目默认文件";
}

bool ProjectBuilder::CleanOutputs(CompilePurpose purpose)
{
    return Clean(purpose) == CleanOutcome::Cleaned;
}

ProjectBuilder::CleanOutcome ProjectBuilder::Clean(CompilePurpose purpose)
{
    const ProjectState& p = m_project;
    if (const std::u16string refusal = FolderRefusal(); !refusal.empty()) {
        m_output.AddRow(refusal, true);
        return CleanOutcome::NothingCleaned;
    }
    if (p.CompileDir.empty() || !isFolder(ToFileSystemPath(p.CompileDir)) || p.BuildDir.empty() ||
        !isFolder(ToFileSystemPath(p.BuildDir)))
        return CleanOutcome::NothingCleaned;
    m_output.ClearOutput();
    m_output.AddRow(u">清理开始...", false);
    // The staging folder holds only what a build staged; of the build
    // folder only what the build writes there goes. A build keeps the last
    // package and module until the new one replaces them.
    const bool emptied = EmptyStagingFolder();
    bool filesRemain = false;
    if (purpose == CompilePurpose::Check) {
        // Through the folders opened once, as the build writes them.
        const support::FolderHandle build = support::FolderHandle::Open(ToFileSystemPath(p.ProjectDir))
                                                .OpenChild(nameInFolder(p.ProjectDir, p.BuildDir));
        const int buildError = errno;
        // A folder the clean cannot look into is no empty folder: what the
        // build wrote there may stay, so the clean failed.
        if (!build.Valid() && buildError != ENOENT) {
            m_output.AddRow(folderFailureRow(kFolderUnopenedRow, p.BuildDir, buildError), true);
            filesRemain = true;
        }
        // Outside the project only in a build path the user chose here.
        OutputFolder output = OpenOutputFolder(p);
        if (!output.row.empty())
            m_output.AddRow(output.row, output.use == OutputFolder::Use::Link);
        // The build folder itself (no other build path chosen) is cleaned
        // once, and a row about it is said once.
        if (output.path == p.BuildDir || sameFolder(output.folder, build))
            output = OutputFolder();
        if (output.use == OutputFolder::Use::Unusable && output.error != 0 && output.error != ENOENT) {
            m_output.AddRow(folderFailureRow(kFolderUnopenedRow, output.path, output.error), true);
            filesRemain = true;
        }
        const std::u16string packageName = p.ProjectName + u".lmv";
        const std::u16string moduleName = p.ProjectName + u".tll";
        const std::string package = ToFileSystemPath(packageName).string();
        const std::string module = ToFileSystemPath(moduleName).string();
        deleteRegularFileAt(build, package + ".temp");
        // A file that stays is named, in red: the clean did not happen.
        const auto remove = [&](const support::FolderHandle& folder, const std::string& name,
                                const std::u16string& path, std::u16string_view removedRow) {
            int error = 0;
            switch (removeBuiltFileAt(folder, name, m_tools, error)) {
            case Removal::Removed:
                m_output.AddRow(removedRow, false);
                break;
            case Removal::Failed:
                m_output.AddRow(std::u16string(kFileRemainsRow) + path + u" (" + FileErrorCause(error) + u")", true);
                filesRemain = true;
                break;
            case Removal::Unchecked:
                m_output.AddRow(std::u16string(kFileUncheckedRow) + path + u" (" + FileErrorCause(error) + u")", true);
                filesRemain = true;
                break;
            case Removal::NotThere:
                break;
            }
        };
        remove(build, package, JoinPath(p.BuildDir, packageName), u">成功清理打包文件!");
        remove(build, module, JoinPath(p.BuildDir, moduleName), u">成功清理模块文件!");
        remove(output.folder, package, JoinPath(output.path, packageName), u">成功清理自定义目录下的文件!");
        if (p.ProjectType == kModuleProject)
            remove(output.folder, module, JoinPath(output.path, moduleName), u">成功清理自定义位置的文件!");
    }
    if (!emptied) {
        m_output.AddRow(std::u16string(kStagingEntriesRemainRow) + p.CompileDir, true);
        return CleanOutcome::EntriesRemain;
    }
    if (filesRemain)
        return CleanOutcome::FilesRemain;
    m_output.AddRow(u">清理完毕", false);
    return CleanOutcome::Cleaned;
}

bool ProjectBuilder::EmptyStagingFolder()
{
    // No staging folder: nothing remains in it.
    if (m_project.CompileDir.empty() || !entryExists(ToFileSystemPath(m_project.CompileDir)))
        return true;
    const auto deleted = [this](std::string_view entry) {
        if (m_tools.afterDeletedEntry)
            m_tools.afterDeletedEntry(FromFileSystemPath(fs::path(entry)));
    };
    return DeleteFolderTree(m_project.CompileDir, false, m_project.ProjectDir, deleted);
}

bool ProjectBuilder::FinishCompile(bool compiled)
{
    const bool emptied = EmptyStagingFolder();
    // A compile that failed has said why already.
    if (compiled && !emptied) {
        m_output.AddRow(std::u16string(kStagingEntriesRemainRow) + m_project.CompileDir, true);
        return false;
    }
    return compiled;
}

bool ProjectBuilder::BuildTll()
{
    const ProjectState& p = m_project;
    m_output.AddRow(u">开始生成tll模块...", false);
    m_output.Progress(-1);
    m_output.Progress(10);
    // The module would lack every description: better none than that.
    if (!p.TllDescriptionRefusal.empty())
        return Fail(std::u16string(kDescriptionRefusedRow) +
                    JoinPath(p.ProjectDir, p.ProjectName + std::u16string(projectlayout::kDescriptionExtension)) +
                    u" (" + p.TllDescriptionRefusal + u")");
    support::FolderHandle buildFolder;
    if (!OpenBuildFolder(buildFolder))
        return false;
    support::PrivateFolder::RemoveLeftovers(kBuildWorkFolderPrefix);
    const support::PrivateFolder work(kBuildWorkFolderPrefix);
    if (!work.Valid())
        return Fail(workFolderNotMadeRow(errno));
    // The engine writes the module into the private folder; it replaces
    // the one in the build folder only once it is complete.
    const std::u16string modulePath = ModulePath(p.BuildDir);
    const std::u16string moduleName = p.ProjectName + u".tll";
    const fs::path built = work.Path() / ToFileSystemPath(moduleName);
    m_output.AddRow(u">打包源文件...", false);
    m_output.Progress(40);
    std::u16string failure;
    if (!CompileStagedSources(work, &built, failure))
        return Fail(failure);
    if (!InstallBuilt(built, buildFolder, moduleName, failure))
        return Fail(failure);
    m_output.AddRow(u"tll模块生成成功," + modulePath, false);
    m_output.Progress(100);
    m_output.Progress(0);
    return true;
}

bool ProjectBuilder::UpdateArchive(std::u16string_view archive, const std::vector<std::u16string>& items,
                                   std::u16string_view exceptionMessage)
{
    try {
        if (m_tools.updateArchive(archive, items))
            return true;
        m_output.AddRow(std::u16string(kErrorRow) + u"打包失败:" + std::u16string(archive), true);
    } catch (const std::exception& e) {
        m_output.ShowMessage(exceptionMessage);
        m_output.AddRow(ErrorRowFor(e), true);
    }
    return false;
}

support::FolderHandle ProjectBuilder::OpenSourceFolder(std::u16string& refusal)
{
    // The step checked the folders by path when it began; the source
    // folder is opened without following a link, so one swapped for a
    // link since is refused, and one swapped after the opening is not seen.
    refusal.clear();
    if (m_tools.afterFolderCheck)
        m_tools.afterFolderCheck();
    const support::FolderHandle project = support::FolderHandle::Open(ToFileSystemPath(m_project.ProjectDir));
    support::FolderHandle sourceFolder = project.OpenChild(nameInFolder(m_project.ProjectDir, m_project.SourceDir));
    const int error = errno;
    // Not opened: the check now names the link put in its place, else the
    // folder is named with why it did not open.
    if (!sourceFolder.Valid())
        refusal = FolderRefusal();
    if (!sourceFolder.Valid() && refusal.empty())
        refusal = folderFailureRow(kFolderNotReadRow, m_project.SourceDir, error);
    return sourceFolder;
}

bool ProjectBuilder::StageSources(const support::FolderHandle& staged, const fs::path& stagedPath,
                                  std::u16string& failureRow)
{
    const support::FolderHandle sourceFolder = OpenSourceFolder(failureRow);
    std::vector<std::string> copied;
    std::string stopped;
    support::SpaceShortage shortage;
    const support::CopyOutcome outcome = sourceFolder.Valid()
                                             ? StageSourceFiles(sourceFolder, staged, copied, stopped, &shortage)
                                             : support::CopyOutcome::Failed;
    const int error = errno;
    // The source folder that did not open has said why already.
    if (sourceFolder.Valid() || failureRow.empty())
        failureRow = SourceStagingRow(outcome, stopped, shortage, stagedPath, error);
    return outcome == support::CopyOutcome::Copied;
}

std::u16string ProjectBuilder::SourceStagingRow(support::CopyOutcome outcome, const std::string& stopped,
                                                const support::SpaceShortage& shortage, const fs::path& stagedPath,
                                                int error) const
{
    if (outcome == support::CopyOutcome::Refused)
        return sourceRefusal(m_project.SourceDir, stopped);
    if (outcome == support::CopyOutcome::Copied)
        return {};
    if (shortage.IsShort())
        return noRoomRow(stagedPath, shortage);
    if (!stopped.empty())
        return StagingFailureRow(stagedPath, stopped, error);
    // Stopped at the source folder itself: it could not be listed.
    return folderFailureRow(kFolderNotReadRow, m_project.SourceDir, error);
}

std::u16string ProjectBuilder::StagingFailureRow(const fs::path& stagedFolder, const std::string& name,
                                                 int error) const
{
    // The copy in the temporary folder could not be written: the disk is
    // full there, not the source unreadable.
    if (isDiskFullError(error))
        return std::u16string(kErrorRow) + u"磁盘空间不足,无法写入临时文件:" + FromFileSystemPath(stagedFolder / name);
    // Any other cause (no permission, a read error) is said with the file.
    return std::u16string(kErrorRow) + CopyStopCause(m_project.SourceDir, FolderCopyStop{name, error, {}});
}

bool ProjectBuilder::CompileStagedSources(const support::PrivateFolder& work, const fs::path* module,
                                          std::u16string& failureRow)
{
    const support::FolderHandle staged = work.Handle().MakeChild(kSourcesFolder);
    const std::u16string stagedFolder = FromFileSystemPath(work.Path() / kSourcesFolder);
    if (!staged.Valid()) {
        failureRow = folderFailureRow(kFolderNotMadeRow, stagedFolder, errno);
        return false;
    }
    if (!StageSources(staged, work.Path() / kSourcesFolder, failureRow))
        return false;
    ErrorBuffer buffer{};
    bool compiled = false;
    try {
        if (m_project.ProjectType != kModuleProject)
            compiled = m_tools.compiler(stagedFolder.c_str(), buffer.data());
        else if (module)
            compiled = m_tools.compilerTll(stagedFolder.c_str(), m_project.TllDescriptionText.c_str(),
                                           FromFileSystemPath(*module).c_str(), buffer.data());
        else
            compiled = m_tools.compilerTll(stagedFolder.c_str(), u"", nullptr, buffer.data());
    } catch (const std::exception& e) {
        failureRow = ErrorRowFor(e);
        return false;
    }
    if (!compiled)
        failureRow = std::u16string(kErrorRow) + NameProjectFiles(bufferText(buffer), stagedFolder, m_project.SourceDir);
    return compiled;
}

bool ProjectBuilder::PackSourceFiles(const support::FolderHandle& sourceFolder, const support::PrivateFolder& work,
                                     const fs::path& archive, std::u16string& failureRow)
{
    // The sources are copied into the private folder first: 7-Zip reads
    // the copies, never a path into the project.
    std::vector<std::string> copied;
    std::string stopped;
    support::SpaceShortage shortage;
    const support::FolderHandle staged = work.Handle().MakeChild(kSourcesFolder);
    if (!staged.Valid()) {
        failureRow = folderFailureRow(kFolderNotMadeRow, FromFileSystemPath(work.Path() / kSourcesFolder), errno);
        return false;
    }
    const support::CopyOutcome outcome = StageSourceFiles(sourceFolder, staged, copied, stopped, &shortage);
    if (outcome != support::CopyOutcome::Copied) {
        failureRow = SourceStagingRow(outcome, stopped, shortage, work.Path() / kSourcesFolder, errno);
        return false;
    }
    std::vector<std::u16string> items;
    for (const std::string& name : copied)
        items.push_back(FromFileSystemPath(work.Path() / kSourcesFolder / name));
    return UpdateArchive(FromFileSystemPath(archive), items, u"项目资源文件打包的时候出现异常");
}

bool ProjectBuilder::CopyResourceFolder(std::u16string_view source, std::u16string_view target,
                                        std::u16string& refused)
{
    // Only regular files and folders are staged: a link (or a device, a
    // pipe) would bring in what lies outside the project.
    if (isLink(ToFileSystemPath(source))) {
        refused.assign(source);
        return false;
    }
    if (!isFolder(ToFileSystemPath(source)))
        return true;
    const support::FolderHandle from = support::FolderHandle::Open(ToFileSystemPath(source));
    const support::FolderHandle to = support::FolderHandle::Open(ToFileSystemPath(target));
    std::string refusedEntry;
    const support::CopyOutcome outcome = support::CopyFolderAt(from, to, refusedEntry);
    if (outcome == support::CopyOutcome::Refused)
        refused = JoinPath(source, support::ShownName(refusedEntry));
    return outcome == support::CopyOutcome::Copied;
}

bool ProjectBuilder::PackageApp()
{
    const ProjectState& p = m_project;
    m_output.AddRow(u">开始生成...", false);
    m_output.Progress(-1);
    m_output.Progress(10);
    const std::optional<std::string> key = ChosenPackageKey();
    support::FolderHandle buildFolder;
    if (!key || !OpenBuildFolder(buildFolder))
        return false;
    const std::u16string packagePath = PackagePath(p.BuildDir);
    const std::u16string packageName = p.ProjectName + u".lmv";
    const std::string archiveName = ToFileSystemPath(packageName + u".temp").string();
    // Older builds made the archive in the build folder; 7-Zip's temporary
    // files of a killed one may be there too.
    deleteRegularFileAt(buildFolder, archiveName);
    support::RemoveStaleTemporariesAt(buildFolder, archiveName);

    // Everything is staged and packed in a private folder: the project's
    // folders are read through descriptors opened once, and 7-Zip sees
    // only what was copied.
    support::PrivateFolder::RemoveLeftovers(kBuildWorkFolderPrefix);
    const support::PrivateFolder work(kBuildWorkFolderPrefix);
    if (!work.Valid())
        return Fail(workFolderNotMadeRow(errno));
    std::u16string refusal;
    const support::FolderHandle sourceFolder = OpenSourceFolder(refusal);
    if (!refusal.empty())
        return Fail(refusal);
    const support::FolderHandle staged = work.Handle().MakeChild(kStagedFolder);
    const fs::path stagedPath = work.Path() / kStagedFolder;
    if (!staged.Valid())
        return Fail(folderFailureRow(kFolderNotMadeRow, FromFileSystemPath(stagedPath), errno));

    m_output.AddRow(u">开始打包附件...", false);
    m_output.Progress(20);
    m_output.AddRow(u">打包源文件", false);
    const fs::path sourceArchive = stagedPath / ToFileSystemPath(kSourceArchiveName);
    if (!PackSourceFiles(sourceFolder, work, sourceArchive, refusal) ||
        !isRegularFile(sourceArchive))
        return Fail(refusal.empty() ? std::u16string(u">没有发现编译后的源文件") : refusal);

    const std::u16string resourcePath = JoinPath(p.SourceDir, projectlayout::kResourceFolder);
    const support::FolderHandle resources =
        sourceFolder.OpenChild(ToFileSystemPath(projectlayout::kResourceFolder).string());
    const int resourceError = errno;
    if (!resources.Valid() && (resourceError == ELOOP || resourceError == ENOTDIR))
        return Fail(std::u16string(kErrorRow) + u"资源中的链接和特殊文件不能打包:" + resourcePath);
    if (!resources.Valid() && resourceError != ENOENT)
        return Fail(std::u16string(kResourceNotStagedRow) + resourcePath + causeOf(resourceError));
    if (resources.Valid()) {
        std::string refused;
        const auto staging = [this](std::string_view file) {
            if (m_tools.afterStagedFile)
                m_tools.afterStagedFile(FromFileSystemPath(fs::path(file)));
        };
        support::SpaceShortage shortage;
        const support::CopyOutcome copied = support::CopyFolderAt(resources, staged, refused, staging, &shortage);
        const int error = errno;
        const std::u16string entry = FromFileSystemPath(fs::path(refused));
        switch (copied) {
        case support::CopyOutcome::Copied:
            break;
        case support::CopyOutcome::Refused:
            return Fail(resourceRefusal(resourcePath, refused));
        case support::CopyOutcome::Failed:
            // Each cause in its own words: resources that would not fit
            // (nothing of them staged), a full temporary folder, a folder
            // too deep to pack, else the entry that failed and why.
            if (shortage.IsShort())
                return Fail(noRoomRow(stagedPath, shortage));
            if (isDiskFullError(error))
                return Fail(std::u16string(kErrorRow) + u"磁盘空间不足,无法写入临时文件:" +
                            FromFileSystemPath(stagedPath / refused));
            if (isDepthError(error))
                return Fail(std::u16string(kErrorRow) + u"资源中的文件夹层次太深,不能打包:" +
                            (refused.empty() ? resourcePath : JoinPath(resourcePath, entry)));
            return Fail(std::u16string(kResourceNotStagedRow) +
                        (refused.empty() ? resourcePath : JoinPath(resourcePath, entry)) + causeOf(error));
        }
    }
    if (!staged.MakeChild("web").Valid())
        return Fail(folderFailureRow(kFolderNotMadeRow, JoinPath(resourcePath, u"web"), errno));
    m_output.AddRow(u">打包资源文件", false);

    std::vector<std::u16string> items;
    if (!p.PackageExtraItem.empty())
        items.push_back(p.PackageExtraItem);
    std::vector<support::FolderEntry> stagedEntries;
    if (!support::ListFolderAt(staged, stagedEntries))
        return Fail(folderFailureRow(kFolderNotReadRow, FromFileSystemPath(stagedPath), errno));
    for (const support::FolderEntry& entry : stagedEntries) {
        if (entry.kind != support::EntryKind::Folder)
            items.push_back(FromFileSystemPath(stagedPath / entry.name));
    }
    m_output.AddRow(u">附件打包完成", false);
    m_output.Progress(40);
    items.push_back(FromFileSystemPath(stagedPath / "web"));

    const fs::path archive = work.Path() / archiveName;
    const fs::path built = work.Path() / ToFileSystemPath(packageName);
    if (!UpdateArchive(FromFileSystemPath(archive), items, u"项目文件打包的时候出现异常")) {
        m_output.Progress(0);
        return false;
    }
    if (!DES::EncryptFile(FromFileSystemPath(archive), key->c_str(), FromFileSystemPath(built))) {
        // The package is enciphered in the temporary folder first: a full
        // disk there is said as such, naming the file it could not write.
        if (isDiskFullError(errno))
            return Fail(std::u16string(kErrorRow) + u"磁盘空间不足,无法写入临时文件:" + FromFileSystemPath(built));
        return Fail(std::u16string(kErrorRow) + u"生成打包文件失败:" + packagePath);
    }
    std::u16string failure;
    if (!InstallBuilt(built, buildFolder, packageName, failure))
        return Fail(failure);
    m_output.Progress(70);
    const std::u16string done = u">" + packagePath + u" 生成成功";
    m_output.Progress(80);
    m_output.AddRow(done, false);
    m_output.Progress(95);
    m_output.Progress(100);
    m_output.Progress(0);
    return true;
}
