#pragma once

// The MDI child frame every document window opens in: a tab of the main
// frame's document area.

#include <wx/aui/aui.h>
#include <wx/docview.h>

using CChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

class CChildFrame : public CChildFrameBase {
public:
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);
};
