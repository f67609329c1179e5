#pragma once

// The debugger's variable list, the middle tab of the output pane: a
// three-column report list that shows a VariableListModel. Labels cannot be
// edited (every column is read-only); a click outside every cell is
// ignored; a scroll takes the keyboard focus first. UI thread only.

#include "shell/core/VariableList.h"

#include <wx/listctrl.h>

#include <optional>

class CKXVarListCtrl : public wxListCtrl {
public:
    CKXVarListCtrl(wxWindow* parent, int id);

    VariableListModel& Model() { return m_model; }
    const VariableListModel& Model() const { return m_model; }
    // Shows what the model holds now.
    void Refill();
    void ClearVariables();

    // The row under the mouse pointer (the copy commands' row).
    std::optional<std::size_t> HotRow() const { return m_hotRow; }
    void SetHotRow(std::optional<std::size_t> row) { m_hotRow = row; }
    std::optional<std::size_t> RowAt(const wxPoint& screenPoint) const;
    // The child window that shows the rows (below the column header).
    wxWindow* Rows() const { return RowsWindow(); }
    std::optional<std::size_t> SelectedRow() const;

private:
    wxString OnGetItemText(long item, long column) const override;
    void OnLeftDown(wxMouseEvent& event);
    void TrackHotRow(wxMouseEvent& event);
    bool CellAt(const wxPoint& rowWindowPoint) const;
    wxWindow* RowsWindow() const;

    VariableListModel m_model;
    std::optional<std::size_t> m_hotRow;
};
