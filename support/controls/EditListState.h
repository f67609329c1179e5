#pragma once

// The logic of the editable list (CEditListCtrl): a two-column list whose
// second column is edited in place by clicking a row; the list keeps the
// texts itself. The cell being edited is fixed when the edit starts, so
// hovering over other cells meanwhile (which moves the current cell for
// the tooltips) never discards what was typed, and cancelling leaves that
// cell's own text as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ListCell {
    int row = -1;
    int column = -1;
    bool operator==(const ListCell&) const = default;
};

struct CellEditorPlacement {
    int x = 0;     // forced left position, list client coordinates
    int width = 0; // forced width
    std::u16string text;
};

class EditListState {
public:
    static constexpr int kScrollBarAllowance = 17;
    static constexpr int kRowsWithoutScrollBar = 9;

    void SetRows(std::vector<std::pair<std::u16string, std::u16string>> rows);
    const std::vector<std::pair<std::u16string, std::u16string>>& Rows() const { return m_rows; }
    std::u16string CellText(int row, int column) const;

    // A click on a cell; true when the row's edit is to start (columns 0
    // and 1 only).
    bool OnClick(ListCell cell);
    // The column under x (unscrolled list coordinates) for columns of
    // these widths laid side by side from 0; -1 past the last one.
    static int ColumnAt(int x, const std::vector<int>& columnWidths);
    // The edit starts on the current row: the second column of that row,
    // placed inside the column's bounds.
    std::optional<CellEditorPlacement> OnBeginEdit(int columnLeft, int columnRight);
    // The edit ends; a text (not cancelled) goes into the edited cell. True
    // when a cell changed.
    bool OnEndEdit(const std::optional<std::u16string>& text, bool cursorOutsideList);
    // The mouse over a cell while tooltips are on: the tip text for it
    // (empty: no tip); nullopt when the cell did not change.
    std::optional<std::u16string> OnMouseMove(ListCell cell, bool textWiderThanCell);
    void OnKillFocus(bool cursorOutsideList, bool someWindowHasFocus);

    ListCell Current() const { return m_current; }
    std::optional<ListCell> Editing() const { return m_editing; }
    bool tooltipsOn = false;

private:
    std::vector<std::pair<std::u16string, std::u16string>> m_rows;
    ListCell m_current;
    std::optional<ListCell> m_editing;
};

// The shared drop-down (CInPlaceCombo): opened over one cell at a time,
// it reports the chosen text, or the initial text when Escape ended it.
class InPlaceComboState {
public:
    struct EndOfEdit {
        int row = -1;
        int column = -1;
        std::u16string text;
    };

    void Open(int row, int column, std::vector<std::u16string> entries, std::u16string_view initialText);
    void OnEscape() { m_escaped = true; }
    // The focus left the combo (Enter, Escape, close-up or a click away):
    // what the list receives as its end of edit.
    EndOfEdit Close(std::u16string_view shownText) const;

    const std::vector<std::u16string>& Entries() const { return m_entries; }
    const std::u16string& InitialText() const { return m_initialText; }

private:
    int m_row = -1;
    int m_column = -1;
    bool m_escaped = false;
    std::u16string m_initialText;
    std::vector<std::u16string> m_entries;
};
