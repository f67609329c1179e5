#pragma once

// The archive command string and its runner, shared by the packaging tool
// and the IDE's package build.
//
// Format: tokens separated by '*'. The first token is the command (the
// system uses "u", add or update), the second the archive path, every
// further token an item (a file, or a folder added with all it holds).
// Only the two ends of the whole string are trimmed of blanks, tabs and
// line feeds; blanks next to an inner '*' belong to the tokens. A '"'
// toggles quoting and is dropped; a quoted '*' is an ordinary character.
// Empty tokens (a leading '*', or "**") are dropped, while a token made
// only of quotes is an empty token that stays. The format has no escape
// for '"' itself.
//
// Running: the update group (a, u, d; letter case ignored) is carried out
// by 7-Zip's console program `7zz` with an argument vector, never a shell.
// Items are always names, never switches (a name that begins with '-'
// stays a name) and never wildcards. The archive is written to a temporary
// file beside it and renamed over the target only when 7-Zip reports full
// success, so a failed run leaves an existing archive as it was and no
// partial archive behind; a process that installed TerminationCleanup
// removes it when told to end. The archive format is xz or lzma for those
// extensions and 7z for every other name (an archive named ".zip" is a 7z
// archive).
//
// Errors: RunArchiveCommand and Compress7z throw ArchiveCommandError for a
// command 7-Zip cannot take (no command, unknown command, no archive path,
// an update without items), when 7zz cannot be started (kSevenZipMissingText),
// and for every run that 7-Zip does not finish cleanly (an unreadable or
// missing item, an unwritable archive); the text then carries 7-Zip's own
// message after the program's. The error's text is for the user's row or
// box: Chinese like the rest of the program, in UTF-8. Commands outside
// the update group (extract, list, test, ...) do nothing and give false.

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSevenZipMissingText = "无法启动7-Zip(7zz),不能打包";

class ArchiveCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The run was cancelled (its cancel flag was set): 7-Zip was ended, the
// existing archive is as it was and no temporary file is left.
class ArchiveCommandCancelled : public ArchiveCommandError {
public:
    using ArchiveCommandError::ArchiveCommandError;
};

// Takes the first token off source: token receives it, rest everything
// after its unquoted '*' (empty when there is none). Both are cleared
// first. False when source is empty or begins with an unquoted '*'.
bool SplitFirstCommandToken(std::u16string& token, std::u16string_view source, std::u16string& rest);

// Splits a whole command string into its tokens (list cleared first).
void SplitCommandTokens(std::vector<std::u16string>& tokens, std::u16string_view source);

// Builds a command string from its parts so that it splits back into
// exactly these tokens: a part that holds a '*' or begins or ends with a
// blank, tab or line feed is quoted. Throws ArchiveCommandError for an
// empty part or one holding '"', which the format cannot carry.
std::u16string BuildArchiveCommand(std::u16string_view command, std::u16string_view archivePath,
                                   const std::vector<std::u16string>& items);

// How an item that is a symbolic link (or holds one) goes into the archive:
// as what it points to, or as the link itself (7-Zip's -snl).
enum class SymbolicLinks { Follow, StoreAsLinks };

// Runs one archive command string; true when the update succeeded, false
// for a command outside the update group. Throws as described above, and
// ArchiveCommandCancelled once cancel (when given) is set while 7-Zip runs.
bool RunArchiveCommand(std::u16string_view command, SymbolicLinks links = SymbolicLinks::Follow,
                       const std::atomic<bool>* cancel = nullptr);

// The IDE's entry for its package build: takes an archive command string
// and returns success (throws like RunArchiveCommand). Links are stored as
// links, so no file outside the staged items enters a package.
bool Compress7z(std::u16string_view command);

// The 7-Zip console program that runs the commands: "/usr/bin/7zz" when
// present, otherwise "7zz" looked up on the PATH. Tests may point it
// elsewhere; an empty path restores the default.
void SetSevenZipProgram(std::string path);
std::string SevenZipProgram();
