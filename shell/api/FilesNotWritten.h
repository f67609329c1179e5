#pragma once

// The one box that a save of every editor shows when files could not be
// written: every such file in it, and what was not done because of them,
// so a full disk under eight editors gives one box, not eight alike.

#include "shell/api/EditorDocument.h"
#include "shell/api/IScriptViews.h"

#include <string>
#include <string_view>
#include <vector>

// "文件保存失败,<notDone>!文件路径：" and a line for each file (its path, or
// its reason when that says more). Without `notDone` (a plain save):
// "文件保存失败,请重试!文件路径：" and the lines.
std::u16string FilesNotWrittenMessage(const std::vector<FileNotWritten>& files, std::u16string_view notDone);

// Notes in saved what the save of the document at path did (failure: the
// message of a failed write, see IEditorDocument): the one rule by which
// every save of all editors sorts its documents. False when the saving
// stops there (the user's 取消).
bool NoteDocumentSave(DocumentsSaved& saved, std::u16string path, DocumentSaveResult result, std::u16string failure);

// What a route that saves first did not do, in the box's words.
inline constexpr std::u16string_view kProjectNotSwitched = u"未切换项目";
inline constexpr std::u16string_view kProjectNotCreated = u"未创建项目";
inline constexpr std::u16string_view kNotBackedUp = u"未备份";
inline constexpr std::u16string_view kNotCompiled = u"未编译";
inline constexpr std::u16string_view kNotBuilt = u"未生成";
inline constexpr std::u16string_view kNotRun = u"未运行";
inline constexpr std::u16string_view kNotConverted = u"未转换";
