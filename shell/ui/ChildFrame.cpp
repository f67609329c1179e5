#include "shell/ui/ChildFrame.h"

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
    : CChildFrameBase(document, view, parent, wxID_ANY, title)
{
}

#ifdef __WXGTK__
void CChildFrame::GTKHandleRealized()
{
    wxWindow::GTKHandleRealized();
}
#endif
