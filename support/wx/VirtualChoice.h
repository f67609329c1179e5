#pragma once

// VirtualChoice: a read-only drop-down list whose rows are not stored in the
// window. The owner says how many rows there are and how to read one; the
// list reads only the rows that come into sight, so that filling it is one
// call and costs the same for three rows as for a hundred thousand (the
// toolkit's own drop-down lists take one entry at a time, each dearer than
// the one before). The closed drop-down shows the chosen row. A row chosen
// in the list, by a click or Enter, is reported as wxEVT_COMBOBOX with the
// row's index in GetInt() and its text in GetString(); wxEVT_COMBOBOX_DROPDOWN
// is sent before the list shows, so the owner can set the rows then.

#include <wx/bitmap.h>
#include <wx/combo.h>

#include <functional>

class VirtualChoice : public wxComboCtrl {
public:
    struct Row {
        wxString text;
        const wxBitmap* picture = nullptr; // drawn left of the text; none when null
    };
    using RowReader = std::function<Row(unsigned index)>;

    VirtualChoice(wxWindow* parent, wxWindowID id, wxSize pictureSize = wxSize(0, 0));

    // Shows `count` rows, read through `read` while they are in sight, with
    // the row `chosen` chosen (-1: none). `read` is kept until the next call.
    void SetRows(unsigned count, RowReader read, int chosen);
    // Chooses a row (-1: none) without reporting a choice.
    void SetChoice(int index);

    unsigned RowCount() const { return m_count; }
    int Choice() const { return m_chosen; }
    wxString RowText(unsigned index) const;
    wxString ChoiceText() const;

private:
    class List;
    friend class List;

    Row ReadRow(int index) const;
    void ChooseFromList(int index);

    List* m_list = nullptr;
    unsigned m_count = 0;
    RowReader m_read;
    int m_chosen = -1;
    wxSize m_pictureSize;
};
