#include "editors/script/ScriptFile.h"

#include "support/text/FolderHandle.h"
#include "support/text/ProgramFiles.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"
#include "support/text/WholeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A descriptor that closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    // Closes now; false when the close reports an error (data not written).
    bool close()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor < 0 || ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

bool readAll(int descriptor, char* buffer, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::read(descriptor, buffer, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// The folder that holds path when path lies below the project folder,
// reached from it without following a link; name receives the file's
// name. Nothing when there is no project or path lies outside it.
std::optional<support::FolderHandle> folderInProject(const std::string& path, std::string_view projectFolder,
                                                     std::string& name)
{
    if (projectFolder.empty() || support::PathBelow(fs::u8path(path), fs::u8path(projectFolder)).empty())
        return std::nullopt;
    return support::OpenFolderHolding(fs::u8path(projectFolder), fs::u8path(path), name);
}

// The status of a file of the project that could not be reached (errno).
ScriptFileStatus unreachedInProject(int error)
{
    if (error == ELOOP)
        return ScriptFileStatus::LinkInProject;
    return error == ENOENT ? ScriptFileStatus::Missing : ScriptFileStatus::CannotOpen;
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The file a save rewrites: the target of a symbolic link, else the path.
std::string resolvedTarget(const std::string& path)
{
    std::error_code error;
    const fs::path target = fs::canonical(fs::u8path(path), error);
    return error ? path : target.string();
}

FileStamp stampOf(const struct stat& info)
{
    return {static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Reads the file opened as descriptor (closed here), a regular file only.
ScriptFileContents readOpened(int descriptor)
{
    ScriptFileContents contents;
    FileDescriptor file(descriptor);
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        contents.status = ScriptFileStatus::CannotOpen;
        return contents;
    }
    const FileStamp stamp = stampOf(info);
    const uint64_t size = stamp.size;
    if (size > kMaxScriptFileBytes) {
        contents.status = ScriptFileStatus::TooLarge;
        return contents;
    }
    contents.text.resize(static_cast<std::size_t>(size));
    if (!readAll(file.get(), contents.text.data(), contents.text.size())) {
        contents.text.clear();
        contents.status = ScriptFileStatus::CannotOpen;
        return contents;
    }
    contents = DecodeScriptFileBytes(std::move(contents.text));
    contents.stamp = stamp;
    return contents;
}

} // namespace

std::size_t Utf8ByteOrderMarkLength(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

namespace {

bool isInstalledProgramFile(const std::string& path, const InstalledProgram& program)
{
    return support::IsInstalledProgramFile(support::FromUtf8(path), program.programFolder, program.dataFolder);
}

} // namespace

ScriptFileContents ReadScriptFile(const std::string& path, std::string_view projectFolder,
                                  const InstalledProgram& program)
{
    ScriptFileContents contents = ReadScriptFile(path, projectFolder);
    if (contents.status == ScriptFileStatus::Ok)
        contents.programFile = isInstalledProgramFile(path, program);
    return contents;
}

ScriptFileContents ReadScriptFile(const std::string& path, std::string_view projectFolder)
{
    // Through the project's one reader: inside the project no link is
    // followed and, anywhere, only a regular file is opened and a pipe in
    // the file's place is never waited on.
    ScriptFileContents contents;
    const bool inProject =
        !projectFolder.empty() && !support::PathBelow(fs::u8path(path), fs::u8path(projectFolder)).empty();
    const int descriptor = inProject ? support::OpenContentFile(fs::u8path(projectFolder), fs::u8path(path))
                                     : support::OpenUserFile(fs::u8path(path));
    if (descriptor < 0) {
        const int error = errno;
        if (inProject) {
            contents.status = unreachedInProject(error);
            return contents;
        }
        contents.status = error == ENOENT ? ScriptFileStatus::Missing : ScriptFileStatus::CannotOpen;
        return contents;
    }
    return readOpened(descriptor);
}

ScriptFileContents DecodeScriptFileBytes(std::string bytes)
{
    ScriptFileContents contents;
    contents.text = std::move(bytes);
    if (const std::size_t mark = Utf8ByteOrderMarkLength(contents.text)) {
        contents.text.erase(0, mark);
        contents.hadByteOrderMark = true;
    } else if (std::string_view(contents.text).starts_with("\xFF\xFE")) {
        contents.text.clear();
        contents.status = ScriptFileStatus::Utf16Refused;
    }
    return contents;
}

ScriptFileStatus WriteScriptFile(const std::string& path, std::string_view text, std::string_view projectFolder,
                                 const InstalledProgram& program, FileGone gone)
{
    // Checked first: root may write anything, but never the program.
    if (isInstalledProgramFile(path, program))
        return ScriptFileStatus::ProgramFile;
    return WriteScriptFile(path, text, projectFolder, gone);
}

ScriptFileStatus WriteScriptFile(const std::string& path, std::string_view text, std::string_view projectFolder,
                                 FileGone gone)
{
    std::string name;
    const std::optional<support::FolderHandle> folder = folderInProject(path, projectFolder, name);
    if (folder) {
        struct stat info {};
        if (!folder->Valid())
            return unreachedInProject(errno) == ScriptFileStatus::CannotOpen ? ScriptFileStatus::WriteFailed
                                                                              : unreachedInProject(errno);
        if (::fstatat(folder->Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return ScriptFileStatus::WriteFailed;
            if (gone == FileGone::Refuse)
                return ScriptFileStatus::Missing;
            if (::faccessat(folder->Descriptor(), ".", W_OK, 0) != 0)
                return ScriptFileStatus::WriteFailed;
        } else if (S_ISLNK(info.st_mode)) {
            return ScriptFileStatus::LinkInProject;
        } else if (!S_ISREG(info.st_mode) || ::faccessat(folder->Descriptor(), name.c_str(), W_OK, 0) != 0) {
            return ScriptFileStatus::WriteFailed;
        }
        const bool written = support::ReplaceFileWholeAt(*folder, name, [text](int descriptor) {
            return support::WriteAllBytes(descriptor, text.data(), text.size());
        });
        return written ? ScriptFileStatus::Ok : ScriptFileStatus::WriteFailed;
    }
    if (!exists(path)) {
        if (gone == FileGone::Refuse)
            return ScriptFileStatus::Missing;
        // A dangling link at the name is replaced by the new file.
        return support::ReplaceFileWhole(fs::u8path(path), text) ? ScriptFileStatus::Ok : ScriptFileStatus::WriteFailed;
    }
    const std::string target = resolvedTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0)
        return ScriptFileStatus::WriteFailed;

    // The file keeps its permission bits; leftovers of killed saves go.
    if (!support::ReplaceFileWhole(fs::u8path(target), text))
        return ScriptFileStatus::WriteFailed;
    return ScriptFileStatus::Ok;
}

std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

std::string ScriptFileMessage(ScriptFileStatus status, const std::string& path, bool writing)
{
    switch (status) {
    case ScriptFileStatus::Ok:
        return {};
    case ScriptFileStatus::Missing:
        return writing ? "保存失败，文件不存在!错误路径：" + path : path + " 不存在";
    case ScriptFileStatus::CannotOpen:
        return "不能打开文件 " + path;
    case ScriptFileStatus::Utf16Refused:
        return "当前KX不支持低版本的KX项目，\n请使用5.0之前的KX打开此源码！";
    case ScriptFileStatus::TooLarge:
        return "不能打开文件 " + path + "\n文件太大，编辑器最多能打开 2 GB 的文件。";
    case ScriptFileStatus::WriteFailed:
        return "保存失败,请重试!";
    case ScriptFileStatus::ProgramFile:
        return writing ? "保存失败，" + path + " 是已安装程序的文件，不能改动!请把它复制到别处再改。"
                       : path + " 是已安装程序的文件，只能查看，不能改动。";
    case ScriptFileStatus::LinkInProject:
        return writing ? "保存失败，" + path + " 是项目中的链接，不会写到它指向的文件!"
                       : "不能打开文件 " + path + "，它是项目中的链接，不会打开它指向的文件";
    }
    return {};
}
