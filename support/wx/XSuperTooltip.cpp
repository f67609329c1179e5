#include "support/wx/XSuperTooltip.h"

#include <wx/toplevel.h>

CXSuperTooltip::CXSuperTooltip(std::function<FontRequest()> editorFont) : CPPToolTip(std::move(editorFont)) {}

void CXSuperTooltip::InitStyle()
{
    ApplySuperTooltipStyle(Controller(), m_fades);
    SetNotifyWindow(ParentWindow());
}

std::u16string CXSuperTooltip::AddSuperTool(SuperTooltipInfo& info)
{
    const auto* window = static_cast<const wxWindow*>(info.window);
    const std::u16string html = ::AddSuperTool(Controller(), info, WindowIsAlive(window), m_fades);
    SetNotifyWindow(ParentWindow());
    return html;
}

// The record holds a plain pointer: it counts as a window only while it is
// found among the live windows of the program and is not being deleted.
bool CXSuperTooltip::WindowIsAlive(const wxWindow* window) const
{
    if (window == nullptr)
        return false;
    const auto holds = [window](const wxWindow* root, const auto& self) -> bool {
        if (root == window)
            return !window->IsBeingDeleted();
        for (const wxWindow* child : root->GetChildren())
            if (self(child, self))
                return true;
        return false;
    };
    for (const wxWindow* top : wxTopLevelWindows)
        if (holds(top, holds))
            return true;
    return false;
}

SuperTooltipInfo CXSuperTooltip::ProgramLook(wxWindow* window, std::u16string text)
{
    SuperTooltipInfo info;
    info.window = window;
    info.header = std::move(text);
    info.body = std::u16string(1, u' '); // one blank: a body that formats to nothing
    info.width = 1024;
    info.keyCode = kVirtualKeyF1;
    info.keyParam = 0;
    info.colour1 = 0xFFFFFF;
    info.colour2 = 0xFBF6F2;
    info.colour3 = 0xEFDACA;
    info.textColour = {0x4C, 0x4C, 0x4C};
    return info;
}
