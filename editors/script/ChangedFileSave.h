#pragma once

// A save never writes over what another program wrote unasked. The editor
// remembers its file's stamp (ScriptFile.h) when it reads or writes the
// file; a save that finds another stamp on disk asks
// "<path> 已被其他程序修改，是否覆盖？" with 是 (write the editor's text over
// the file), 否 (read the file again, dropping the editor's changes) and
// 取消 (write nothing, read nothing: the editor keeps its changes and the
// file stays as the other program left it). A file that another program
// deleted or renamed since is asked about too, so that no save can go on
// only by dropping the text: "<path> 已被其他程序删除或改名，…" with 是
// (write the editor's text at that place again), 否 (drop the editor's
// changes: nothing is on disk to read) and 取消 (neither).

#include "editors/script/ScriptFile.h"

#include <functional>
#include <optional>
#include <string>

// ReloadFromDisk takes what is on disk: the other program's text, or for a
// file that is gone, nothing (the editor's changes are dropped).
enum class ChangedFileAnswer { WriteMine, ReloadFromDisk, Cancel };

// The question about the file at `path` (UTF-8).
std::string ChangedFileQuestion(const std::string& path);
// The question about the file at `path` that another program removed.
std::string GoneFileQuestion(const std::string& path);

// What a save of the file at `path` does: WriteMine without a question
// when the file is as the editor last saw it (or the editor never saw it);
// otherwise the answer `ask` gives to the question about a changed file,
// or about a gone file when nothing is on disk.
ChangedFileAnswer DecideSaveOverFile(const std::string& path, const std::optional<FileStamp>& known,
                                     const std::optional<FileStamp>& onDisk,
                                     const std::function<ChangedFileAnswer(const std::string& question)>& ask);
