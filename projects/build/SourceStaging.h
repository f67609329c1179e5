#pragma once

// The sources as the engine reads them: the regular files directly in a
// project's source folder whose names end in ".t" or ".tll". Compile and
// build hand the engine a private copy of them, made through the source
// folder's descriptor, so neither a source that links outside the project
// nor a source folder swapped for a link while the build runs is read.
// The engine's messages then name the copy; NameProjectFiles turns them
// back into the project's paths, which the output pane's rows jump to.

#include "support/text/FolderHandle.h"

#include <string>
#include <string_view>
#include <vector>

// A name the engine compiles (".t", at least 3 bytes) or whose exports it
// registers (".tll", at least 5 bytes); the letter case counts.
bool IsSourceOrModuleName(std::string_view name);

// Copies the sources of sourceFolder into staged under their own names,
// which copied receives in name order. An entry with a source's name that
// is a link, a pipe or a device is never opened, nor one whose name is not
// UTF-8 (support::NameKeepsItsBytes, errno EILSEQ): Refused, with its name
// in stopped. Sub-folders are not sources. Failed when the folder cannot be
// listed, or a file cannot be read or copied (also one swapped for a link
// meanwhile), whose name stopped then receives. Sources that together
// would not fit on staged's disk are not copied at all: Failed with errno
// ENOSPC, stopped empty and shortage (when given) saying how much was
// needed and free. Sources that are names of one file are staged as names
// of one copy (support::LinkedFileCopies) and count once.
support::CopyOutcome StageSourceFiles(const support::FolderHandle& sourceFolder, const support::FolderHandle& staged,
                                      std::vector<std::string>& copied, std::string& stopped,
                                      support::SpaceShortage* shortage = nullptr);

// The engine's text with every path of a staged source
// ("<stagedFolder>/<name>") naming the project's file in sourceFolder.
std::u16string NameProjectFiles(std::u16string_view text, std::u16string_view stagedFolder,
                                std::u16string_view sourceFolder);
