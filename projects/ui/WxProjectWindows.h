#pragma once

// The projects' windows on wxWidgets: the two dialogs and the prompts,
// parented on the dialog being shown or else on the main frame.

#include "projects/feature/ProjectWindows.h"

#include <functional>
#include <memory>

class wxWindow;

class WxProjectWindows final : public IProjectWindows {
public:
    // frame gives the main frame (nullptr before it exists). prompts, when
    // given, replaces the message boxes and choosers (tests).
    explicit WxProjectWindows(std::function<wxWindow*()> frame, std::unique_ptr<IProjectPrompts> prompts = {});
    ~WxProjectWindows() override;

    IProjectPrompts& Prompts() override { return *m_prompts; }
    bool ShowNewProjectDialog(NewProjectWizard& wizard) override;
    bool ShowNewFileDialog(NewSourceFile& dialog) override;

private:
    wxWindow* parent() const;

    std::function<wxWindow*()> m_frame;
    std::unique_ptr<IProjectPrompts> m_prompts;
    wxWindow* m_shownDialog = nullptr;
};
