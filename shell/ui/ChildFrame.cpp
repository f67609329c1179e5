#include "shell/ui/ChildFrame.h"

#include "shell/ui/FrontDocument.h"

// Made in two steps, so that the window is created once this class's
// realisation handler is in place (a notebook that is already shown
// realises the tab while it is created).
CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                         bool behind)
{
    // The tabbed child's way to be made without being chosen.
    Create(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
           behind ? wxDEFAULT_FRAME_STYLE | wxMINIMIZE : wxDEFAULT_FRAME_STYLE);
    // A new child names itself the active one, chosen or not; the active
    // child is the chosen tab's again.
    KeepActiveChildInFront(*parent);
}

void CChildFrame::UpdateWindowUI(long flags)
{
    if (IsShown())
        CChildFrameBase::UpdateWindowUI(flags);
}

#ifdef __WXGTK__
void CChildFrame::GTKHandleRealized()
{
    wxWindow::GTKHandleRealized();
}
#endif
