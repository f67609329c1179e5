// Carrying out an archive command string with 7-Zip's console program
// (contract in ArchiveCommand.h).

#include "packer/archive/ArchiveCommand.h"

#include "packer/archive/SevenZipProcess.h"
#include "packer/archive/TerminationCleanup.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"
#include "support/text/WholeFileWrite.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultProgram = "/usr/bin/7zz";

std::mutex g_programMutex;
std::string g_program;

enum class CommandGroup { Update, Other };

std::u16string lowerAscii(std::u16string text)
{
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return text;
}

// The update group runs; the other commands 7-Zip knows do nothing here.
CommandGroup classify(const std::u16string& command)
{
    const std::u16string name = lowerAscii(command);
    if (name == u"a" || name == u"u" || name == u"d")
        return CommandGroup::Update;
    for (const std::u16string_view other : {u"x", u"e", u"l", u"t", u"b", u"i", u"h", u"rn"}) {
        if (name == other)
            return CommandGroup::Other;
    }
    throw ArchiveCommandError("不支持的打包命令:" + support::ToUtf8(command));
}

// xz and lzma archives for their own extensions, 7z for every other name.
std::string archiveType(const fs::path& archive)
{
    std::string extension = archive.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".xz" || extension == ".txz")
        return "xz";
    if (extension == ".lzma")
        return "lzma";
    return "7z";
}

// The file the archive path names, through any symbolic links.
fs::path resolvedTarget(const fs::path& archive)
{
    std::error_code error;
    if (fs::is_symlink(archive, error)) {
        const fs::path target = fs::weakly_canonical(archive, error);
        if (!error)
            return target;
    }
    return archive;
}

// A free name beside the target for the archive while it is being written.
fs::path reserveTemporaryPath(const fs::path& target)
{
    std::string pattern;
    const int descriptor = support::CreateTemporaryBeside(target, pattern);
    if (descriptor < 0)
        throw ArchiveCommandError("无法在压缩文件所在的文件夹中创建文件:" + target.string());
    ::close(descriptor);
    return pattern;
}

// Removes the temporary archive unless the run handed it over, and has it
// removed when the process is told to end meanwhile; the same for 7-Zip's
// own working copy of an archive it updates ("<archive>.tmp"), which a
// killed 7-Zip leaves behind.
class TemporaryArchive {
public:
    explicit TemporaryArchive(fs::path path)
        : m_path(std::move(path)),
          m_workingCopy(m_path.string() + ".tmp"),
          m_onTermination(m_path.string()),
          m_workingCopyOnTermination(m_workingCopy.string())
    {
    }
    ~TemporaryArchive()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove(m_path, ignored);
        fs::remove(m_workingCopy, ignored);
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    const fs::path& path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    fs::path m_path;
    fs::path m_workingCopy;
    TerminationCleanup::File m_onTermination;
    TerminationCleanup::File m_workingCopyOnTermination;
};

std::string trimmedMessage(std::string text)
{
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notBlank));
    text.erase(std::find_if(text.rbegin(), text.rend(), notBlank).base(), text.end());
    return text;
}

[[noreturn]] void throwSevenZipFailure(const SevenZipRun& run)
{
    std::string message = "7-Zip未能完成打包(退出码 " + std::to_string(run.exitCode) + ")";
    // 7-Zip's own words follow: they name the file it could not take.
    const std::string detail = trimmedMessage(run.errorText);
    if (!detail.empty())
        message += ":" + detail;
    throw ArchiveCommandError(message);
}

std::vector<std::string> sevenZipArguments(const std::u16string& command, const fs::path& archiveFile,
                                           const std::string& type, const std::vector<std::u16string>& tokens,
                                           SymbolicLinks links)
{
    // -spd: names are never wildcards; "--": nothing after it is a switch.
    std::vector<std::string> arguments{support::ToUtf8(lowerAscii(command)), "-t" + type, "-spd", "-y", "-bso0", "-bsp0"};
    // -snl: a link is stored as a link, so what it points to stays out.
    if (links == SymbolicLinks::StoreAsLinks)
        arguments.push_back("-snl");
    arguments.push_back("--");
    arguments.push_back(archiveFile.string());
    for (std::size_t index = 2; index < tokens.size(); ++index)
        arguments.push_back(support::ToUtf8(tokens[index]));
    return arguments;
}

bool runUpdate(const std::vector<std::u16string>& tokens, SymbolicLinks links, const std::atomic<bool>* cancel)
{
    if (tokens.size() < 2 || tokens[1].empty())
        throw ArchiveCommandError("打包命令中没有压缩文件名");
    // Without items 7-Zip would take everything in the working folder.
    if (tokens.size() < 3)
        throw ArchiveCommandError("打包命令中没有要打包的文件");

    const fs::path target = resolvedTarget(ToFileSystemPath(tokens[1]));
    std::error_code error;
    const bool existed = fs::exists(target, error);
    TemporaryArchive temporary(reserveTemporaryPath(target));
    if (existed)
        fs::copy_file(target, temporary.path(), fs::copy_options::overwrite_existing);
    else
        fs::remove(temporary.path());

    const SevenZipRun run = RunSevenZip(
        SevenZipProgram(), sevenZipArguments(tokens[0], temporary.path(), archiveType(target), tokens, links), cancel);
    if (!run.started)
        throw ArchiveCommandError(kSevenZipMissingText);
    if (run.cancelled)
        throw ArchiveCommandCancelled("已取消打包");
    if (run.exitCode != 0)
        throwSevenZipFailure(run);

    if (existed)
        fs::permissions(temporary.path(), fs::status(target).permissions(), error);
    fs::rename(temporary.path(), target);
    temporary.release();
    support::RemoveStaleTemporaries(target);
    return true;
}

} // namespace

bool RunArchiveCommand(std::u16string_view command, SymbolicLinks links, const std::atomic<bool>* cancel)
{
    std::vector<std::u16string> tokens;
    SplitCommandTokens(tokens, command);
    if (tokens.empty())
        throw ArchiveCommandError("打包命令为空");
    if (classify(tokens[0]) != CommandGroup::Update)
        return false;
    try {
        return runUpdate(tokens, links, cancel);
    } catch (const fs::filesystem_error& failure) {
        throw ArchiveCommandError("打包时文件操作失败:" + failure.path1().string());
    }
}

bool Compress7z(std::u16string_view command)
{
    return RunArchiveCommand(command, SymbolicLinks::StoreAsLinks);
}

void SetSevenZipProgram(std::string path)
{
    std::lock_guard lock(g_programMutex);
    g_program = std::move(path);
}

std::string SevenZipProgram()
{
    std::lock_guard lock(g_programMutex);
    if (!g_program.empty())
        return g_program;
    return ::access(kDefaultProgram, X_OK) == 0 ? kDefaultProgram : "7zz";
}
