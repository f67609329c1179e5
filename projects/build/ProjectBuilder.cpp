#include "projects/build/ProjectBuilder.h"

#include "projects/build/DeleteFolderTree.h"
#include "projects/build/PackageKey.h"

#include "support/crypto/Des.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <scrivcore/GlobalRunTime.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kErrorRow = u">错误:";

using ErrorBuffer = std::array<char16_t, GlobalRunTime::kErrorBufferSize>;

std::u16string bufferText(const ErrorBuffer& buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return std::u16string(buffer.begin(), end);
}

bool endsWith(std::u16string_view text, std::u16string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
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

// A planted link where the build writes its own output would send the
// output to where the link points: the link goes, its target stays.
void removeLinkAt(const fs::path& path)
{
    std::error_code ignored;
    if (isLink(path))
        fs::remove(path, ignored);
}

// The names of the files (not folders) directly in the folder, in name
// order so that builds are reproducible; nothing when it cannot be listed.
std::optional<std::vector<std::u16string>> fileNamesIn(const fs::path& folder)
{
    std::error_code error;
    std::vector<std::u16string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (!fs::is_directory(it->status(statusError)))
            names.push_back(FromFileSystemPath(it->path().filename()));
    }
    if (error)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the file over target through a temporary file beside it, so the
// target is either the old or the complete new file.
bool copyReplacing(const fs::path& source, const fs::path& target)
{
    const fs::path temporary = target.parent_path() /
                               ("." + target.filename().string() + ".part" + std::to_string(::getpid()));
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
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

std::u16string ProjectBuilder::BuildFolderRefusal() const
{
    // The build writes into these folders and packs what the staging
    // folder holds: a link would take both outside the project.
    for (const std::u16string* folder : {&m_project.CompileDir, &m_project.BuildDir}) {
        const fs::path path = ToFileSystemPath(*folder);
        if (isLink(path) || (entryExists(path) && !isFolder(path)))
            return std::u16string(kErrorRow) + u"生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:" + *folder;
    }
    return {};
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

bool ProjectBuilder::MakeBuildFolders()
{
    if (const std::u16string refusal = BuildFolderRefusal(); !refusal.empty())
        return Fail(refusal);
    std::error_code error;
    for (const std::u16string* folder : {&m_project.BuildDir, &m_project.CompileDir}) {
        fs::create_directory(ToFileSystemPath(*folder), error);
        if (!isFolder(ToFileSystemPath(*folder)))
            return Fail(std::u16string(kErrorRow) + u"无法创建文件夹:" + *folder);
    }
    return true;
}

bool ProjectBuilder::Fail(std::u16string_view row)
{
    m_output.AddRow(row, true);
    m_output.Progress(0);
    return false;
}

bool ProjectBuilder::DoCompile()
{
    m_output.ClearOutput();
    // The clean prints the refusal row of a linked build folder.
    const bool foldersUsable = BuildFolderRefusal().empty();
    CleanOutputs();
    m_output.AddRow(replaceFirst(u"========== 编译开始: 项目名称: %s ==========", m_project.ProjectName), false);
    if (!m_project.IsOpen || !foldersUsable)
        return false;
    if (!entryExists(ToFileSystemPath(m_project.EntryFilePath))) {
        m_output.AddRow(u">没有获得项目默认文件", true);
        return false;
    }
    ErrorBuffer buffer{};
    bool compiled = false;
    try {
        if (m_project.ProjectType == kModuleProject)
            compiled = m_tools.compilerTll(m_project.SourceDir.c_str(), u"", nullptr, buffer.data());
        else
            compiled = m_tools.compiler(m_project.SourceDir.c_str(), buffer.data());
    } catch (const std::exception& e) {
        m_output.AddRow(std::u16string(kErrorRow) + support::FromUtf8(e.what()), true);
        return false;
    }
    if (!compiled) {
        m_output.AddRow(std::u16string(kErrorRow) + bufferText(buffer), true);
        return false;
    }
    m_output.AddRow(u">项目编译成功:" + m_project.ProjectName, false);
    return true;
}

bool ProjectBuilder::DeleteOwnFile(std::u16string_view path)
{
    // Only a file the build could have written: a link or folder of that
    // name is the user's.
    const fs::path file = ToFileSystemPath(path);
    if (!isRegularFile(file))
        return false;
    std::error_code error;
    return fs::remove(file, error) && !error;
}

bool ProjectBuilder::CleanOutputs()
{
    const ProjectState& p = m_project;
    if (const std::u16string refusal = BuildFolderRefusal(); !refusal.empty()) {
        m_output.AddRow(refusal, true);
        return false;
    }
    if (p.CompileDir.empty() || !isFolder(ToFileSystemPath(p.CompileDir)) || p.BuildDir.empty() ||
        !isFolder(ToFileSystemPath(p.BuildDir)))
        return false;
    m_output.ClearOutput();
    m_output.AddRow(u">清理开始...", false);
    // The staging folder holds only what a build staged; of the build
    // folder only what the build writes there goes.
    DeleteFolderTree(p.CompileDir, false, p.ProjectDir);
    DeleteOwnFile(PackagePath(p.BuildDir) + u".temp");
    DeleteOwnFile(ModulePath(p.BuildDir));
    if (DeleteOwnFile(PackagePath(p.BuildDir)))
        m_output.AddRow(u">成功清理打包文件!", false);
    if (!p.OutputDir.empty() && DeleteOwnFile(PackagePath(p.OutputDir)))
        m_output.AddRow(u">成功清理自定义目录下的文件!", false);
    if (p.ProjectType == kModuleProject && !p.OutputDir.empty() && DeleteOwnFile(ModulePath(p.OutputDir)))
        m_output.AddRow(u">成功清理自定义位置的文件!", false);
    m_output.AddRow(u">清理完毕", false);
    return true;
}

void ProjectBuilder::EmptyStagingFolder()
{
    DeleteFolderTree(m_project.CompileDir, false, m_project.ProjectDir);
}

bool ProjectBuilder::BuildTll()
{
    const ProjectState& p = m_project;
    m_output.AddRow(u">开始生成tll模块...", false);
    m_output.Progress(-1);
    m_output.Progress(10);
    if (!MakeBuildFolders())
        return false;
    // The engine replaces the module whole, so an older one stays until
    // the new one is complete.
    const std::u16string modulePath = ModulePath(p.BuildDir);
    removeLinkAt(ToFileSystemPath(modulePath));
    m_output.AddRow(u">打包源文件...", false);
    m_output.Progress(40);
    ErrorBuffer buffer{};
    bool written = false;
    try {
        written = m_tools.compilerTll(p.SourceDir.c_str(), p.TllDescriptionText.c_str(), modulePath.c_str(),
                                      buffer.data());
    } catch (const std::exception& e) {
        return Fail(std::u16string(kErrorRow) + support::FromUtf8(e.what()));
    }
    if (!written)
        return Fail(std::u16string(kErrorRow) + bufferText(buffer));
    if (p.OutputDir != p.BuildDir && !p.OutputDir.empty()) {
        const std::u16string copy = ModulePath(p.OutputDir);
        if (!copyReplacing(ToFileSystemPath(modulePath), ToFileSystemPath(copy)))
            return Fail(std::u16string(kErrorRow) + u"复制tll模块失败:" + copy);
    }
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
        m_output.AddRow(std::u16string(kErrorRow) + support::FromUtf8(e.what()), true);
    }
    return false;
}

bool ProjectBuilder::PackSourceFiles()
{
    const auto names = fileNamesIn(ToFileSystemPath(m_project.SourceDir));
    if (!names) {
        m_output.Progress(0);
        return false;
    }
    std::vector<std::u16string> items;
    for (const std::u16string& name : *names) {
        if ((name.size() >= 3 && endsWith(name, u".t")) || (name.size() >= 5 && endsWith(name, u".tll")))
            items.push_back(JoinPath(m_project.SourceDir, name));
    }
    const std::u16string archive = JoinPath(m_project.CompileDir, kSourceArchiveName);
    return UpdateArchive(archive, items, u"项目资源文件打包的时候出现异常");
}

bool ProjectBuilder::CopyResourceFolder(std::u16string_view source, std::u16string_view target,
                                        std::u16string& refused)
{
    const fs::path from = ToFileSystemPath(source);
    const fs::path to = ToFileSystemPath(target);
    // Only regular files and folders are staged: a link (or a device, a
    // pipe) would bring in what lies outside the project.
    if (isLink(from)) {
        refused.assign(source);
        return false;
    }
    if (!isFolder(from))
        return true;
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error)
        return false;
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const fs::path destination = to / entry.filename();
        const fs::file_status status = fs::symlink_status(entry, error);
        if (error)
            return false;
        if (fs::is_directory(status)) {
            if (!fs::create_directory(destination, error) || error)
                return false;
            if (!CopyResourceFolder(FromFileSystemPath(entry), FromFileSystemPath(destination), refused))
                return false;
        } else if (fs::is_regular_file(status)) {
            // copy_options::none refuses an existing target; the source keeps its attributes.
            if (!fs::copy_file(entry, destination, fs::copy_options::none, error) || error)
                return false;
        } else {
            refused = FromFileSystemPath(entry);
            return false;
        }
    }
    return true;
}

bool ProjectBuilder::PackageApp()
{
    const ProjectState& p = m_project;
    m_output.AddRow(u">开始生成...", false);
    m_output.Progress(-1);
    m_output.Progress(10);
    const std::optional<std::string> key = ChosenPackageKey();
    if (!key || !MakeBuildFolders())
        return false;
    // The archive is made beside the package and enciphered into it, so an
    // older package stays until the new one is complete.
    const std::u16string packagePath = PackagePath(p.BuildDir);
    const std::u16string archivePath = packagePath + u".temp";
    std::error_code error;
    fs::remove(ToFileSystemPath(archivePath), error);
    removeLinkAt(ToFileSystemPath(packagePath));

    m_output.AddRow(u">开始打包附件...", false);
    m_output.Progress(20);
    m_output.AddRow(u">打包源文件", false);
    const std::u16string sourceArchive = JoinPath(p.CompileDir, kSourceArchiveName);
    if (!PackSourceFiles() || !entryExists(ToFileSystemPath(sourceArchive)))
        return Fail(u">没有发现编译后的源文件");

    std::u16string refused;
    if (!CopyResourceFolder(JoinPath(p.SourceDir, u"资源"), p.CompileDir, refused)) {
        if (!refused.empty())
            return Fail(std::u16string(kErrorRow) + u"资源中的链接和特殊文件不能打包:" + refused);
        return Fail(u">编译资源文件出错,请检查是否有文件正在使用");
    }
    const std::u16string webFolder = JoinPath(p.CompileDir, u"web");
    fs::create_directories(ToFileSystemPath(webFolder), error);
    if (!isFolder(ToFileSystemPath(webFolder)))
        return Fail(std::u16string(kErrorRow) + u"无法创建文件夹:" + webFolder);
    m_output.AddRow(u">打包资源文件", false);

    std::vector<std::u16string> items;
    if (!p.PackageExtraItem.empty())
        items.push_back(p.PackageExtraItem);
    const auto staged = fileNamesIn(ToFileSystemPath(p.CompileDir));
    if (!staged)
        return Fail(std::u16string(kErrorRow) + u"无法读取文件夹:" + p.CompileDir);
    for (const std::u16string& name : *staged)
        items.push_back(JoinPath(p.CompileDir, name));
    m_output.AddRow(u">附件打包完成", false);
    m_output.Progress(40);
    items.push_back(webFolder);

    const bool archived = UpdateArchive(archivePath, items, u"项目文件打包的时候出现异常");
    bool enciphered = false;
    std::u16string failure;
    if (archived) {
        enciphered = DES::EncryptFile(archivePath, key->c_str(), packagePath);
        if (!enciphered)
            failure = std::u16string(kErrorRow) + u"生成打包文件失败:" + packagePath;
    }
    fs::remove(ToFileSystemPath(archivePath), error);
    if (enciphered && p.OutputDir != p.BuildDir && !p.OutputDir.empty()) {
        const std::u16string copy = PackagePath(p.OutputDir);
        if (!copyReplacing(ToFileSystemPath(packagePath), ToFileSystemPath(copy))) {
            enciphered = false;
            failure = std::u16string(kErrorRow) + u"复制打包文件失败:" + copy;
        }
    }
    EmptyStagingFolder();
    if (!enciphered) {
        if (!failure.empty())
            m_output.AddRow(failure, true);
        m_output.Progress(0);
        return false;
    }
    m_output.Progress(70);
    const std::u16string done = u">" + packagePath + u" 生成成功";
    m_output.Progress(80);
    m_output.AddRow(done, false);
    m_output.Progress(95);
    fs::remove(ToFileSystemPath(sourceArchive), error);
    m_output.Progress(100);
    m_output.Progress(0);
    return true;
}
