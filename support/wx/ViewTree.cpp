/*
 * Builds the tree control with default position and size, file drops turned off and
 * IgnoreCollapseOfHiddenRoot applied.
 */
#include "support/wx/ViewTree.h"

#include "support/wx/ControlKeyGuards.h"

CViewTree::CViewTree(wxWindow* parent, wxWindowID id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
    DragAcceptFiles(false);
    IgnoreCollapseOfHiddenRoot(*this);
}
