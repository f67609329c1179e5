#pragma once

// Keys that the toolkit's generic tree and list refuse with a failed check
// (an assertion) where they could simply do nothing:
// - '-' or '*' on a tree with a hidden root while that root is its current
//   item (an empty tree, or one filled anew before an item was chosen):
//   "can't collapse hidden root";
// - a key on a list that has rows but is too small to show one (its
//   window shrunk with its dialog): "should have non zero page size".
// Each guard makes its control drop such a key before the toolkit sees it;
// the toolkit would do nothing with it after its check either. Every other
// key goes on as before.

class wxListCtrl;
class wxTreeCtrl;

void IgnoreCollapseOfHiddenRoot(wxTreeCtrl& tree);
void IgnoreKeysWithoutVisibleRow(wxListCtrl& list);
