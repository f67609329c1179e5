#pragma once

// Replacing a file whole: the bytes go to a fresh temporary file beside it,
// created exclusively under the name "." + the file's name + "." and six
// letters or digits, which is synced and renamed over the file. Readers see
// the old file or the complete new one, never a part; a planted entry of
// the temporary's name is never opened, as the name is new each time.
//
// A write killed midway leaves its temporary behind. The next successful
// write of the same file removes such leftovers: entries of exactly that
// file's temporary-name form that are regular files (never links or
// folders), belong to this user and were last changed before this program
// started (less a margin of two seconds for coarse file times), so a write
// another instance is doing at this moment keeps its temporary.

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// Creates the temporary file beside file; its descriptor (-1 on failure)
// and, in temporaryPath, its name.
int CreateTemporaryBeside(const std::filesystem::path& file, std::string& temporaryPath);

// Writes bytes to file through a temporary file and a rename. A rewritten
// file keeps its permission bits; a new one is made with 0644. False, the
// file as it was and no temporary left, on any failure. file is written
// where it names: a caller that keeps links as links resolves them first.
bool ReplaceFileWhole(const std::filesystem::path& file, std::string_view bytes);

// Removes what earlier killed writes of file left (see above); called by
// every writer after it replaced file.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// True when name has the temporary-name form of the file named fileName
// (also the form ".<name>.tmp<pid>-<count>" that the project file's writer
// used before, and ".<name>.<16 hexadecimal digits>.tmp" of the cipher's
// file writer, so their leftovers go too).
bool IsTemporaryNameOf(std::string_view name, std::string_view fileName);

} // namespace support
