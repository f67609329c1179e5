#pragma once

// The one seam through which the projects feature talks to the user:
// message boxes, Yes/No questions and the file and folder choosers. The
// program shows real dialogs (projects/ui/WxProjectPrompts); tests script
// the answers and read back what was shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OpenFileRequest {
    std::u16string title;
    std::u16string defaultExtension; // without the dot
    std::u16string initialName;
    std::u16string filterLabel;      // e.g. "KX Files (*.lmvproj)"
    std::u16string filterPattern;    // e.g. "*.lmvproj"
};

class IProjectPrompts {
public:
    virtual ~IProjectPrompts() = default;
    // A message box with an OK button.
    virtual void ShowMessage(std::u16string_view text) = 0;
    // A message box with Yes and No; true for Yes.
    virtual bool AskYesNo(std::u16string_view text) = 0;
    // The chosen existing file; nullopt when cancelled.
    virtual std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest& request) = 0;
    // Several chosen files (empty when cancelled); by default one file
    // through ChooseFileToOpen.
    virtual std::vector<std::u16string> ChooseFilesToOpen(const OpenFileRequest& request)
    {
        auto chosen = ChooseFileToOpen(request);
        return chosen ? std::vector<std::u16string>{*chosen} : std::vector<std::u16string>{};
    }
    // The chosen folder; nullopt when cancelled.
    virtual std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) = 0;
};
