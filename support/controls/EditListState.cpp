/*
 * Holds the rows of a two-column editable list, the current cell (set by clicks and hovering) and
 * the cell under edit. It turns control events into decisions: whether an edit starts, where the
 * editor goes, whether a commit changed a cell, and which tooltip to show. InPlaceComboState
 * remembers one drop-down's cell and initial text, so that ending with Escape can report that text
 * back.
 */
#include "support/controls/EditListState.h"

void EditListState::SetRows(std::vector<std::pair<std::u16string, std::u16string>> rows)
{
    m_rows = std::move(rows);
    // New rows make any remembered cell meaningless, so both the current cell and the cell under
    // edit are reset.
    m_current = {};
    m_editing.reset();
}

std::u16string EditListState::CellText(int row, int column) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return {};
    return column == 0 ? m_rows[row].first : column == 1 ? m_rows[row].second : std::u16string();
}

bool EditListState::OnClick(ListCell cell)
{
    if (cell.column != 0 && cell.column != 1)
        return false;
    if (cell.row < 0 || static_cast<std::size_t>(cell.row) >= m_rows.size())
        return false;
    m_current = cell;
    return true;
}

int EditListState::ColumnAt(int x, const std::vector<int>& columnWidths)
{
    if (x < 0)
        return -1;
    int right = 0;
    // With widths {100, 150}, x from 0 to 99 is column 0, x from 100 to 249 is column 1, and x of
    // 250 or more is -1.
    for (std::size_t column = 0; column < columnWidths.size(); ++column) {
        right += columnWidths[column];
        if (x < right)
            return static_cast<int>(column);
    }
    return -1;
}

std::optional<CellEditorPlacement> EditListState::OnBeginEdit(int columnLeft, int columnRight)
{
    // A click in the first column still edits the second column, which is the only editable one.
    if (m_current.column == 0)
        m_current.column = 1;
    if (m_current.column != 1 || m_current.row < 0 || static_cast<std::size_t>(m_current.row) >= m_rows.size())
        return std::nullopt;
    m_editing = m_current;
    // More than 9 rows means a vertical scroll bar, and the editor is narrowed by 17 for it. For
    // example, left 10 and right 110 give x 12 and width 98, or width 81 when the scroll bar is
    // there.
    const int allowance = m_rows.size() > kRowsWithoutScrollBar ? kScrollBarAllowance : 0;
    return CellEditorPlacement{columnLeft + 2, columnRight - columnLeft - allowance - 2, m_rows[m_current.row].second};
}

bool EditListState::OnEndEdit(const std::optional<std::u16string>& text, bool cursorOutsideList)
{
    bool changed = false;
    // The text goes into the cell fixed when the edit started, not into the current cell. A
    // nullopt text (cancelled) changes nothing, and the size check skips a row index that is out
    // of range.
    if (m_editing && text && static_cast<std::size_t>(m_editing->row) < m_rows.size()) {
        changed = m_rows[m_editing->row].second != *text;
        m_rows[m_editing->row].second = *text;
    }
    m_editing.reset();
    if (cursorOutsideList)
        m_current = {};
    return changed;
}

std::optional<std::u16string> EditListState::OnMouseMove(ListCell cell, bool textWiderThanCell)
{
    // A tip is worked out only when the hovered cell changes. An empty result means no tip; only
    // second-column text that is too wide for its cell is offered as a tip.
    if (!tooltipsOn || cell == m_current)
        return std::nullopt;
    m_current = cell;
    if (cell.column == 1 && textWiderThanCell)
        return CellText(cell.row, cell.column);
    return std::u16string();
}

void EditListState::OnKillFocus(bool cursorOutsideList, bool someWindowHasFocus)
{
    if (cursorOutsideList && someWindowHasFocus)
        m_current = {};
}

void InPlaceComboState::Open(int row, int column, std::vector<std::u16string> entries, std::u16string_view initialText)
{
    m_row = row;
    m_column = column;
    m_escaped = false;
    m_entries = std::move(entries);
    // An empty initial text keeps the initial text from an earlier Open.
    if (!initialText.empty())
        m_initialText = std::u16string(initialText);
}

InPlaceComboState::EndOfEdit InPlaceComboState::Close(std::u16string_view shownText) const
{
    // After Escape, the initial text is reported in place of the text the combo shows.
    return {m_row, m_column, m_escaped ? m_initialText : std::u16string(shownText)};
}
