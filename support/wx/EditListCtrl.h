#pragma once

// CEditListCtrl: a two-column report list whose second column is edited in
// place (an edit box laid over the cell) by clicking a row, with the full
// text of a too narrow second-column cell as the hover tip. The rules
// (which cell is edited, what is committed or cancelled) are
// EditListState's; this is the wx side. A click on a row, or F2 or Enter on
// the selected row, opens the editor with the caret at the end of the text
// and nothing selected; Enter or a click elsewhere commits, Escape cancels.
// An edit its own keys end hands the keyboard focus back to the list.

#include "support/controls/EditListState.h"

#include <wx/listctrl.h>

class wxTextCtrl;

class CEditListCtrl : public wxListCtrl {
public:
    CEditListCtrl(wxWindow* parent, wxWindowID id);

    // Columns are added by the owner; then the tips are switched on.
    bool CreateToolTip();
    void SetRows(std::vector<std::pair<std::u16string, std::u16string>> rows);
    // The rows with the edited texts.
    const std::vector<std::pair<std::u16string, std::u16string>>& Rows() const { return m_state.Rows(); }

    // Starts editing the row's second column (as a click does).
    void EditRow(int row);
    wxTextCtrl* CellEditor() const { return m_editor; }
    // Ends the open edit: committed with the editor's text, or cancelled.
    void EndEdit(bool commit);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnListKey(wxListEvent& event);
    void OnMotion(wxMouseEvent& event);
    ListCell CellAt(const wxPoint& point) const;
    bool CursorOutside() const;
    void ShowRow(int row);

    EditListState m_state;
    wxTextCtrl* m_editor = nullptr;
};
