#pragma once

// The document the user sees in front is the one of the chosen tab of the
// main frame's document tabs, whatever was opened behind it and whatever
// the toolkit last named active: the document manager's current view, the
// tab the frame hands its commands to, what the panes show and where the
// keys go all follow from that tab, and from nothing else.

#include "shell/core/FrameKeys.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>

// The chosen tab's child frame; nullptr without tabs.
wxAuiMDIChildFrame* FrontChild(const wxAuiMDIParentFrame& frame);
// The view shown in the chosen tab; nullptr without tabs.
wxView* FrontView(const wxAuiMDIParentFrame& frame);
// Names the chosen tab the frame's active child (the child the frame hands
// its commands to first), when another one is named.
void KeepActiveChildInFront(wxAuiMDIParentFrame& frame);
// The window of the chosen tab that takes its keys: the largest window in
// it that takes the focus (an editor's text, a page), never the tab's frame
// or a list above the text; nullptr without one.
wxWindow* FrontKeyWindow(const wxAuiMDIParentFrame& frame);
// Puts the keyboard focus into the chosen tab's key window.
void FocusFrontDocument(const wxAuiMDIParentFrame& frame);

// Where `focus` (a window with the keyboard focus, or nullptr) is for the
// frame's typed keys.
FocusPlace PlaceOfFocus(const wxAuiMDIParentFrame& frame, const wxWindow* focus);
// Gives the keyboard focus to the chosen tab's key window where the focus
// now is takes no keys of its own (KeysGoToFrontDocument): the tab row, a
// tab's frame, a tab behind, the frame itself or no window. True when it
// moved the focus.
bool BringFocusToFrontDocument(const wxAuiMDIParentFrame& frame);
// Makes every key that reaches the frame go by that rule at the moment it
// arrives, before any window handles it: keys queued behind a click on a
// tab, a drag of a tab or a busy moment land in the editor in front, in
// the order typed.
void RouteKeysByFocusPlace(wxAuiMDIParentFrame& frame);
