#include "projects/ui/WxProjectWindows.h"

#include "projects/ui/NewFileDialog.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/WxProjectPrompts.h"

WxProjectWindows::WxProjectWindows(std::function<wxWindow*()> frame, std::unique_ptr<IProjectPrompts> prompts)
    : m_frame(std::move(frame)), m_prompts(std::move(prompts))
{
    if (!m_prompts)
        m_prompts = std::make_unique<WxProjectPrompts>([this] { return parent(); });
}

WxProjectWindows::~WxProjectWindows() = default;

wxWindow* WxProjectWindows::parent() const
{
    if (m_shownDialog)
        return m_shownDialog;
    return m_frame ? m_frame() : nullptr;
}

bool WxProjectWindows::ShowNewProjectDialog(NewProjectWizard& wizard)
{
    NewProjectDialog dialog(parent(), wizard);
    m_shownDialog = &dialog;
    const bool created = dialog.ShowModal() == wxID_OK;
    m_shownDialog = nullptr;
    return created;
}

bool WxProjectWindows::ShowNewFileDialog(NewSourceFile& presenter)
{
    NewFileDialog dialog(parent(), presenter);
    m_shownDialog = &dialog;
    const bool created = dialog.ShowModal() == wxID_OK;
    m_shownDialog = nullptr;
    return created;
}
