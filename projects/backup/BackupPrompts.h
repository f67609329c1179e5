#pragma once

// How the backups talk to the user: message boxes, OK/Cancel questions,
// the folder chooser and the note dialog. The program shows real dialogs
// (projects/ui/WxBackupWindows); tests script the answers.

#include <optional>
#include <string>
#include <string_view>

class IBackupPrompts {
public:
    virtual ~IBackupPrompts() = default;
    virtual void ShowMessage(std::u16string_view text) = 0;
    // A message box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(std::u16string_view text) = 0;
    // The chosen folder, the chooser starting in startFolder when one is
    // given; nullopt when cancelled.
    virtual std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) = 0;
    // The note dialog "添加备注" titled title, showing initialNote; the
    // note typed, or nullopt when it was cancelled.
    virtual std::optional<std::u16string> EditNote(std::u16string_view title, std::u16string_view initialNote) = 0;
};

// "设置备份项目 %s 备注" with the open project's name.
std::u16string NoteDialogTitle(std::u16string_view projectName);

// The paths the backups live in (the environment set-up makes them).
struct BackupLocations {
    std::u16string manualBase; // <data folder>/bak
    std::u16string manualRoot; // <data folder>/bak/Lumivaret
    std::u16string autoBase;   // <data folder>/autobak
    std::u16string autoRoot;   // <data folder>/autobak/Lumivaret
};
