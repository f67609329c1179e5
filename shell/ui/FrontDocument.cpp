#include "shell/ui/FrontDocument.h"

#include "shell/ui/ChildFrame.h"

#include <wx/aui/auibook.h>

namespace {

// The largest shown window at or below `window` that takes the focus and
// holds no such window itself (an editor, not the panel around it); its
// area in `area`. Windows of their own (a completion list, a drop-down)
// are not looked into.
wxWindow* largestKeyWindow(wxWindow* window, long long& area)
{
    wxWindow* best = nullptr;
    area = -1;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        long long childArea = -1;
        if (wxWindow* found = largestKeyWindow(child, childArea); found && childArea > area) {
            best = found;
            area = childArea;
        }
    }
    if (!best && window->IsEnabled() && window->AcceptsFocus()) {
        const wxSize size = window->GetSize();
        best = window;
        area = static_cast<long long>(size.x) * size.y;
    }
    return best;
}

} // namespace

wxAuiMDIChildFrame* FrontChild(const wxAuiMDIParentFrame& frame)
{
    const wxAuiNotebook* tabs = frame.GetNotebook();
    const int chosen = tabs ? tabs->GetSelection() : wxNOT_FOUND;
    if (chosen == wxNOT_FOUND || static_cast<size_t>(chosen) >= tabs->GetPageCount())
        return nullptr;
    return dynamic_cast<wxAuiMDIChildFrame*>(tabs->GetPage(static_cast<size_t>(chosen)));
}

wxView* FrontView(const wxAuiMDIParentFrame& frame)
{
    auto* child = dynamic_cast<CChildFrameBase*>(FrontChild(frame));
    return child ? child->GetView() : nullptr;
}

void KeepActiveChildInFront(wxAuiMDIParentFrame& frame)
{
    if (wxAuiMDIChildFrame* front = FrontChild(frame); front != frame.GetActiveChild())
        frame.SetActiveChild(front);
}

void FocusFrontDocument(const wxAuiMDIParentFrame& frame)
{
    wxAuiMDIChildFrame* front = FrontChild(frame);
    if (!front || front->IsBeingDeleted())
        return;
    long long area = -1;
    wxWindow* target = largestKeyWindow(front, area);
    if (target && wxWindow::FindFocus() != target)
        target->SetFocus();
}
