#pragma once

// The prompt seam on wxWidgets: modal message boxes, the open-file dialog
// and the folder chooser, over the window the parent function gives (the
// dialog being shown, else the main frame).

#include "projects/core/ProjectPrompts.h"

#include <functional>

class wxWindow;

class WxProjectPrompts final : public IProjectPrompts {
public:
    explicit WxProjectPrompts(std::function<wxWindow*()> parent);

    void ShowMessage(std::u16string_view text) override;
    bool AskYesNo(std::u16string_view text) override;
    std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest& request) override;
    std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) override;

private:
    std::function<wxWindow*()> m_parent;
};
