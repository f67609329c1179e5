#include "support/wx/ControlKeyGuards.h"

#include <wx/listctrl.h>
#include <wx/treectrl.h>

namespace {

bool IsCollapseKey(int code)
{
    switch (code) {
    case '-':
    case '*':
    case WXK_SUBTRACT:
    case WXK_MULTIPLY:
    case WXK_NUMPAD_SUBTRACT:
    case WXK_NUMPAD_MULTIPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

void IgnoreCollapseOfHiddenRoot(wxTreeCtrl& tree)
{
    tree.Bind(wxEVT_CHAR, [&tree](wxKeyEvent& event) {
        // The key acts on the tree's current item, which is the root until
        // an item is chosen.
        const wxTreeItemId current = tree.GetFocusedItem();
        if (IsCollapseKey(event.GetKeyCode()) && tree.HasFlag(wxTR_HIDE_ROOT) && current.IsOk()
            && current == tree.GetRootItem())
            return;
        event.Skip();
    });
}

void IgnoreKeysWithoutVisibleRow(wxListCtrl& list)
{
    // The list's row window hands its keys to the list first; a key the
    // list takes goes no further. Tab still moves on to the next control.
    list.Bind(wxEVT_CHAR, [&list](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB && list.GetItemCount() > 0 && list.GetCountPerPage() <= 0)
            return;
        event.Skip();
    });
}
