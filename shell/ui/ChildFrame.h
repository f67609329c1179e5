#pragma once

// The MDI child frame every document window opens in: a tab of the main
// frame's document area, with the icon of its kind of document.

#include <wx/aui/aui.h>
#include <wx/docview.h>

using CChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

class CChildFrame : public CChildFrameBase {
public:
    // behind: the tab is added after the others without being chosen, and
    // the tab in front stays the frame's active child.
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title,
                bool behind = false);

    // A tab behind the one in front shows nothing whose state could
    // change: it asks no command's state when the program is idle, so the
    // idle program's work does not grow with the number of tabs.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

#ifdef __WXGTK__
    // The tab is a top-level window class living inside the notebook, so
    // its GTK widget is a plain container. The top-level realisation
    // treats that widget as a GtkWindow (window decorations, resize grip)
    // and GTK prints critical errors for each tab; only the plain window's
    // realisation applies to a tab.
    void GTKHandleRealized() override;
#endif
};
