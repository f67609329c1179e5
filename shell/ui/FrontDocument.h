#pragma once

// The document the user sees in front is the one of the chosen tab of the
// main frame's document tabs, whatever was opened behind it and whatever
// the toolkit last named active: the document manager's current view, the
// tab the frame hands its commands to, what the panes show and where the
// keys go all follow from that tab, and from nothing else.

#include <wx/aui/aui.h>
#include <wx/docview.h>

// The chosen tab's child frame; nullptr without tabs.
wxAuiMDIChildFrame* FrontChild(const wxAuiMDIParentFrame& frame);
// The view shown in the chosen tab; nullptr without tabs.
wxView* FrontView(const wxAuiMDIParentFrame& frame);
// Names the chosen tab the frame's active child (the child the frame hands
// its commands to first), when another one is named.
void KeepActiveChildInFront(wxAuiMDIParentFrame& frame);
// Puts the keyboard focus into the chosen tab: into the largest window in
// it that takes keys (an editor's text, a page), never the tab's frame or a
// list above the text.
void FocusFrontDocument(const wxAuiMDIParentFrame& frame);
