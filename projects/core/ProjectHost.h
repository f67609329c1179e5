#pragma once

// What opening and creating a project need of the rest of the IDE: the
// open documents, the script editor, the recent-project list, the title
// and the news that a project was opened. The projects feature carries it
// out through the shell; tests record the calls.

#include <string>
#include <string_view>

// Shown when a project would replace the current one while a job runs on it.
inline constexpr std::u16string_view kProjectSwitchBusyMessage =
    u"正在编译、生成、上传或备份，请等它结束后再打开或新建项目!";

class IProjectHost {
public:
    virtual ~IProjectHost() = default;
    // True while a compile, build, upload or backup runs: nothing may then
    // replace the current project.
    virtual bool IsBusy() const = 0;
    // Saves every open editor; false when a file could not be written or
    // the user cancelled a save, and the switch must not close the editors
    // then. The files not written are named in one box saying `notDone`.
    virtual bool SaveAllDocuments(std::u16string_view notDone) = 0;
    // Closes the documents a project switch closes, each one with unsaved
    // text asked about first (是 saves, 否 drops); false when the user
    // cancelled or a save failed: the switch does not go on then, and
    // every document keeps its text.
    virtual bool CloseDocumentsForProjectSwitch() = 0;
    // Tells the others (code assistance, the project tree) that the current
    // project now is the one at the path.
    virtual void ProjectOpened(std::u16string_view projectFile) = 0;
    // Opens the file in the script editor and activates its view.
    virtual void OpenScriptFile(std::u16string_view path) = 0;
    virtual void AddToRecentFileList(std::u16string_view path) = 0;
    virtual void RemoveRecentFile(std::u16string_view path) = 0;
    virtual void SetFrameTitle(std::u16string_view title) = 0;
    // A file of the project that opening it did not read (the module
    // description: too large, a link, unreadable) and why: a row names it.
    virtual void ReportRefusedFile(std::u16string_view path, std::u16string_view reason) = 0;
};

// The row that names a file of the project left unread and why, as opening
// the project and filling its tree say it.
inline std::u16string RefusedFileRow(std::u16string_view path, std::u16string_view reason)
{
    return u">已跳过 " + std::u16string(path) + u"：" + std::u16string(reason);
}
