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

// The folder that holds path when path lies below the project folder,
// reached from it without following a link; name receives the file's
// name. For a gone file written again, the folders on the way that are
// gone too are made again (below the project folder only, never through
// a link). Nothing when there is no project or path lies outside it.
std::optional<support::FolderHandle> folderInProject(const std::string& path, std::string_view projectFolder,
                                                     FileGone gone, std::string& name)
{
    if (projectFolder.empty() || support::PathBelow(fs::u8path(path), fs::u8path(projectFolder)).empty())
        return std::nullopt;
    return support::OpenFolderHolding(fs::u8path(projectFolder), fs::u8path(path), name,
                                      gone == FileGone::WriteAgain ? support::MissingFolders::Make
                                                                   : support::MissingFolders::Refuse);
}

// Why the folder of a file of the project was not reached for a write
// (errno). When the missing folders were made (WriteAgain), only the
// project folder itself can still be missing: it is never made.
ScriptFileStatus unreachedFolderForWrite(int error, FileGone gone)
{
    switch (error) {
    case ELOOP: return ScriptFileStatus::FolderLinkInProject;
    case ENOTDIR: return ScriptFileStatus::FolderTaken;
    case ENOENT: return gone == FileGone::WriteAgain ? ScriptFileStatus::FolderGone : ScriptFileStatus::Missing;
    default: return ScriptFileStatus::WriteFailed;
    }
}

// Why a gone file outside the project cannot be written again at its
// place: its folder is gone (only the project's folders are made again)
// or no folder; Ok when the folder is there.
ScriptFileStatus folderOutsideProject(const std::string& path)
{
    struct stat info {};
    if (::stat(fs::u8path(path).parent_path().c_str(), &info) != 0)
        return errno == ENOENT ? ScriptFileStatus::FolderGone
               : errno == ENOTDIR ? ScriptFileStatus::FolderTaken
                                  : ScriptFileStatus::WriteFailed;
    return S_ISDIR(info.st_mode) ? ScriptFileStatus::Ok : ScriptFileStatus::FolderTaken;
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

// Why a file could not be opened (errno), as the message's last line says
// it: a folder on the way inside the project that does not open is named
// with its cause, else the cause alone.
std::string cannotOpenCause(const std::string& path, std::string_view projectFolder, int error)
{
    int folderError = 0;
    const fs::path folder =
        projectFolder.empty() ? fs::path()
                              : support::FolderNotEntered(fs::u8path(projectFolder), fs::u8path(path), folderError);
    if (!folder.empty())
        return folder.string() + "：" + support::ToUtf8(support::ContentRefusalText(folderError));
    return support::ToUtf8(support::ContentRefusalText(error));
}

// Reads the file opened as descriptor (closed here) through the project's
// reader, which decides by its size before reading (kMaxScriptFileBytes).
ScriptFileContents readOpened(int descriptor)
{
    ScriptFileContents contents;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int error = errno;
        ::close(descriptor);
        contents.status = ScriptFileStatus::CannotOpen;
        contents.cause = support::ToUtf8(support::ContentRefusalText(error));
        return contents;
    }
    std::string bytes;
    if (support::ReadOpenedFile(descriptor, bytes, kMaxScriptFileBytes) != support::FileReadOutcome::Read) {
        const int error = errno;
        contents.status = error == EFBIG ? ScriptFileStatus::TooLarge : ScriptFileStatus::CannotOpen;
        if (contents.status == ScriptFileStatus::CannotOpen)
            contents.cause = support::ToUtf8(support::ContentRefusalText(error));
        return contents;
    }
    contents = DecodeScriptFileBytes(std::move(bytes));
    contents.stamp = stampOf(info);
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
        contents.status = inProject ? unreachedInProject(error)
                                    : error == ENOENT ? ScriptFileStatus::Missing : ScriptFileStatus::CannotOpen;
        if (contents.status == ScriptFileStatus::CannotOpen)
            contents.cause = cannotOpenCause(path, inProject ? projectFolder : std::string_view(), error);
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
    const std::optional<support::FolderHandle> folder = folderInProject(path, projectFolder, gone, name);
    if (folder) {
        struct stat info {};
        if (!folder->Valid())
            return unreachedFolderForWrite(errno, gone);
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
        if (const ScriptFileStatus folderStatus = folderOutsideProject(path); folderStatus != ScriptFileStatus::Ok)
            return folderStatus;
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

std::string ScriptFileMessage(ScriptFileStatus status, const std::string& path, bool writing, std::string_view cause)
{
    switch (status) {
    case ScriptFileStatus::Ok:
        return {};
    case ScriptFileStatus::Missing:
        return writing ? "保存失败，文件不存在!错误路径：" + path : path + " 不存在";
    case ScriptFileStatus::CannotOpen:
        return "不能打开文件 " + path + (cause.empty() ? std::string() : "\n" + std::string(cause));
    case ScriptFileStatus::Utf16Refused:
        return "当前KX不支持低版本的KX项目，\n请使用5.0之前的KX打开此源码！";
    case ScriptFileStatus::TooLarge:
        return "不能打开文件 " + path + "\n文件太大，编辑器最多能打开 " + std::to_string(kMaxScriptFileBytes >> 20) +
               " MB 的文件。";
    case ScriptFileStatus::WriteFailed:
        return "保存失败,请重试!";
    case ScriptFileStatus::ProgramFile:
        return writing ? "保存失败，" + path + " 是已安装程序的文件，不能改动!请把它复制到别处再改。"
                       : path + " 是已安装程序的文件，只能查看，不能改动。";
    case ScriptFileStatus::FolderGone:
        return "保存失败，" + path + " 所在的文件夹已不存在!只在打开的项目文件夹中重新创建文件夹。";
    case ScriptFileStatus::FolderTaken:
        return "保存失败，" + path + " 路径上的一个文件夹已被同名的文件取代，不会替换它!";
    case ScriptFileStatus::FolderLinkInProject:
        return "保存失败，" + path + " 路径上的一个文件夹是项目中的链接，不会写到它指向的地方!";
    case ScriptFileStatus::LinkInProject:
        return writing ? "保存失败，" + path + " 是项目中的链接，不会写到它指向的文件!"
                       : "不能打开文件 " + path + "，它是项目中的链接，不会打开它指向的文件";
    }
    return {};
}
