#pragma once

// The pack worker's way to the packaging dialog's windows: every call is
// handed to the UI thread (CallAfter) and, where it needs an answer, the
// worker waits for it. Progress is only queued.

#include "packer/core/PackJob.h"

#include <functional>

class wxDialog;
class wxGauge;
struct DialogServices;

class UiThreadPackUi : public PackUi {
public:
    UiThreadPackUi(wxDialog& dialog, wxGauge& progress, const DialogServices& services);

    void SetProgress(int percent) override;
    std::optional<std::u16string> AskArchivePath(const std::u16string& saveFolder,
                                                  const std::u16string& fileName) override;
    void ShowMessage(std::u16string_view text, std::u16string_view detail) override;
    void RevealInFileManager(const std::u16string& path) override;

private:
    void runOnUiThread(std::function<void()> work);

    wxDialog& m_dialog;
    wxGauge& m_progress;
    const DialogServices& m_services;
};
