#include "shell/ui/ChildFrame.h"

// Made in two steps, so that the window is created once this class's
// realisation handler is in place (a notebook that is already shown
// realises the tab while it is created).
CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
{
    Create(document, view, parent, wxID_ANY, title);
}

#ifdef __WXGTK__
void CChildFrame::GTKHandleRealized()
{
    wxWindow::GTKHandleRealized();
}
#endif
