#include "support/wx/ViewTree.h"

CViewTree::CViewTree(wxWindow* parent, wxWindowID id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
    DragAcceptFiles(false);
}
