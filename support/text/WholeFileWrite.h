#pragma once

// Replacing a file whole: the bytes go to a fresh temporary file beside it,
// created exclusively under the name "." + the file's name + "." and six
// letters or digits, which is synced and renamed over the file. Readers see
// the old file or the complete new one, never a part; a planted entry of
// the temporary's name is never opened, as the name is new and
// unpredictable each time and the temporary is made with O_CREAT | O_EXCL |
// O_NOFOLLOW. A link at the file's own name is replaced by the rename,
// never written through.
//
// Every write goes through the folder opened once as a descriptor
// (FolderHandle): the temporary is made, renamed and cleaned up at that
// descriptor, so a folder renamed or swapped for a link meanwhile carries
// nothing elsewhere. The writers that take a path open the file's folder
// as the path names it (the caller's folder, links on the way included).
//
// A rewritten regular file keeps its permission bits; a new file, and one
// that replaces anything else (a link at the name too, whose target is
// never looked at), is made with 0644. Callers that keep a user's link as a
// link resolve it first (FollowLinkChain) and name the file it ends at.
//
// A write killed midway leaves its temporary behind. The next successful
// write of the same file removes such leftovers: entries of exactly that
// file's temporary-name form that are regular files (never links or
// folders), belong to this user and were last changed before this program
// started (less a margin of two seconds for coarse file times), so a write
// another instance is doing at this moment keeps its temporary.

#include "support/text/FolderHandle.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace support {

// Writes the new content to the temporary's descriptor; false on failure.
using WholeFileContent = std::function<bool(int descriptor)>;

// The one whole-file writer: replaces the file name (one component) of
// folder by what content writes. False, the file as it was and no
// temporary left, on any failure; errno then says why.
bool ReplaceFileWholeAt(const FolderHandle& folder, std::string_view name, const WholeFileContent& content);

// Writes bytes to file (ReplaceFileWholeAt in file's folder). file is
// written where it names: a caller that keeps links as links resolves
// them first.
bool ReplaceFileWhole(const std::filesystem::path& file, std::string_view bytes);

// Replaces the file name of folder by a copy of the regular file at source
// (never a link).
bool InstallFileAt(const std::filesystem::path& source, const FolderHandle& folder, std::string_view name);

// A fresh temporary form of name: ".<name>." and six letters or digits
// from the system's random source, a name nobody can plant an entry under
// beforehand.
std::string TemporaryNameOf(std::string_view name);

// Creates the temporary file for name in folder; its descriptor (-1 on
// failure) and, in temporaryName, its name.
int CreateTemporaryAt(const FolderHandle& folder, std::string_view name, std::string& temporaryName);

// Creates the temporary file beside file; its descriptor (-1 on failure)
// and, in temporaryPath, its path.
int CreateTemporaryBeside(const std::filesystem::path& file, std::string& temporaryPath);

// Removes what earlier killed writes of name left in folder (see above);
// called by every writer after it replaced the file.
void RemoveStaleTemporariesAt(const FolderHandle& folder, std::string_view name);
void RemoveStaleTemporaries(const std::filesystem::path& file);

// True when name has the temporary-name form of the file named fileName
// (also the form ".<name>.tmp<pid>-<count>" that the project file's writer
// used before, ".<name>.part<pid>" of the build's copy to the build path
// before, and ".<name>.<16 hexadecimal digits>.tmp" of the cipher's file
// writer, so their leftovers go too).
bool IsTemporaryNameOf(std::string_view name, std::string_view fileName);

} // namespace support
