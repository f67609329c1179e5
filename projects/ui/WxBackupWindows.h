#pragma once

// The backups' windows on wxWidgets: message boxes (caption "Lumivaret")
// and the folder chooser, the note dialog, and the backup manager run
// modally. While the manager shows, the boxes open over it.

#include "projects/backup/BackupWindows.h"

#include <functional>

class wxWindow;

class WxBackupWindows final : public IBackupWindows, private IBackupPrompts {
public:
    explicit WxBackupWindows(std::function<wxWindow*()> parent);

    IBackupPrompts& Prompts() override { return *this; }
    void ShowBackupManager(BackupManager& manager) override;

private:
    void ShowMessage(std::u16string_view text) override;
    bool AskOkCancel(std::u16string_view text) override;
    std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) override;
    std::optional<std::u16string> EditNote(std::u16string_view title, std::u16string_view initialNote) override;
    wxWindow* Parent() const;

    std::function<wxWindow*()> m_parent;
    wxWindow* m_manager = nullptr;
};
