#pragma once

// CViewTree: the tree control of the docking panes. A plain wxTreeCtrl
// whose item tooltips stay above docking panes and floating frames (GTK
// shows tooltips as top-level popups above every window, so nothing more is
// needed here), which ignores files dropped on it, and whose hidden root
// is never collapsed by a key.

#include <wx/treectrl.h>

class CViewTree : public wxTreeCtrl {
public:
    CViewTree(wxWindow* parent, wxWindowID id, long style);
};
