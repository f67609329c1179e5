#pragma once

// A save never writes over what another program wrote unasked. The editor
// remembers its file's stamp (ScriptFile.h) when it reads or writes the
// file; a save that finds another stamp on disk asks
// "<path> 已被其他程序修改，是否覆盖？" with 是 (write the editor's text over
// the file), 否 (read the file again, dropping the editor's changes) and
// 取消 (write nothing, read nothing: the editor keeps its changes and the
// file stays as the other program left it). A file that is gone is not
// asked about: the save reports it missing, as it does for any file.

#include "editors/script/ScriptFile.h"

#include <functional>
#include <optional>
#include <string>

enum class ChangedFileAnswer { WriteMine, ReloadFromDisk, Cancel };

// The question about the file at `path` (UTF-8).
std::string ChangedFileQuestion(const std::string& path);

// What a save of the file at `path` does: WriteMine without a question
// when the file is as the editor last saw it (or the editor never saw it,
// or it is gone); otherwise the answer `ask` gives to the question.
ChangedFileAnswer DecideSaveOverFile(const std::string& path, const std::optional<FileStamp>& known,
                                     const std::optional<FileStamp>& onDisk,
                                     const std::function<ChangedFileAnswer(const std::string& question)>& ask);
