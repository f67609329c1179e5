/*
 * Implements a read-only drop-down whose rows are never stored: a reader gives each row's text and
 * picture by index when needed, for the closed control and for the virtual list that drops down.
 * SetRows keeps the count and reader, then checks the choice; the list follows them on popup and
 * whenever they change while it is shown. A release on a row or Enter goes through ChooseFromList,
 * which closes the list, sets the choice and sends wxEVT_COMBOBOX with the index and text.
 */
#include "support/wx/VirtualChoice.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

#include <algorithm>

namespace {

// Pixels around the picture and the text in each row.
constexpr int kMargin = 2;

} // namespace

// The dropped-down list: as many rows as the choice has, each read and
// drawn when it comes into sight.
class VirtualChoice::List final : public wxVListBox, public wxComboPopup {
public:
    explicit List(VirtualChoice& owner) : m_owner(owner) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxVListBox::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE))
            return false;
        // Hovering moves the highlight to the row under the cursor; the event is skipped so the
        // list's own handling still runs.
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            const int row = VirtualHitTest(event.GetPosition().y);
            if (row != wxNOT_FOUND && row != GetSelection())
                SetSelection(row);
            event.Skip();
        });
        // A release outside every row chooses nothing and leaves the list open.
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            const int row = VirtualHitTest(event.GetPosition().y);
            if (row != wxNOT_FOUND)
                m_owner.ChooseFromList(row);
        });
        // Enter with no highlighted row just closes the list; keys other than Enter and Escape
        // pass on to the list's navigation.
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            switch (event.GetKeyCode()) {
            case WXK_RETURN:
            case WXK_NUMPAD_ENTER:
                if (GetSelection() != wxNOT_FOUND)
                    m_owner.ChooseFromList(GetSelection());
                else
                    Dismiss();
                return;
            case WXK_ESCAPE: Dismiss(); return;
            default: event.Skip();
            }
        });
        return true;
    }

    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override { return m_owner.ChoiceText(); }

    // The rows follow the owner's each time the list drops down, and while
    // it is down.
    void Follow()
    {
        if (GetItemCount() != m_owner.m_count)
            SetItemCount(m_owner.m_count);
        // With nothing chosen m_chosen is -1, the value wxNOT_FOUND has, which clears the
        // selection. The refresh redraws rows whose content the reader may have changed at the
        // same count.
        SetSelection(m_owner.m_chosen);
        if (m_owner.m_chosen >= 0)
            ScrollToRow(static_cast<std::size_t>(m_owner.m_chosen));
        Refresh();
    }

    void OnPopup() override { Follow(); }

    wxSize GetAdjustedSize(int minWidth, int, int maxHeight) override
    {
        // An empty list still sizes for one row. Rows that do not fit take the full height and
        // scroll; otherwise 2 is added for the border. With rows 20 high and maxHeight 300, 5 rows
        // give 102; 15 rows give 302, cut to 300 by the min.
        const int rows = static_cast<int>(std::max(1u, m_owner.m_count));
        const int height = rows > maxHeight / RowHeight() ? maxHeight : rows * RowHeight() + 2;
        return wxSize(minWidth, std::min(height, maxHeight));
    }

    // The chosen row in the closed drop-down.
    void PaintComboControl(wxDC& dc, const wxRect& rect) override
    {
        m_combo->PrepareBackground(dc, rect, 0);
        // With nothing chosen only the background is drawn.
        if (m_owner.m_chosen >= 0)
            DrawRow(dc, rect, m_owner.ReadRow(m_owner.m_chosen));
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override
    {
        dc.SetTextForeground(IsSelected(row) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                             : GetForegroundColour());
        DrawRow(dc, rect, m_owner.ReadRow(static_cast<int>(row)));
    }

    wxCoord OnMeasureItem(size_t) const override { return RowHeight(); }

private:
    // The larger of picture height plus one margin and text height plus two margins: a 16-pixel
    // picture and 14-pixel text both give 18.
    int RowHeight() const { return std::max(m_owner.m_pictureSize.y + kMargin, m_owner.GetCharHeight() + 2 * kMargin); }

    void DrawRow(wxDC& dc, const wxRect& rect, const Row& row) const
    {
        const wxSize picture = m_owner.m_pictureSize;
        if (row.picture != nullptr && row.picture->IsOk())
            dc.DrawBitmap(*row.picture, rect.x + kMargin, rect.y + (rect.height - picture.y) / 2, true);
        dc.SetFont(m_owner.GetFont());
        // Room for the picture is left whenever pictureSize has a width, even in rows without a
        // picture, so texts line up: width 16 puts text at rect.x + 20.
        const int textX = rect.x + kMargin + (picture.x > 0 ? picture.x + kMargin : 0);
        dc.DrawText(row.text, textX, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    }

    VirtualChoice& m_owner;
};

VirtualChoice::VirtualChoice(wxWindow* parent, wxWindowID id, wxSize pictureSize)
    : wxComboCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxCB_READONLY),
      m_pictureSize(pictureSize)
{
    m_list = new List(*this);
    SetPopupControl(m_list);
}

VirtualChoice::Row VirtualChoice::ReadRow(int index) const
{
    // No reader, -1 or an index past the count gives an empty row, so an empty text.
    if (!m_read || index < 0 || static_cast<unsigned>(index) >= m_count)
        return {};
    return m_read(static_cast<unsigned>(index));
}

void VirtualChoice::SetRows(unsigned count, RowReader read, int chosen)
{
    // Count and reader are stored before SetChoice, which checks the index against the count and
    // reads its text.
    m_count = count;
    m_read = std::move(read);
    SetChoice(chosen);
    if (IsPopupShown())
        m_list->Follow();
}

void VirtualChoice::SetChoice(int index)
{
    // An out-of-range index becomes -1 and the shown text becomes empty.
    m_chosen = index >= 0 && static_cast<unsigned>(index) < m_count ? index : -1;
    SetText(ChoiceText());
    if (IsPopupShown())
        m_list->SetSelection(m_chosen);
    Refresh();
}

wxString VirtualChoice::RowText(unsigned index) const
{
    return ReadRow(static_cast<int>(index)).text;
}

wxString VirtualChoice::ChoiceText() const
{
    return ReadRow(m_chosen).text;
}

void VirtualChoice::ChooseFromList(int index)
{
    Dismiss();
    SetChoice(index);
    // The event carries the index after the range check, and is processed at once before this
    // returns.
    wxCommandEvent chosen(wxEVT_COMBOBOX, GetId());
    chosen.SetEventObject(this);
    chosen.SetInt(m_chosen);
    chosen.SetString(ChoiceText());
    ProcessWindowEvent(chosen);
}
