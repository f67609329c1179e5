#pragma once

// The logic of the dialog "新建文件": creates one empty script source file
// "<location>/<name>.t" and opens it in the script editor. The name may be
// empty (the file ".t"); it may not hold "/", "\" or control characters,
// so the file always lands in the location. The file is created
// exclusively: an existing file is never touched. A location inside the
// project folder (projectFolder) is reached from it one folder at a time
// without following a link, so a folder of a downloaded project that is a
// link, or is swapped for one, never receives the file ("文件创建失败!").
// Messages, each leaving
// the dialog open (OnOK false):
//   "文件名不能包含/、\或控制字符!"   the name would leave the location
//   "文件已存在，创建失败!"           a file or folder is at the path
//   "文件创建失败!"                   the file cannot be created
//   "创建文件失败!"                   the file is not there afterwards

#include "projects/core/ProjectPrompts.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kBadFileNameMessage = u"文件名不能包含/、\\或控制字符!";
inline constexpr std::u16string_view kFileExistsMessage = u"文件已存在，创建失败!";
inline constexpr std::u16string_view kFileCreateFailedMessage = u"文件创建失败!";
inline constexpr std::u16string_view kFileMissingAfterCreateMessage = u"创建文件失败!";

class NewSourceFile {
public:
    // openScriptFile opens the new file in the script editor.
    NewSourceFile(IProjectPrompts& prompts, std::function<void(std::u16string_view)> openScriptFile);

    std::u16string fileName; // without ".t"
    std::u16string location; // the folder, shown read-only
    std::u16string projectFolder; // the open project's folder; empty: none

    // True when the file was created and opened: the dialog ends with OK.
    bool OnOK();
    // The path OnOK creates.
    std::u16string FilePath() const;

private:
    IProjectPrompts& m_prompts;
    std::function<void(std::u16string_view)> m_openScriptFile;
};
