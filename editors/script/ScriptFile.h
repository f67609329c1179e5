#pragma once

// Reading and writing ".t" script sources as the script editor keeps them:
// UTF-8 bytes, handed to the editor unchanged.
//
// Reading: the file is opened for reading only (a read-only file can be
// viewed). A leading UTF-8 byte-order mark (EF BB BF) is dropped; a file
// that starts with FF FE (UTF-16 little-endian) is refused; every other
// byte, zero bytes included, is kept, so nothing is cut off and a later
// save writes back what was read. A file larger than kMaxScriptFileBytes
// is refused by its size before it is read, rather than cut.
//
// Writing: only an existing file is rewritten, unless the user chose to
// write a file that another program removed again at its place
// (FileGone::WriteAgain): then a new file (mode 0644) is made there. Inside
// the project, folders on its way that were removed too are made again
// (support::MissingFolders::Make): below the project folder only, and
// never in place of a link (FolderLinkInProject) or a file (FolderTaken);
// a folder that is gone outside the project, or the project folder
// itself, is not made (FolderGone). The text goes to a temporary file in
// the same folder, which is flushed and renamed over the target, so a
// failed save leaves the old file as it was. A symbolic link
// is followed: the file it points to is rewritten and the link stays. The
// file keeps its permission bits. No byte-order mark is written. A file
// the user may not write is not replaced.
//
// Inside the open project's folder (projectFolder, when given) no link is
// followed, neither at the file's name nor at a folder on the way: the
// file is reached from the project folder one component at a time through
// folder descriptors, and a link is refused (LinkInProject; a save through
// a folder that is a link, FolderLinkInProject), so a link
// that a downloaded project holds never shows or rewrites a file outside
// it. Files outside the project keep the rule above.
//
// Errors are results (ScriptFileStatus), each with the message the editor
// shows (ScriptFileMessage); nothing throws.
//
// A file's stamp (its size and modification time) is what a save compares
// to learn whether another program changed the file since the editor last
// read or wrote it. The stamp of a read is taken from the opened file
// before its bytes are read, so a change while reading shows as a change.

#include "support/text/ContentLimit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ScriptFileStatus {
    Ok,
    Missing,       // "%s 不存在" / "保存失败，文件不存在!错误路径：%s"
    CannotOpen,    // "不能打开文件 %s"
    Utf16Refused,  // the file starts with FF FE
    TooLarge,      // more than the editor can hold
    WriteFailed,   // "保存失败,请重试!"
    LinkInProject, // a link inside the project: "不能打开文件 %s，它是项目中的链接" / "保存失败，%s 是项目中的链接!"
    FolderGone,    // a gone file's folder, not the project's to make: "保存失败，%s 所在的文件夹已不存在!..."
    FolderTaken,   // a file where a folder on the way was: "保存失败，%s 路径上的一个文件夹已被同名的文件取代..."
    FolderLinkInProject, // a folder on the way is a link: "保存失败，%s 路径上的一个文件夹是项目中的链接..."
    ProgramFile,   // a file of the installed program: "保存失败，%s 是已安装程序的文件，不能改动!..."
};

// The installed program's folder and the folder it keeps its data in
// (support/text/ProgramFiles.h): a file of the program folder of a copy
// whose data lies elsewhere is read for viewing only and never written,
// whoever runs the program. Empty: no file counts as the program's.
struct InstalledProgram {
    std::u16string programFolder;
    std::u16string dataFolder;
};

// The largest file the editor opens: the largest file of a project's
// content that is read at all (a sparse file of gigabytes is refused by
// its size, never read into an empty tab).
inline constexpr uint64_t kMaxScriptFileBytes = support::kLargestContentFile;

struct FileStamp {
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

struct ScriptFileContents {
    ScriptFileStatus status = ScriptFileStatus::Ok;
    std::string text;             // the bytes after a dropped byte-order mark
    bool hadByteOrderMark = false;
    std::optional<FileStamp> stamp; // of the file read; none when it could not be opened
    bool programFile = false;       // a file of the installed program: shown read-only
    // CannotOpen: why, naming what refused the read when it is a folder on
    // the way ("<folder>：没有权限"), else the reason alone ("没有权限").
    std::string cause;
};

// What a write does when the file is not there.
enum class FileGone {
    Refuse,     // Missing: only an existing file is rewritten
    WriteAgain, // the user asked to write the text again at the file's place
};

// `path` is UTF-8.
ScriptFileContents ReadScriptFile(const std::string& path, std::string_view projectFolder = {});
// What ReadScriptFile makes of a file's bytes once they are read.
ScriptFileContents DecodeScriptFileBytes(std::string bytes);
ScriptFileStatus WriteScriptFile(const std::string& path, std::string_view text, std::string_view projectFolder = {},
                                 FileGone gone = FileGone::Refuse);
// As above, telling a file of the installed program (programFile; a write
// there is refused with ProgramFile before anything is written).
ScriptFileContents ReadScriptFile(const std::string& path, std::string_view projectFolder,
                                  const InstalledProgram& program);
ScriptFileStatus WriteScriptFile(const std::string& path, std::string_view text, std::string_view projectFolder,
                                 const InstalledProgram& program, FileGone gone = FileGone::Refuse);

// The stamp of the file at `path` (UTF-8), following a symbolic link;
// nothing when there is no such file.
std::optional<FileStamp> ReadFileStamp(const std::string& path);

// The message shown for a failed read or write of `path` (UTF-8); empty for
// Ok. Reading and writing a missing file have different messages. cause (a
// read's ScriptFileContents::cause) goes on a line of its own after
// "不能打开文件 <path>".
std::string ScriptFileMessage(ScriptFileStatus status, const std::string& path, bool writing,
                              std::string_view cause = {});

// The length of a UTF-8 byte-order mark at the start of `bytes` (0 or 3).
std::size_t Utf8ByteOrderMarkLength(std::string_view bytes);
