#pragma once

// The one reader and the one folder walker of a project's content: every
// read of a project's file (its sources, modules, resources, the project
// and module description files) and every listing of its folders goes
// through here. A downloaded project may hold anything under a source's
// name: a link to a file outside, a source folder that is a link, a named
// pipe or a device. Here a file is reached from the project folder one
// component at a time through folder descriptors (FolderHandle), no link
// is followed at any depth, and only a regular file is opened, without
// ever waiting: an entry's kind is looked at before it is opened, so a
// pipe or a device is never opened. A file above kLargestContentFile
// (ContentLimit.h) is refused by its size before a byte of it is read.
// What is refused comes back with its reason (ContentRefusalText) for the
// caller to list or to skip with a row; nothing here blocks or throws.
//
// root is the project folder (the folder whose own path is the user's);
// the file or folder must lie below it (or be it, for a folder). An empty
// root is refused (EXDEV): a file that is no project's (a file opened by
// itself) is read by OpenUserFile or ReadUserFile, whose callers
// scripts/check-file-access.py names.
//
// scripts/check-file-access.py fails the tests when feature code opens,
// lists or hands over files by path any other way.

#include "support/text/FolderHandle.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The regular file `file` opened for reading (a descriptor to close), or
// -1 with errno: ENOENT missing, ELOOP a link (at the name or a folder on
// the way), EISDIR a folder, ENODEV a pipe, socket or device, EXDEV not
// below root, ENOTDIR a folder on the way that is no folder.
int OpenContentFile(const std::filesystem::path& root, const std::filesystem::path& file);

// The folder on file's way, root itself included, that does not open as
// OpenContentFile walks (a folder that lets no one in without the right:
// error EACCES), for a message that names that folder and not the file
// inside it; error receives the errno. Empty when each folder on the way
// opens (the file itself is what failed) or file lies outside root.
std::filesystem::path FolderNotEntered(const std::filesystem::path& root, const std::filesystem::path& file,
                                       int& error);

// Reads the whole regular file into bytes (emptied first, see
// ReadOpenedFile): Missing, NotRegular (a link, a folder, a pipe, a
// device; also a link on the way or a path outside root) and Failed
// (unreadable; EFBIG larger than limit by its size, never read; ENOMEM no
// memory for it) are never waited on; errno tells the reason as
// OpenContentFile does.
FileReadOutcome ReadContentFile(const std::filesystem::path& root, const std::filesystem::path& file,
                                std::string& bytes, std::size_t limit = kLargestContentFile);

// A file the user named by its path, outside any project (a file opened by
// itself): the links on its way and at its name are the user's own and
// are followed, but still only a regular file is opened and a pipe is
// never waited on. errno and outcomes as OpenContentFile and
// ReadContentFile say.
int OpenUserFile(const std::filesystem::path& file);
FileReadOutcome ReadUserFile(const std::filesystem::path& file, std::string& bytes,
                             std::size_t limit = kLargestContentFile);

// The folder `folder` (root itself or below it) reached as OpenContentFile
// reaches a file's folder: invalid when it is a link, lies outside root or
// a folder on the way is a link (errno as above).
FolderHandle OpenContentFolder(const std::filesystem::path& root, const std::filesystem::path& folder);

// The entries of the folder (see OpenContentFolder), sorted by name, each
// with its own kind: a link is a Link (never followed), a pipe or device
// Other, and any entry whose name does not keep its bytes through UTF-16
// (NameKeepsItsBytes) UnconvertibleName, whatever it is: it is no file of
// the project, and a row names it by ShownName. False when the folder
// cannot be reached or listed.
bool ListContentFolder(const std::filesystem::path& root, const std::filesystem::path& folder,
                       std::vector<FolderEntry>& entries);

// Why a listed entry will not be read, as the errno a read would leave
// (for ContentRefusalText): ELOOP a link, ENODEV a pipe, socket or
// device, EFBIG a file above kLargestContentFile; 0 for a file that is
// read and for a folder.
int EntryRefusal(const FolderEntry& entry);

// Why a file was refused, from the errno a failed open or read left, as a
// row says it: "是链接", "不是普通文件" ... (EILSEQ: its name is not UTF-8).
std::u16string ContentRefusalText(int error);

// Why a listed entry that is no regular file is not read (ListContentFolder's
// kinds): a link, a pipe or device, a name that is not UTF-8, a folder.
std::u16string EntryRefusalText(EntryKind kind);

// A name (or a relative path) as a row shows it: its UTF-8 as text and
// each byte that is not part of well-formed UTF-8 as "\xNN", so "\xff.t"
// and the U+FFFD of "\xef\xbf\xbd.t" read as two different names.
std::u16string ShownName(std::string_view bytes);

// What another program is handed: a file to open or a folder to show.
enum class HandedOver { File, Folder };

// Whether path may be given to another program (the desktop's opener, a
// file manager, 7-Zip) by its path: empty when it may, else why not, as
// ContentRefusalText says it. Under a project root the reader's rules hold:
// path is root itself or lies below it, every folder on the way is reached
// from root without following a link, and path is a regular file (File)
// or a folder (Folder), never a link, a pipe, a socket or a device. With an empty root
// the path is the user's own (a build folder chosen outside the project):
// links are followed as the user named them, and it must still be a
// regular file or a folder as expected. The other program opens the path later by
// itself: what is checked here is what the path named at the check.
std::u16string HandOverContentPath(const std::filesystem::path& root, const std::filesystem::path& path,
                                   HandedOver expected);

} // namespace support
