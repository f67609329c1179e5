#pragma once

// CInPlaceCombo: the drop-down list one list control at a time opens over
// a cell to pick a value. One shared object serves the whole program; its
// window is made at each opening and goes when the combo loses the focus,
// which reports the end of the edit to the list: the shown text, or the
// initial text when Escape ended it (InPlaceComboState's rule).

#include "support/controls/EditListState.h"

#include <wx/combobox.h>

#include <functional>

class wxListCtrl;

class CInPlaceCombo {
public:
    using EndHandler = std::function<void(const InPlaceComboState::EndOfEdit&)>;

    static CInPlaceCombo* SharedInstance();

    // Opens over the rectangle of the parent list with the entries; the
    // handler receives the end of the edit.
    bool OpenOverCell(int row, int column, int indexToSelect, const wxRect& rect, wxListCtrl* parentList,
                      std::vector<std::u16string> entries, std::u16string_view initialText, EndHandler onEnd);
    wxComboBox* Window() const { return m_window; }
    const InPlaceComboState& State() const { return m_state; }

private:
    void Finish();

    InPlaceComboState m_state;
    wxComboBox* m_window = nullptr;
    wxListCtrl* m_list = nullptr;
    EndHandler m_onEnd;
};
