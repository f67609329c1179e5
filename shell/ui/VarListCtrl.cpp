#include "shell/ui/VarListCtrl.h"

#include "shell/ui/WxText.h"

#include "support/wx/ControlKeyGuards.h"

CKXVarListCtrl::CKXVarListCtrl(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_NONE)
{
    IgnoreKeysWithoutVisibleRow(*this);
    for (int column = 0; column < VariableListModel::kColumnCount; ++column) {
        const VariableListModel::Column& heading = VariableListModel::ColumnAt(column);
        AppendColumn(ToWx(heading.header), wxLIST_FORMAT_LEFT, heading.width);
    }
    // Every column is read-only.
    Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [](wxListEvent& event) { event.Veto(); });
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_MOTION, &CKXVarListCtrl::TrackHotRow, this);
        child->Bind(wxEVT_LEFT_DOWN, &CKXVarListCtrl::OnLeftDown, this);
        // A scroll takes the keyboard focus first.
        for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                       wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                       wxEVT_SCROLLWIN_THUMBTRACK}) {
            child->Bind(type, [this](wxScrollWinEvent& event) {
                if (!HasFocus())
                    SetFocus();
                event.Skip();
            });
        }
    }
}

void CKXVarListCtrl::Refill()
{
    SetItemCount(static_cast<long>(m_model.RowCount()));
    m_hotRow.reset();
    Refresh();
}

void CKXVarListCtrl::ClearVariables()
{
    m_model.ClearVariables();
    Refill();
}

std::optional<std::size_t> CKXVarListCtrl::RowAt(const wxPoint& screenPoint) const
{
    wxWindow* rows = RowsWindow();
    int flags = 0;
    const long item = rows ? HitTest(rows->ScreenToClient(screenPoint), flags) : -1;
    if (item < 0 || static_cast<std::size_t>(item) >= m_model.RowCount() || !(flags & wxLIST_HITTEST_ONITEM))
        return std::nullopt;
    return static_cast<std::size_t>(item);
}

std::optional<std::size_t> CKXVarListCtrl::SelectedRow() const
{
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || static_cast<std::size_t>(item) >= m_model.RowCount())
        return std::nullopt;
    return static_cast<std::size_t>(item);
}

wxString CKXVarListCtrl::OnGetItemText(long item, long column) const
{
    if (item < 0)
        return wxString();
    return ToWx(m_model.CellText(static_cast<std::size_t>(item), static_cast<int>(column)));
}

// A cell under the point (in the coordinates of the list's row window):
// the point lies on a row, and within the span of one of the columns
// counted from the row's left edge.
bool CKXVarListCtrl::CellAt(const wxPoint& rowWindowPoint) const
{
    int flags = 0;
    const long item = HitTest(rowWindowPoint, flags);
    if (item < 0 || !(flags & wxLIST_HITTEST_ONITEM))
        return false;
    wxRect rect;
    if (!GetItemRect(item, rect))
        return false;
    int left = rect.GetLeft();
    for (int column = 0; column < GetColumnCount(); ++column) {
        const int width = GetColumnWidth(column);
        if (rowWindowPoint.x >= left && rowWindowPoint.x <= left + width)
            return true;
        left += width;
    }
    return false;
}

// The window that shows the rows: the tallest child (the other one is the
// column header above it).
wxWindow* CKXVarListCtrl::RowsWindow() const
{
    wxWindow* rows = nullptr;
    for (wxWindow* child : GetChildren()) {
        if (!rows || child->GetSize().GetHeight() > rows->GetSize().GetHeight())
            rows = child;
    }
    return rows;
}

void CKXVarListCtrl::OnLeftDown(wxMouseEvent& event)
{
    // The header's clicks (resizing a column) are its own.
    if (event.GetEventObject() != RowsWindow()) {
        event.Skip();
        return;
    }
    // A click outside every cell changes neither selection nor focus.
    if (!CellAt(event.GetPosition()))
        return;
    event.Skip();
}

void CKXVarListCtrl::TrackHotRow(wxMouseEvent& event)
{
    int flags = 0;
    const long item = HitTest(event.GetPosition(), flags);
    m_hotRow.reset();
    if (item >= 0 && static_cast<std::size_t>(item) < m_model.RowCount() && (flags & wxLIST_HITTEST_ONITEM))
        m_hotRow = static_cast<std::size_t>(item);
    event.Skip();
}
