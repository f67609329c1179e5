#include "support/wx/EditListCtrl.h"

#include "support/text/TextConversion.h"
#include "support/wx/ControlKeyGuards.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

namespace {

wxString ToWxText(const std::u16string& text)
{
    std::string utf8;
    WideToUtf8(text, utf8);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::u16string FromWxText(const wxString& text)
{
    std::u16string out;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Utf8ToWide(out, std::string_view(utf8.data(), utf8.length()));
    return out;
}

} // namespace

CEditListCtrl::CEditListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES)
{
    IgnoreKeysWithoutVisibleRow(*this);
    // The list's item area hands its mouse events to the list first.
    Bind(wxEVT_LEFT_DOWN, &CEditListCtrl::OnLeftDown, this);
    Bind(wxEVT_LIST_KEY_DOWN, &CEditListCtrl::OnListKey, this);
    Bind(wxEVT_MOTION, &CEditListCtrl::OnMotion, this);
    // Columns cannot be resized.
    Bind(wxEVT_LIST_COL_BEGIN_DRAG, [](wxListEvent& event) { event.Veto(); });
}

bool CEditListCtrl::CreateToolTip()
{
    m_state.tooltipsOn = true;
    return true;
}

void CEditListCtrl::SetRows(std::vector<std::pair<std::u16string, std::u16string>> rows)
{
    EndEdit(false);
    DeleteAllItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long row = InsertItem(static_cast<long>(i), ToWxText(rows[i].first));
        SetItem(row, 1, ToWxText(rows[i].second));
    }
    m_state.SetRows(std::move(rows));
}

// The generic list (GTK's) finds the row of a point but never its column,
// so the column comes from the point's x over the column widths. The
// point is in the item area's coordinates, as the list's mouse events
// carry it.
ListCell CEditListCtrl::CellAt(const wxPoint& point) const
{
    int flags = 0;
    const long row = HitTest(point, flags);
    if (row < 0)
        return {};
    std::vector<int> widths;
    for (int column = 0; column < GetColumnCount(); ++column)
        widths.push_back(GetColumnWidth(column));
    return {static_cast<int>(row), EditListState::ColumnAt(CalcUnscrolledPosition(point).x, widths)};
}

bool CEditListCtrl::CursorOutside() const
{
    return !GetClientRect().Contains(ScreenToClient(wxGetMousePosition()));
}

void CEditListCtrl::OnLeftDown(wxMouseEvent& event)
{
    const ListCell cell = CellAt(event.GetPosition());
    if (!m_state.OnClick(cell))
        return; // other columns: no selection change either
    event.Skip();
    // After the list has taken the click (selection and focus), or the
    // focus it takes would end the new edit at once.
    CallAfter([this, row = cell.row] { EditRow(row); });
}

void CEditListCtrl::OnListKey(wxListEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_F2 && key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
        event.Skip();
        return;
    }
    long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (row < 0)
        row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0)
        CallAfter([this, item = static_cast<int>(row)] { EditRow(item); });
}

void CEditListCtrl::EditRow(int row)
{
    EndEdit(true);
    if (row < 0 || row >= GetItemCount())
        return;
    if (m_state.Current().row != row)
        m_state.OnClick({row, 1});
    wxRect bounds;
    GetSubItemRect(row, 1, bounds);
    const auto placement = m_state.OnBeginEdit(bounds.GetLeft(), bounds.GetRight() + 1);
    if (!placement)
        return;
    m_editor = new wxTextCtrl(this, wxID_ANY, ToWxText(placement->text), wxPoint(placement->x, bounds.y),
                              wxSize(placement->width, bounds.height), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    // GTK selects an entry's whole text as it takes the focus: the caret
    // goes to the end of the text, with nothing selected, whenever the
    // editor gets the focus.
    m_editor->Bind(wxEVT_SET_FOCUS, [editor = m_editor](wxFocusEvent& focus) {
        focus.Skip();
        editor->CallAfter([editor] { editor->SetInsertionPointEnd(); });
    });
    m_editor->SetFocus();
    m_editor->SetInsertionPointEnd();
    m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndEdit(true); }); });
    m_editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_ESCAPE)
            CallAfter([this] { EndEdit(false); });
        else
            key.Skip();
    });
    m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& focus) {
        focus.Skip();
        CallAfter([this] { EndEdit(true); });
    });
}

void CEditListCtrl::EndEdit(bool commit)
{
    if (!m_editor)
        return;
    wxTextCtrl* editor = m_editor;
    m_editor = nullptr;
    // Ended by its own keys (Enter, Escape): the keys go on to the list,
    // not to the dialog's default button.
    const bool editorHadFocus = wxWindow::FindFocus() == editor;
    const auto edited = m_state.Editing();
    const std::optional<std::u16string> text = commit ? std::optional<std::u16string>(FromWxText(editor->GetValue())) : std::nullopt;
    m_state.OnEndEdit(text, CursorOutside());
    editor->Destroy();
    if (edited)
        ShowRow(edited->row);
    if (editorHadFocus)
        SetFocus();
}

void CEditListCtrl::ShowRow(int row)
{
    if (row >= 0 && row < GetItemCount())
        SetItem(row, 1, ToWxText(m_state.CellText(row, 1)));
}

void CEditListCtrl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const ListCell cell = CellAt(event.GetPosition());
    bool wider = false;
    if (cell.column == 1) {
        wxRect bounds;
        GetSubItemRect(cell.row, 1, bounds);
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        wider = dc.GetTextExtent(ToWxText(m_state.CellText(cell.row, 1))).GetWidth() > bounds.width;
    }
    if (const auto tip = m_state.OnMouseMove(cell, wider)) {
        if (tip->empty())
            UnsetToolTip();
        else
            SetToolTip(ToWxText(*tip));
    }
}
